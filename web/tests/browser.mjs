// The page in Debian's chromium, driven by playwright-core, and cadrimo-calc to compare with.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

export const pagePath = process.env.CADRIMO_PAGE;
export const calcPath = process.env.CADRIMO_CALC;
export const artifacts = process.env.CADRIMO_ARTIFACTS || tmpdir();
if (!pagePath || !calcPath) {
    throw new Error('CADRIMO_PAGE and CADRIMO_CALC must name the page and cadrimo-calc');
}
export const pageUrl = pathToFileURL(pagePath).href;

function chromiumPath() {
    const found = spawnSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' });
    const path = found.stdout.trim();
    if (!path) {
        throw new Error('chromium is not installed (scripts/web installs it)');
    }
    return path;
}

// `args`: further command-line switches of chromium.
export async function launch({ args = [] } = {}) {
    // playwright adds --no-sandbox itself where chromium runs as root.
    return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
}

// One browser for the tests of a file: `.browser` once they run.
export function browserForTests() {
    const holder = {};
    before(async () => {
        holder.browser = await launch();
    });
    after(async () => {
        await holder.browser.close();
    });
    return holder;
}

// A fresh page with the module loaded and idle; `locale` sets the browser's language, `url` is
// the page's address with a fragment, `context` further options of its browser context
// (viewport, touch, …) and `permissions` what the context grants it (the clipboard's).
export async function openPage(browser,
    { locale = 'en-US', url = pageUrl, context: options = {}, permissions = [] } = {}) {
    const context = await browser.newContext({ locale, acceptDownloads: true, ...options });
    if (permissions.length) {
        await context.grantPermissions(permissions);
    }
    const page = await context.newPage();
    const errors = [];
    const requests = [];
    page.on('pageerror', (error) => errors.push(error));
    page.on('request', (request) => requests.push(request.url()));
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.state === 'idle');
    page.errors = errors;
    page.requests = requests; // every URL the page asked for
    return page;
}

export async function setFields(page, fields) {
    await page.evaluate((values) => {
        for (const [id, value] of Object.entries(values)) {
            const element = document.getElementById(id);
            element.value = value;
            element.dispatchEvent(new Event('input', { bubbles: true }));
        }
    }, fields);
}

export async function fieldValues(page, ids) {
    return page.evaluate((names) => Object.fromEntries(
        names.map((id) => [id, document.getElementById(id).value])), ids);
}

// The labels the selector lists once opened by its button.
// The focus goes back where it was.
export async function listedProjects(page) {
    const focused = await page.evaluate(() => document.activeElement.id);
    await page.click('#cmbSelectButton');
    const labels = await page.locator('#cmbSelectList [role="option"]').allTextContents();
    await page.click('#cmbSelectButton');
    await page.focus(`#${focused}`);
    return labels;
}

// Selects the project of selector index `index` with the mouse: the list button, its entry.
export async function selectProject(page, index) {
    await page.click('#cmbSelectButton');
    await page.locator('#cmbSelectList [role="option"]').nth(index).click();
}

// Clicks Calculate and closes every dialog the run shows, in order, until the run has ended.
// Gives what the dialogs said: { kind: 'notice' | 'error', text, info, state, busy, fields },
// the page's state, busy cursor and result fields being those while the dialog was open.
export async function calculate(page, options = {}) {
    await page.click('#btnCalculate');
    return closeRunDialogs(page, options);
}

// As calculate, for a run already started.
export async function closeRunDialogs(page, { whileOpen } = {}) {
    const seen = [];
    for (;;) {
        const handle = await page.waitForFunction(() => {
            const open = document.querySelector('dialog[open]');
            if (open) {
                return open.id;
            }
            return document.body.dataset.state === 'idle' ? 'idle' : false;
        });
        const what = await handle.jsonValue();
        if (what === 'idle') {
            return seen;
        }
        const entry = await page.evaluate((id) => ({
            kind: id,
            text: document.getElementById(`${id}Text`).textContent,
            info: document.getElementById(`${id}Info`).textContent,
            state: document.body.dataset.state,
            busy: document.body.classList.contains('busy'),
        }), what);
        entry.fields = await fieldValues(page, ['ledtT1', 'ledtT2', 'ledtT3', 'ledtT4', 'ledtZ']);
        seen.push(entry);
        if (whileOpen) {
            await whileOpen(page, entry);
        }
        // The next notice may reopen the same dialog at once: wait for its close event.
        await page.evaluate((id) => {
            window.cadrimoTestClosed = false;
            document.getElementById(id).addEventListener('close', () => {
                window.cadrimoTestClosed = true;
            }, { once: true });
        }, what);
        await page.click(`#${what}Ok`);
        await page.waitForFunction(() => window.cadrimoTestClosed, null, { timeout: 10000 });
    }
}

// The files the page lists, name to bytes, read through their download links.
export async function listedFiles(page) {
    const entries = await page.evaluate(async () => Promise.all(
        [...document.querySelectorAll('#files a[download]')].map(async (link) => [
            link.getAttribute('download'),
            link.textContent,
            [...new Uint8Array(await (await fetch(link.href)).arrayBuffer())],
        ])));
    return Object.fromEntries(entries.map(([name, text, bytes]) => {
        if (name !== text) {
            throw new Error(`link ${text} downloads as ${name}`);
        }
        return [name, Buffer.from(bytes)];
    }));
}

// cadrimo-calc run in a new folder with the given options; gives its files and exit status.
export function runCalc(args, { env = {} } = {}) {
    const dir = mkdtempSync(join(tmpdir(), 'cadrimo-web-'));
    try {
        const run = spawnSync(calcPath, ['--dir', dir, ...args], {
            encoding: 'utf8',
            env: { ...process.env, LC_ALL: 'C.UTF-8', ...env },
        });
        const files = Object.fromEntries(readdirSync(dir).sort()
            .map((name) => [name, readFileSync(join(dir, name))]));
        return { status: run.status, stdout: run.stdout, stderr: run.stderr, files };
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

// Alt+letter as the desktop delivers it: Chromium takes an access key from the "system" char
// event, which playwright's keyboard does not send.
export async function pressAccessKey(page, letter) {
    const cdp = await page.context().newCDPSession(page);
    const code = `Key${letter.toUpperCase()}`;
    const keyCode = letter.toUpperCase().charCodeAt(0);
    const alt = 1;
    // The key may close the page (Alt+O on a page a script opened) before its answer comes back:
    // a failure is the test's only when the page stays open.
    const send = (params) => cdp.send('Input.dispatchKeyEvent', params).catch(async (error) => {
        if (page.isClosed()) {
            return;
        }
        const closed = await page.waitForEvent('close', { timeout: 2000 }).then(() => true,
            () => false);
        if (!closed) {
            throw error;
        }
    });
    await send({ type: 'rawKeyDown', modifiers: alt, key: letter, code,
        windowsVirtualKeyCode: keyCode, isSystemKey: true });
    await send({ type: 'char', modifiers: alt, key: letter, text: letter, unmodifiedText: letter,
        isSystemKey: true });
    await send({ type: 'keyUp', modifiers: alt, key: letter, code, windowsVirtualKeyCode: keyCode,
        isSystemKey: true });
    await cdp.detach().catch(() => {});
}
