// The page's start: a browser without WebAssembly, or a module that fails to compile, gets a
// failure that says what failed and what else does the job, the window kept for reading; a slow
// start shows it is loading, and the window works meanwhile, a Calculate pressed then included.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import {
    artifacts, calculate, closeRunDialogs, fieldValues, launch, listedFiles, openPage, pageUrl,
    pressAccessKey, selectProject, setFields,
} from './browser.mjs';
import { projectLabels } from './tables.mjs';
import { filesOf } from './file_lists.mjs';

// The module's instantiation, and with it the page's readiness, held back by `ms`.
async function delayModule(page, ms) {
    await page.addInitScript((delay) => {
        const instantiate = WebAssembly.instantiate;
        WebAssembly.instantiate = (...args) => new Promise((resolve) => {
            setTimeout(resolve, delay);
        }).then(() => instantiate(...args));
    }, ms);
}

const pageState = (page) => page.evaluate(() => ({
    state: document.body.dataset.state,
    busy: document.body.classList.contains('busy'),
    ready: performance.getEntriesByName('cadrimo-ready').length,
}));

async function failureShown(page) {
    await page.waitForFunction(() => document.body.dataset.state === 'failed', null,
        { timeout: 20000 });
    return page.evaluate(() => {
        const status = document.getElementById('status');
        return { text: status.textContent, visible: status.getBoundingClientRect().height > 0,
            inWindow: document.getElementById('client').contains(status) };
    });
}

function assertSpeaks(shown, what) {
    assert.equal(shown.visible, true);
    assert.equal(shown.inWindow, true);
    assert.match(shown.text, /^Cadrimo could not start in this browser: /);
    assert.match(shown.text, what);
    assert.match(shown.text, /cadrimo-calc, the command-line edition, or another browser does the same job/);
}

describe('the start of the page', { timeout: 120000 }, () => {
    let jitless;
    let browser;
    before(async () => {
        // JavaScript without its compiler, as hardened browsers run it: no WebAssembly at all.
        jitless = await launch({ args: ['--js-flags=--jitless'] });
        browser = await launch();
    });
    after(async () => {
        await jitless.close();
        await browser.close();
    });

    test('without WebAssembly says so in the window area, the window kept for reading',
        async () => {
            const page = await jitless.newPage();
            await page.goto(pageUrl);
            const shown = await failureShown(page);
            assertSpeaks(shown, /it runs no WebAssembly/);
            await page.screenshot({ path: join(artifacts, 'cadrimo-page-failed.png') });
            assert.equal(await page.isVisible('#edtXtal'), true);
            assert.equal(await page.inputValue('#cmbSelect'), projectLabels()[0]);
            // Calculate keeps its tab stop, says why it does nothing, and does nothing.
            assert.deepEqual(await page.evaluate(() => {
                const button = document.getElementById('btnCalculate');
                return {
                    disabled: button.getAttribute('aria-disabled'), tabIndex: button.tabIndex,
                    why: document.getElementById(button.getAttribute('aria-describedby'))
                        .textContent,
                };
            }), {
                disabled: 'true', tabIndex: 2,
                why: 'Does nothing in this browser: Cadrimo could not start in it '
                    + '(it runs no WebAssembly).',
            });
            // A click as a user's, though the button is marked disabled.
            await page.click('#btnCalculate', { force: true });
            await pressAccessKey(page, 'c');
            assert.deepEqual(await page.evaluate(() => [document.body.dataset.state,
                document.querySelector('dialog[open]'), document.body.className]),
            ['failed', null, '']);
        });

    test('a module that does not compile says what failed, also to a Calculate that waited',
        async () => {
            const page = await browser.newPage();
            await page.addInitScript(() => {
                WebAssembly.instantiate = () => new Promise((resolve) => {
                    setTimeout(resolve, 1000);
                }).then(() => Promise.reject(new Error('compile refused')));
            });
            await page.goto(pageUrl);
            await page.click('#btnCalculate');
            assert.deepEqual(await pageState(page), { state: 'running', busy: true, ready: 0 });
            assertSpeaks(await failureShown(page), /compile refused/);
            assert.deepEqual(await pageState(page), { state: 'failed', busy: false, ready: 0 });
        });

    test('a slow start shows that it is loading, and then the window', async () => {
        const page = await browser.newPage();
        await page.addInitScript(() => {
            const instantiate = WebAssembly.instantiate;
            WebAssembly.instantiate = (...args) => new Promise((resolve) => {
                setTimeout(resolve, 1500);
            }).then(() => instantiate(...args));
        });
        await page.goto(pageUrl);
        await page.waitForFunction(() => document.getElementById('status').textContent, null,
            { timeout: 1400 });
        assert.deepEqual(await page.evaluate(() => [document.body.dataset.state,
            document.getElementById('status').textContent]), ['loading', 'Loading Cadrimo…']);
        await page.waitForFunction(() => document.body.dataset.state === 'idle');
        assert.equal(await page.isVisible('#status'), false);
    });

    test('before the module is ready a link fills the fields, typing and the selector work',
        async () => {
            const page = await browser.newPage();
            await delayModule(page, 1500);
            await page.goto(`${pageUrl}#project=9&xtal=4&if=0`);
            assert.deepEqual(await fieldValues(page, ['cmbSelect', 'edtXtal', 'edtIF']),
                { cmbSelect: projectLabels()[9], edtXtal: '4', edtIF: '0' });
            await page.fill('#edtExpected', '999');
            await selectProject(page, 1);
            assert.deepEqual(await fieldValues(page, ['cmbSelect', 'lbledtDivide', 'edtExpected']),
                { cmbSelect: projectLabels()[1], lbledtDivide: '256', edtExpected: '999' });
            assert.deepEqual(await pageState(page), { state: 'loading', busy: false, ready: 0 });
        });

    test('a Calculate pressed before the module is ready runs once, on the fields as they were '
        + 'at the press', async () => {
        const xtal = { edtXtal: '4' };
        const ready = await openPage(browser);
        await setFields(ready, xtal);
        const expected = { dialogs: await calculate(ready), files: await listedFiles(ready) };
        await ready.context().close();

        const page = await browser.newPage();
        await delayModule(page, 1500);
        await page.goto(pageUrl);
        await setFields(page, xtal);
        await page.click('#btnCalculate');
        assert.deepEqual(await pageState(page), { state: 'running', busy: true, ready: 0 });
        // Dropped, as during a run; and a change after the press is not this run's.
        await pressAccessKey(page, 'c');
        await setFields(page, { edtXtal: '10' });
        const dialogs = await closeRunDialogs(page);
        assert.deepEqual({ dialogs, files: await listedFiles(page) }, expected);
        assert.deepEqual(await pageState(page), { state: 'idle', busy: false, ready: 1 });
        assert.match(await page.textContent('#files .writer'), /^run 1 at /);
    });

    // The module starts once the window has been drawn; a page opened in a background tab draws
    // no frame, and must start all the same.
    test('a page opened hidden starts without drawing a frame', async () => {
        const page = await browser.newPage();
        await page.addInitScript(() => {
            Object.defineProperty(document, 'visibilityState', { get: () => 'hidden' });
            // No frame while the page starts; the test's own waiting needs frames later on.
            const nextFrame = window.requestAnimationFrame;
            window.requestAnimationFrame = (callback) => (document.body.dataset.state === 'loading'
                ? 0 : nextFrame(callback));
        });
        await page.goto(pageUrl);
        await page.waitForFunction(() => document.body.dataset.state === 'idle', null,
            { polling: 50, timeout: 10000 });
        await calculate(page);
        assert.deepEqual(Object.keys(await listedFiles(page)), filesOf(0));
    });
});
