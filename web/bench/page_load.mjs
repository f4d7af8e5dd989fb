// The page's size and its load times in Debian's chromium, side by side with a static page of the
// same size: from the start of the navigation to the page's marks 'cadrimo-interactive' (its
// window takes typing: behaviour attached, first focus taken) and 'cadrimo-ready' (the module is
// there, state idle), and to the static page's 'cadrimo-interactive' (its one script at the end);
// and to each one's first contentful paint, when the browser has shown it. The two are loaded in
// turn, each in a fresh browser context, and the ratios of the medians printed. Run by hand,
// after scripts/web:
//   node web/bench/page_load.mjs [build-web/cadrimo.html] [LOADS]
import { spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const page = resolve(process.argv[2] || 'build-web/cadrimo.html');
const loads = Number(process.argv[3] || 20);
const executablePath = spawnSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' })
    .stdout.trim();

// As many bytes as the page: inert data and a script that marks the page usable.
function staticPageOfSize(size, dir) {
    const head = '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>static</title>'
        + '</head><body data-state="loading"><p>static</p><script type="application/octet-stream">';
    const tail = '</script><script>document.body.dataset.state = "idle"; '
        + 'performance.mark("cadrimo-interactive");</script></body></html>';
    const fill = Math.max(size - head.length - tail.length, 0);
    const path = join(dir, 'static.html');
    writeFileSync(path, head + randomBytes(fill).toString('base64').slice(0, fill) + tail);
    return path;
}

// The times of the marks that the page has set, by name.
async function loadTimes(browser, path) {
    const context = await browser.newContext();
    const tab = await context.newPage();
    await tab.goto(pathToFileURL(path).href);
    await tab.waitForFunction(() => document.body.dataset.state === 'idle'
        && performance.getEntriesByName('first-contentful-paint').length);
    const times = await tab.evaluate(() => Object.fromEntries(
        ['cadrimo-interactive', 'cadrimo-ready', 'first-contentful-paint']
            .map((name) => performance.getEntriesByName(name))
            .filter((entries) => entries.length).map(([entry]) => [entry.name, entry.startTime])));
    await context.close();
    return times;
}

const median = (times) => [...times].sort((a, b) => a - b)[times.length >> 1];
const ms = (t) => `${t.toFixed(1)} ms`;
const summary = (times) => {
    const sorted = [...times].sort((a, b) => a - b);
    return `median ${ms(median(times))}, min ${ms(sorted[0])}, max ${ms(sorted.at(-1))}`;
};

const dir = mkdtempSync(join(tmpdir(), 'cadrimo-bench-'));
const size = statSync(page).size;
const staticPage = staticPageOfSize(size, dir);
const staticSize = statSync(staticPage).size;
const browser = await chromium.launch({ executablePath, headless: true });
const times = { interactive: [], ready: [], shown: [], static: [], staticShown: [] };
try {
    // One load of each first, unmeasured: the browser's own start is no part of either.
    await loadTimes(browser, page);
    await loadTimes(browser, staticPage);
    for (let i = 0; i < loads; ++i) {
        const marks = await loadTimes(browser, page);
        times.interactive.push(marks['cadrimo-interactive']);
        // A page built before 'cadrimo-ready' marked 'cadrimo-interactive' once the module was there.
        times.ready.push(marks['cadrimo-ready'] ?? marks['cadrimo-interactive']);
        times.shown.push(marks['first-contentful-paint']);
        const staticMarks = await loadTimes(browser, staticPage);
        times.static.push(staticMarks['cadrimo-interactive']);
        times.staticShown.push(staticMarks['first-contentful-paint']);
    }
} finally {
    await browser.close();
    rmSync(dir, { recursive: true, force: true });
}

console.log(`page: ${page}, ${size} bytes; static page ${staticSize} bytes`);
console.log(`load times over ${loads} loads each, interleaved:`);
console.log(`  page interactive: ${summary(times.interactive)}`);
console.log(`  page ready:       ${summary(times.ready)}`);
console.log(`  page shown:       ${summary(times.shown)}`);
console.log(`  static:           ${summary(times.static)}`);
console.log(`  static shown:     ${summary(times.staticShown)}`);
const ratio = (mark, to = 'static') => (median(times[mark]) / median(times[to])).toFixed(2);
console.log(`  ratio of the medians to the static page's: interactive ${ratio('interactive')}, `
    + `ready ${ratio('ready')}, shown ${ratio('shown', 'staticShown')} (to its being shown)`);
