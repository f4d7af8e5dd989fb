// The page's size and its load-to-interactive time in Debian's chromium: from the start of the
// navigation to the page's mark 'cadrimo-interactive' (module compiled, window built, state
// idle), over fresh browser contexts. Run by hand, after scripts/web:
//   node web/bench/page_load.mjs [build-web/cadrimo.html] [LOADS]
import { spawnSync } from 'node:child_process';
import { statSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const page = resolve(process.argv[2] || 'build-web/cadrimo.html');
const loads = Number(process.argv[3] || 20);
const executablePath = spawnSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' })
    .stdout.trim();

const browser = await chromium.launch({ executablePath, headless: true });
const times = [];
for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext();
    const tab = await context.newPage();
    await tab.goto(pathToFileURL(page).href);
    await tab.waitForFunction(() => document.body.dataset.state === 'idle');
    times.push(await tab.evaluate(
        () => performance.getEntriesByName('cadrimo-interactive')[0].startTime));
    await context.close();
}
await browser.close();

times.sort((a, b) => a - b);
const ms = (t) => `${t.toFixed(1)} ms`;
console.log(`page: ${page}, ${statSync(page).size} bytes`);
console.log(`load to interactive over ${loads} loads: median ${ms(times[loads >> 1])}, ` +
    `min ${ms(times[0])}, max ${ms(times[loads - 1])}`);
