// The page's window against the window's own control table, as the native build writes it.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
    artifacts, calculate, launch, listedProjects, openPage, pressAccessKey,
} from './browser.mjs';
import { controlHelp, controlTable, projectLabels } from './tables.mjs';

// Every box relative to the panel's top left corner.
async function boxes(page, ids) {
    return page.evaluate((names) => {
        const panel = document.getElementById('Panel1').getBoundingClientRect();
        return Object.fromEntries(names.map((id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return [id, { left: r.left - panel.left, top: r.top - panel.top,
                width: r.width, height: r.height }];
        }));
    }, ids);
}

const controls = controlTable();
const help = new Map(controlHelp().map((h) => [h.control, h]));
let browser;
let page;
before(async () => {
    browser = await launch();
    page = await openPage(browser);
});
after(async () => {
    await browser.close();
});

describe('the window on the page', { timeout: 120000 }, () => {
    test('has every control of the table at its place, in its size', async () => {
        assert.equal(controls.length, 26);
        const ids = controls.map((c) => c.name);
        const labelIds = controls.filter((c) => c.label).map((c) => `${c.name}Label`);
        const seen = await boxes(page, [...ids, ...labelIds]);
        for (const c of controls) {
            // The selector's field leaves the right end of its box to the list button.
            const box = c.kind === 'ComboBox' ? { ...c.box, width: c.box.width - 25 } : c.box;
            assert.deepEqual(seen[c.name], box, c.name);
            if (c.label) {
                assert.deepEqual(seen[`${c.name}Label`], c.label.box, `${c.name}Label`);
            }
        }
        const panel = await page.evaluate(() => {
            const r = document.getElementById('Panel1').getBoundingClientRect();
            return [r.width, r.height];
        });
        assert.deepEqual(panel, [425, 337]);
    });

    test('shows the texts of the table and every project label', async () => {
        const shown = await page.evaluate((names) => Object.fromEntries(names.map((id) => {
            const e = document.getElementById(id);
            const label = document.getElementById(`${id}Label`);
            return [id, {
                text: e.tagName === 'INPUT' ? e.value : e.textContent,
                bold: getComputedStyle(e).fontWeight === '700',
                label: label ? label.textContent : undefined,
                accessKey: e.accessKey,
            }];
        })), controls.map((c) => c.name));
        for (const c of controls) {
            const expected = {
                text: c.kind === 'ComboBox' ? projectLabels()[0] : c.text.replace('&', ''),
                bold: c.bold,
                label: c.label ? c.label.text : undefined,
                accessKey: c.kind === 'Button' ? c.text[c.text.indexOf('&') + 1].toLowerCase()
                    : (help.get(c.name)?.accessKey || '').toLowerCase(),
            };
            assert.deepEqual(shown[c.name], expected, c.name);
        }
        assert.equal(await page.evaluate(() => document.getElementById('cmbSelect').tagName),
            'INPUT');
        assert.deepEqual(await listedProjects(page), projectLabels());
        assert.equal(await page.title(), 'Cadrimo for LED and LCD Projects');
    });

    // WCAG 2.5.8: a target of 24 x 24 px at least, beside the field and not on it, in the right
    // end of the selector's box where the window's layout holds; every label still shown whole.
    test('the list button of the selector is a target beside its field at every width',
        async () => {
        const selector = controls.find((c) => c.kind === 'ComboBox').box;
        for (const width of [1280, 480, 360]) {
            const opened = await openPage(browser, { context: { viewport: { width, height: 720 } } });
            const seen = await boxes(opened, ['cmbSelect', 'cmbSelectButton']);
            const [field, button] = [seen.cmbSelect, seen.cmbSelectButton];
            assert.ok(button.width >= 24 && button.height >= 24, `${width}: ${JSON.stringify(button)}`);
            assert.ok(field.left + field.width <= button.left, `${width}: the button is on the field`);
            const row = (b) => [b.top, b.top + b.height];
            assert.ok(row(button)[0] < row(field)[1] && row(field)[0] < row(button)[1],
                `${width}: the button is not on the field's row`);
            if (width >= 480) {
                assert.equal(button.left + button.width, selector.left + selector.width, `${width}`);
            }
            assert.equal(await opened.evaluate(() => {
                const root = document.documentElement;
                return root.scrollWidth > root.clientWidth;
            }), false, `${width}: scrolls sideways`);
            await opened.context().close();
        }
        const cut = await page.evaluate((labels) => {
            const input = document.getElementById('cmbSelect');
            const shown = input.value;
            const found = labels.filter((label) => {
                input.value = label;
                return input.scrollWidth > input.clientWidth;
            });
            input.value = shown;
            return found;
        }, projectLabels());
        assert.deepEqual(cut, []);
    });

    test('Tab walks the controls in the order of the table', async () => {
        const order = controls.filter((c) => c.tabOrder >= 0)
            .sort((a, b) => a.tabOrder - b.tabOrder).map((c) => c.name);
        const focused = [await page.evaluate(() => document.activeElement.id)];
        for (let i = 1; i < order.length; ++i) {
            await page.keyboard.press('Tab');
            focused.push(await page.evaluate(() => document.activeElement.id));
        }
        assert.deepEqual(focused, order);
    });

    test('looks like the window (screenshots in the build tree)', async () => {
        const notice = join(artifacts, 'cadrimo-page-notice.png');
        const result = join(artifacts, 'cadrimo-page.png');
        await calculate(page, { whileOpen: (p) => p.screenshot({ path: notice }) });
        await page.screenshot({ path: result });
        for (const path of [notice, result]) {
            assert.ok(readFileSync(path).length > 1000, path);
        }
    });

    // Files not yet downloaded make Close ask first, as leaving does.
    test('Alt+C calculates and Alt+O closes a window the page may close', async () => {
        const opened = await openPage(browser);
        const [popup] = await Promise.all([
            opened.waitForEvent('popup'),
            opened.evaluate((url) => window.open(url), page.url()),
        ]);
        await popup.waitForFunction(() => document.body.dataset.state === 'idle');
        await pressAccessKey(popup, 'c');
        await popup.waitForSelector('#notice[open]');
        await popup.click('#noticeOk');
        await popup.waitForFunction(() => document.body.dataset.state === 'idle');
        assert.equal(await popup.inputValue('#ledtT1'), '161');
        const asked = [];
        popup.on('dialog', (dialog) => {
            asked.push(dialog.type());
            dialog.accept();
        });
        await Promise.all([popup.waitForEvent('close'), pressAccessKey(popup, 'o')]);
        assert.deepEqual(asked, ['beforeunload']);
        assert.equal(popup.isClosed(), true);
    });
});
