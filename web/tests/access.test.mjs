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
import { filesOf } from './file_lists.mjs';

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
        window.testAnnouncedWhere = []; // the focus and any open box as each text came
        new MutationObserver(() => {
            const text = document.getElementById('announce').textContent;
            if (text) {
                window.testAnnounced.push(text);
                const box = document.querySelector('dialog[open]');
                window.testAnnouncedWhere.push({ text, focus: document.activeElement.id,
                    box: box ? box.id : null });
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
        assert.equal(await page.locator('#files a[download]').count(), filesOf(0).length);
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
        // The page's own buttons are explained too.
        for (const id of ['downloadAll', 'clearFiles', 'chooseFolder', 'copyLink']) {
            const seen = await accessible(page, `#${id}`);
            assert.ok(seen.description && seen.description !== seen.name, id);
        }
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

    // Focused on itself, a box is read once: its name, then its text as its content. An alert
    // dialog was read again as an alert, a description read the text twice, and a box focused
    // on its button was not read at all where the field the focus left was hidden behind it.
    test('the dialogs are dialogs named by their titles and focused on themselves', async () => {
        const page = await openPage(shared.browser);
        await page.click('#btnCalculate');
        await page.waitForSelector('#notice[open]');
        assert.deepEqual(await accessible(page, '#notice'),
            { role: 'dialog', name: 'Cadrimo', description: undefined });
        assert.equal(await page.locator('#notice').getByText(
            `Written to this page: ${filesOf(0).join(', ')}`).count(), 1);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'notice');
        await page.keyboard.press('Enter'); // closes it, as OK does
        await page.waitForFunction(() => document.body.dataset.state === 'idle');
        const list = await accessible(page, '#files');
        assert.deepEqual([list.role, list.name], ['list', 'Include files']);
        await setFields(page, { edtIF: '50000' });
        await page.click('#btnCalculate');
        await page.waitForSelector('#error[open]');
        assert.deepEqual(await accessible(page, '#error'),
            { role: 'dialog', name: 'Cadrimo error', description: undefined });
        assert.equal(await page.locator('#error').getByText('Range check error').count(), 1);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'error');
        const icon = page.locator('#error').getByRole('img', { name: 'Error' });
        assert.equal(await icon.count(), 1);
        assert.ok(await icon.isVisible());
        await page.keyboard.press(' ');
        await page.waitForFunction(() => document.body.dataset.state === 'idle');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'edtIF');
    });

    // As in the window: after the box, the focus is in the field it was about, which a screen
    // reader hears as invalid, with what was wrong before its explanation, until it is edited or
    // the next run starts.
    test('the field an error or an input notice is about is focused and marked invalid', async () => {
        const page = await openPage(shared.browser);
        const invalid = (id) => invalidity(page, `#${id}`);
        const description = async (id) => (await accessible(page, `#${id}`)).description;
        const explained = Object.fromEntries(controlHelp().map((h) => [h.control, h.explanation]));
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
            // The tree joins the parts with blanks, the box's line breaks among them.
            assert.equal(await description(field),
                `${boxes[0].text} ${explained[field]}`.replace(/\s+/g, ' '), field);
            const others = await page.evaluate((id) => [...document.querySelectorAll(
                '[aria-invalid]')].map((e) => e.id).filter((e) => e !== id), field);
            assert.deepEqual(others, [], field);
        }
        assert.equal(await description('edtIF'), explained.edtIF, 'a later run');
        await setFields(page, { edtXtal: '10' });
        assert.equal(await invalid('edtXtal'), 'false'); // edited
        assert.equal(await description('edtXtal'), explained.edtXtal, 'edited');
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
        const said = 'T1=11 T2=10 T3=240 T4=203 Z=8, 3 files written to this page';
        for (let run = 1; run <= 2; ++run) {
            assert.deepEqual(await calculate(page), []);
            await page.waitForFunction((n) => window.testAnnounced.length === n, run);
        }
        assert.deepEqual(await page.evaluate(() => window.testAnnounced), [said, said]);
        assert.equal((await accessible(page, '#announce')).role, 'status');
    });

    // A box hides the page from a screen reader, which reads it again once the box closes: the
    // live region holds nothing while a run's boxes are open, and then the run's own text alone.
    test('each run that came to results is announced after its last box, with its own text',
        async () => {
            const page = await openPage(shared.browser);
            await watchAnnouncements(page);
            const emptyInBoxes = async () => {
                const boxes = await calculate(page, { whileOpen: async (p) => {
                    assert.equal(await p.textContent('#announce'), '', 'with a box open');
                } });
                // The run's text comes after a while: none before it, and none stale.
                assert.equal(await page.textContent('#announce'), '');
                return boxes.map((b) => b.kind);
            };
            const runs = [
                { project: 9, boxes: [], said: 'T1=11 T2=10 T3=240 T4=203 Z=8, 3 files written '
                    + 'to this page' },
                { project: 0, boxes: ['notice'], said: 'T1=161 T2=175 T3=49 Z=1, 3 files written '
                    + 'to this page' },
                { project: 2, boxes: ['notice', 'notice'], said: 'VHF: T1=161 T2=175 T3=49 Z=1; '
                    + 'UHF: T1=31 T2=141 T3=49 Z=1, 4 files written to this page' },
                { project: 0, set: { edtXtal: 'abc' }, boxes: ['notice'] }, // bad input
                { project: 0, set: { edtXtal: '10', edtIF: '50000' }, boxes: ['error'] },
            ];
            const expected = [];
            for (const { project, set = {}, boxes, said } of runs) {
                await selectProject(page, project);
                await setFields(page, set);
                assert.deepEqual(await emptyInBoxes(), boxes, JSON.stringify(set));
                if (said) {
                    expected.push({ text: said, focus: 'btnCalculate', box: null });
                    await page.waitForFunction((n) => window.testAnnounced.length === n,
                        expected.length);
                }
                await new Promise((resolve) => setTimeout(resolve, 400)); // nothing else comes
                assert.deepEqual(await page.evaluate(() => window.testAnnouncedWhere), expected,
                    `project ${project} ${JSON.stringify(set)}`);
            }
            // Another message of the page is gone once a box opens.
            await setFields(page, { edtIF: '10' });
            await page.evaluate(() => document.getElementById('btnClose').click());
            await page.waitForFunction(() => document.getElementById('announce').textContent);
            await emptyInBoxes();
        });
});
