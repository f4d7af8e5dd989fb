// The page on a phone and at 400 % zoom: one column in the window's reading order, text and
// targets large enough, no sideways scrolling, nothing covered under larger text spacing.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { artifacts, browserForTests, calculate, openPage } from './browser.mjs';
import { projectLabels } from './tables.mjs';

// Top to bottom: each field under its label, as the window reads left to right, top to bottom.
const kReadingOrder = [
    'lblSelect', 'cmbSelect', 'lblXtal', 'edtXtal', 'lblIF', 'edtIF',
    'Label3', 'lblObserved', 'edtObserved', 'lblExpected', 'edtExpected',
    'Label4', 'Label2', 'edtObservedU', 'Label1', 'edtExpectedU',
    'lbledtDivideLabel', 'lbledtDivide', 'lblResult',
    'ledtT1Label', 'ledtT1', 'ledtT2Label', 'ledtT2', 'ledtT3Label', 'ledtT3',
    'ledtT4Label', 'ledtT4', 'ledtZLabel', 'ledtZ', 'btnCalculate', 'btnClose', 'Label5',
];

// WCAG 1.4.12: line height 1.5, paragraph spacing 2, letter spacing 0.12, word spacing 0.16.
const kTextSpacing = '* { line-height: 1.5 !important; letter-spacing: 0.12em !important; '
    + 'word-spacing: 0.16em !important; } p { margin-bottom: 2em !important; }';

async function openAt(browser, viewport, options = {}) {
    return openPage(browser, { context: { viewport, ...options } });
}

// What is too small or too wide: sideways scrolling, and every visible input, button and file
// link lower than 44 px or with text below 16 px.
async function tooSmall(page) {
    return page.evaluate(() => {
        const found = [];
        const root = document.documentElement;
        if (root.scrollWidth > root.clientWidth) {
            found.push(`scrolls sideways: ${root.scrollWidth} > ${root.clientWidth}`);
        }
        const targets = document.querySelectorAll(
            'main input, main button, #files a, [role="option"]');
        for (const element of targets) {
            const box = element.getBoundingClientRect();
            if (box.height > 0 && box.height < 44) {
                found.push(`${element.id || element.textContent} ${box.height} px high`);
            }
        }
        for (const element of document.querySelectorAll('main *')) {
            const hasText = [...element.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim());
            const visible = element.getBoundingClientRect().height > 0;
            const px = parseFloat(getComputedStyle(element).fontSize);
            if ((hasText || element.tagName === 'INPUT') && visible && px < 16
                && !element.closest('.unseen')) {
                found.push(`${element.id || element.tagName} text ${px} px`);
            }
        }
        return found;
    });
}

// Labels whose text runs into a field or button.
async function coveredLabels(page) {
    return page.evaluate(() => {
        const range = document.createRange();
        const boxes = [...document.querySelectorAll('#Panel1 input, #Panel1 button')]
            .map((e) => [e.id, e.getBoundingClientRect()]);
        const meets = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom
            && b.top < a.bottom;
        const found = [];
        for (const label of document.querySelectorAll('#Panel1 .label')) {
            range.selectNodeContents(label);
            for (const text of range.getClientRects()) {
                for (const [id, box] of boxes) {
                    if (meets(text, box)) {
                        found.push(`${label.id} covers ${id}`);
                    }
                }
            }
        }
        return [...new Set(found)];
    });
}

const shared = browserForTests();

describe('the page on a phone and zoomed in', { timeout: 120000 }, () => {
    test('at 360 x 640 with touch: one column in reading order, large text and targets',
        async () => {
            const page = await openAt(shared.browser, { width: 360, height: 640 },
                { isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
            await calculate(page);
            assert.deepEqual(await tooSmall(page), []);
            const order = await page.evaluate((ids) => ids
                .map((id) => [id, document.getElementById(id).getBoundingClientRect()])
                .sort(([, a], [, b]) => a.top - b.top)
                .map(([id]) => id), kReadingOrder);
            assert.deepEqual(order, kReadingOrder);
            const modes = await page.evaluate(() => [...document.querySelectorAll('#Panel1 input')]
                .filter((e) => e.inputMode).map((e) => `${e.id}=${e.inputMode}`));
            assert.deepEqual(modes, ['edtXtal=decimal', 'edtIF=decimal', 'edtObserved=decimal',
                'edtExpected=decimal', 'edtObservedU=decimal', 'edtExpectedU=decimal',
                'lbledtDivide=numeric']);
            await page.screenshot({ path: join(artifacts, 'cadrimo-page-360.png'), fullPage: true });
            // The project list, open, fits the width too.
            await page.tap('#cmbSelectButton');
            assert.equal(await page.locator('[role="option"]').count(), projectLabels().length);
            assert.deepEqual(await tooSmall(page), []);
            await page.context().close();
        });

    test('at 360 x 740 with touch the page opens at its top, the first focus in T2', async () => {
        const page = await openAt(shared.browser, { width: 360, height: 740 },
            { isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
        assert.deepEqual(await page.evaluate(() => [window.scrollY, document.activeElement.id]),
            [0, 'ledtT2']);
        await page.context().close();
    });

    test('at 320 px (400 % zoom): no sideways scrolling, nothing covered with wider text '
        + 'spacing', async () => {
        const page = await openAt(shared.browser, { width: 320, height: 256 });
        await calculate(page);
        assert.deepEqual(await tooSmall(page), []);
        await page.addStyleTag({ content: kTextSpacing });
        assert.deepEqual(await coveredLabels(page), []);
        assert.deepEqual((await tooSmall(page)).filter((s) => s.startsWith('scrolls')), []);
        await page.context().close();
    });

    test('at desktop width the window keeps its layout, nothing covered with wider text spacing',
        async () => {
            const page = await openAt(shared.browser, { width: 1280, height: 720 });
            const box = await page.evaluate(() => {
                const r = document.getElementById('edtXtal').getBoundingClientRect();
                return [r.width, r.height];
            });
            assert.deepEqual(box, [89, 21]);
            await page.addStyleTag({ content: kTextSpacing });
            assert.deepEqual(await coveredLabels(page), []);
            await page.context().close();
        });
});
