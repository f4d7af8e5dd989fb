// The page read out: every input named and explained as the window's table says, already in the
// HTML as served, the dialogs, what a run did, what Close says, and axe-core's WCAG 2.2 A and AA
// rules in each state of the page.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { describe, test } from 'node:test';
import {
    browserForTests, calculate, openPage, pageUrl, pressAccessKey, selectProject, setFields,
} from './browser.mjs';
import { controlHelp, controlTable, projectLabels } from './tables.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
    'utf8');
const kWcag = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];
// Close's description on a page, which the browser may keep open.
const kCloseExplanation = 'Closes this page where the browser allows it';

// axe-core's violations: rule id and the elements that break it.
async function violations(page) {
    if (!(await page.evaluate(() => typeof axe === 'object'))) {
        await page.addScriptTag({ content: axeSource });
    }
    return page.evaluate(async (tags) => {
        const result = await axe.run(document, { runOnly: { type: 'tag', values: tags } });
        return result.violations.map((v) => ({
            rule: v.id, nodes: v.nodes.map((n) => n.target.join(' ')),
        }));
    }, kWcag);
}

// An element's node in Chromium's accessibility tree.
async function accessibilityNode(page, selector) {
    const cdp = await page.context().newCDPSession(page);
    try {
        const { result } = await cdp.send('Runtime.evaluate',
            { expression: `document.querySelector(${JSON.stringify(selector)})` });
        const { nodes } = await cdp.send('Accessibility.getPartialAXTree',
            { objectId: result.objectId, fetchRelatives: false });
        return nodes.find((n) => !n.ignored) || nodes[0];
    } finally {
        await cdp.detach();
    }
}

// Role, name and description of an element as Chromium's accessibility tree gives them.
async function accessible(page, selector) {
    const node = await accessibilityNode(page, selector);
    const value = (field) => (node[field] ? node[field].value : undefined);
    return { role: value('role'), name: value('name'), description: value('description') };
}

// Whether the tree calls the element invalid: 'true', or 'false' where it says nothing.
async function invalidity(page, selector) {
    const node = await accessibilityNode(page, selector);
    const invalid = (node.properties || []).find((p) => p.name === 'invalid');
    return invalid ? invalid.value.value : 'false';
}

// Every text the live region has said since the page opened.
async function watchAnnouncements(page) {
    await page.evaluate(() => {
        window.testAnnounced = [];
        new MutationObserver(() => {
            const text = document.getElementById('announce').textContent;
            if (text) {
                window.testAnnounced.push(text);
            }
        }).observe(document.getElementById('announce'),
            { childList: true, characterData: true, subtree: true });
    });
}

const shared = browserForTests();

describe('the page read out', { timeout: 180000 }, () => {
    test('axe-core finds no WCAG 2.2 A or AA violation at start, in a notice, after a run and '
        + 'in an error box', async () => {
        const page = await openPage(shared.browser);
        assert.deepEqual(await violations(page), [], 'at start');
        await page.click('#btnCalculate');
        await page.waitForSelector('#notice[open]');
        assert.deepEqual(await violations(page), [], 'with a notice open');
        await page.click('#noticeOk');
        await page.waitForFunction(() => document.body.dataset.state === 'idle');
        assert.equal(await page.locator('#files a[download]').count(), 3);
        assert.deepEqual(await violations(page), [], 'after a run with files listed');
        await setFields(page, { edtIF: '50000' });
        await page.click('#btnCalculate');
        await page.waitForSelector('#error[open]');
        assert.deepEqual(await violations(page), [], 'with an error box open');
    });

    test('F1 and the About button show the version, the MIT licence and fflate\'s, and give the '
        + 'focus back', async () => {
        const page = await openPage(shared.browser);
        const fflateLicence = readFileSync(join(dirname(
            createRequire(import.meta.url).resolve('fflate/package.json')), 'LICENSE'), 'utf8');
        await page.focus('#edtXtal');
        await page.keyboard.press('F1');
        await page.waitForSelector('#about[open]');
        const shown = await accessible(page, '#about');
        assert.equal(shown.role, 'dialog');
        assert.equal(shown.name, 'About Cadrimo');
        // The tree reads the text with its line breaks as blanks.
        assert.match(shown.description, /^Cadrimo 20081215 Cadrimo finds the timing-loop constants/);
        assert.match(shown.description,
            /Copyright 2026-2027 Cadrimo developers\. Cadrimo is free software under the MIT licence/);
        assert.equal(await page.textContent('#aboutCarried'),
            `The page carries the zip writer of fflate, under its own licence:\n\n${fflateLicence}`);
        assert.deepEqual(await violations(page), [], 'with About open');
        await page.keyboard.press('Enter');
        await page.waitForSelector('#about', { state: 'hidden' });
        assert.equal(await page.evaluate(() => document.activeElement.id), 'edtXtal');

        await page.click('#showAbout');
        await page.waitForSelector('#about[open]');
        await page.keyboard.press('Escape');
        await page.waitForSelector('#about', { state: 'hidden' });
        assert.deepEqual(page.errors, []);
    });

    test('every input and button has the name and explanation of the table', async () => {
        const page = await openPage(shared.browser);
        const help = controlHelp();
        assert.equal(help.length, 15);
        for (const { control, name, explanation } of help) {
            const seen = await accessible(page, `#${control}`);
            const description = control === 'btnClose' ? kCloseExplanation : explanation;
            assert.deepEqual({ name: seen.name, description: seen.description },
                { name, description }, control);
        }
        assert.equal((await accessible(page, '#cmbSelect')).role, 'combobox');
        assert.equal((await accessible(page, '#edtXtal')).role, 'textbox');
        assert.equal(await page.getByRole('main').count(), 1);
        assert.equal(await page.getByRole('heading', { level: 1 }).textContent(),
            'Cadrimo for LED and LCD Projects');
    });

    test('the served HTML, parsed without running scripts, holds every control with its text, '
        + 'label, name and explanation', async () => {
        const context = await shared.browser.newContext({ javaScriptEnabled: false });
        const page = await context.newPage();
        await page.goto(pageUrl);
        assert.equal(await page.getAttribute('body', 'data-state'), 'loading');
        const controls = controlTable();
        const help = new Map(controlHelp().map((h) => [h.control, h]));
        const shown = await page.evaluate((names) => Object.fromEntries(names.map((id) => {
            const element = document.getElementById(id);
            const label = document.querySelector(`label[for="${id}"]`);
            return [id, element && {
                text: element.tagName === 'INPUT' ? element.value : element.textContent,
                label: label && label.textContent,
            }];
        })), controls.map((c) => c.name));
        const textOf = (name) => controls.find((c) => c.name === name).text;
        for (const c of controls) {
            const keyLabel = help.get(c.name)?.label;
            assert.deepEqual(shown[c.name], {
                text: c.kind === 'ComboBox' ? projectLabels()[0] : c.text.replace('&', ''),
                label: c.label ? c.label.text
                    : (keyLabel && keyLabel !== c.name ? textOf(keyLabel) : null),
            }, c.name);
        }
        for (const { control, name, explanation } of help.values()) {
            const seen = await accessible(page, `#${control}`);
            const description = control === 'btnClose' ? kCloseExplanation : explanation;
            assert.deepEqual({ name: seen.name, description: seen.description },
                { name, description }, control);
        }
        assert.equal((await accessible(page, '#cmbSelect')).role, 'combobox');
        await context.close();
    });

    test('the access keys of the table focus their inputs; their labels show them', async () => {
        const page = await openPage(shared.browser);
        const keyed = controlHelp().filter((h) => h.accessKey);
        assert.deepEqual(keyed.map((h) => h.accessKey).sort(), ['I', 'P', 'R', 'X']);
        for (const { control, accessKey, label } of keyed) {
            await pressAccessKey(page, accessKey.toLowerCase());
            assert.equal(await page.evaluate(() => document.activeElement.id), control, accessKey);
            const labelId = label === control ? `${control}Label` : label;
            const shown = await page.evaluate((id) => {
                const element = document.getElementById(id);
                const u = element.querySelector('u');
                return { text: element.textContent, underlined: u && u.textContent,
                    before: u && element.textContent.indexOf(u.textContent) };
            }, labelId);
            const at = shown.text.toLowerCase().indexOf(accessKey.toLowerCase());
            assert.deepEqual([shown.underlined, shown.before], [shown.text[at], at], labelId);
        }
    });

    test('the dialogs are alert dialogs named and described by their boxes', async () => {
        const page = await openPage(shared.browser);
        await page.click('#btnCalculate');
        await page.waitForSelector('#notice[open]');
        assert.deepEqual(await accessible(page, '#notice'), {
            role: 'alertdialog', name: 'Cadrimo',
            description: 'Calculation was completed, include files were created... '
                + 'Now you can start compilation. '
                + 'Written to this page: iftable.inc, t1234led.inc, z4led.inc',
        });
        await page.click('#noticeOk');
        await page.waitForFunction(() => document.body.dataset.state === 'idle');
        const list = await accessible(page, '#files');
        assert.deepEqual([list.role, list.name], ['list', 'Include files']);
        await setFields(page, { edtIF: '50000' });
        await page.click('#btnCalculate');
        await page.waitForSelector('#error[open]');
        assert.deepEqual(await accessible(page, '#error'),
            { role: 'alertdialog', name: 'Cadrimo error', description: 'Range check error' });
        const icon = page.locator('#error').getByRole('img', { name: 'Error' });
        assert.equal(await icon.count(), 1);
        assert.ok(await icon.isVisible());
    });

    // As in the window: after the box, the focus is in the field it was about, which a screen
    // reader hears as invalid until it is edited or the next run starts.
    test('the field an error or an input notice is about is focused and marked invalid', async () => {
        const page = await openPage(shared.browser);
        const invalid = (id) => invalidity(page, `#${id}`);
        const cases = [
            { set: { edtIF: '50000' }, kind: 'error', field: 'edtIF' },
            { set: { edtIF: '10', edtXtal: '40' }, kind: 'notice', field: 'edtXtal' },
        ];
        for (const { set, kind, field } of cases) {
            await setFields(page, set);
            const boxes = await calculate(page);
            assert.deepEqual(boxes.map((b) => b.kind), [kind], field);
            assert.equal(await page.evaluate(() => document.activeElement.id), field);
            assert.equal(await invalid(field), 'true', field);
            const others = await page.evaluate((id) => [...document.querySelectorAll(
                '[aria-invalid]')].map((e) => e.id).filter((e) => e !== id), field);
            assert.deepEqual(others, [], field);
        }
        await setFields(page, { edtXtal: '10' });
        assert.equal(await invalid('edtXtal'), 'false'); // edited
        // A mark that no edit took away goes at the next run.
        await page.evaluate(() => document.getElementById('edtIF').setAttribute('aria-invalid',
            'true'));
        await calculate(page);
        assert.equal(await invalid('edtIF'), 'false');
    });

    // In a tab the user opened, the browser keeps the page: Close says so, also when asked.
    test('Close tells what it does where the page stays open', async () => {
        const page = await openPage(shared.browser);
        await watchAnnouncements(page);
        assert.equal((await accessible(page, '#btnClose')).description, kCloseExplanation);
        await page.click('#btnClose');
        await page.waitForFunction(() => window.testAnnounced.length === 1);
        assert.deepEqual(await page.evaluate(() => window.testAnnounced),
            ['The browser keeps this page open: close its tab to leave Cadrimo']);
    });

    test('a run without a notice is announced, each time', async () => {
        const page = await openPage(shared.browser);
        assert.equal(await page.textContent('#announce'), '');
        await watchAnnouncements(page);
        await selectProject(page, 9); // All LCD: no notice when it finds its constants
        const said = 'T1=11 T2=10 T3=240 T4=203 Z=8, 3 files written';
        for (let run = 1; run <= 2; ++run) {
            assert.deepEqual(await calculate(page), []);
            await page.waitForFunction((n) => window.testAnnounced.length === n, run);
        }
        assert.deepEqual(await page.evaluate(() => window.testAnnounced), [said, said]);
        assert.equal((await accessible(page, '#announce')).role, 'status');
    });
});
