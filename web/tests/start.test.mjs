// The page's start: a browser without WebAssembly, or a module that fails to compile, gets a
// failure that says what failed and what else does the job; a slow start shows it is loading.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { artifacts, launch, pageUrl } from './browser.mjs';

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

    test('without WebAssembly says so in the window area', async () => {
        const page = await jitless.newPage();
        await page.goto(pageUrl);
        const shown = await failureShown(page);
        assertSpeaks(shown, /it runs no WebAssembly/);
        await page.screenshot({ path: join(artifacts, 'cadrimo-page-failed.png') });
    });

    test('a module that does not compile says what failed', async () => {
        const page = await browser.newPage();
        await page.addInitScript(() => {
            WebAssembly.instantiate = () => Promise.reject(new Error('compile refused'));
        });
        await page.goto(pageUrl);
        assertSpeaks(await failureShown(page), /compile refused/);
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
});
