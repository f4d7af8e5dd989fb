// The page's size and its load-to-interactive time in Debian's chromium, side by side with a
// static page of the same size: from the start of the navigation to the mark
// 'cadrimo-interactive' (for the page: module compiled, window built, state idle; for the static
// page: its one script at the end). The two are loaded in turn, each in a fresh browser context,
// and the ratio of their medians printed. Run by hand, after scripts/web:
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

async function loadTime(browser, path) {
    const context = await browser.newContext();
    const tab = await context.newPage();
    await tab.goto(pathToFileURL(path).href);
    await tab.waitForFunction(() => document.body.dataset.state === 'idle');
    const time = await tab.evaluate(
        () => performance.getEntriesByName('cadrimo-interactive')[0].startTime);
    await context.close();
    return time;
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
const times = { page: [], static: [] };
try {
    // One load of each first, unmeasured: the browser's own start is no part of either.
    await loadTime(browser, page);
    await loadTime(browser, staticPage);
    for (let i = 0; i < loads; ++i) {
        times.page.push(await loadTime(browser, page));
        times.static.push(await loadTime(browser, staticPage));
    }
} finally {
    await browser.close();
    rmSync(dir, { recursive: true, force: true });
}

console.log(`page: ${page}, ${size} bytes; static page ${staticSize} bytes`);
console.log(`load to interactive over ${loads} loads each, interleaved:`);
console.log(`  page:   ${summary(times.page)}`);
console.log(`  static: ${summary(times.static)}`);
console.log(`  ratio of the medians: ${(median(times.page) / median(times.static)).toFixed(2)}`);
