// Makes the one self-contained page: the template with the window built into it
// (window_markup.mjs), its style, what the page's scripts need of the module's tables, the page's
// scripts, the zip writer (kept as text, run at the first "Download all"), the module's glue and
// its WebAssembly (gzip, then base64, unpacked by the page) put in where the template marks them.
// A page above LIMIT bytes is an error and is not written.
//   node inline_page.mjs PAGE_DIR GLUE_JS WASM ZIP_JS OUTPUT_HTML LIMIT
import { spawnSync } from 'node:child_process';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { constants, gzipSync } from 'node:zlib';
import { moduleTables, withWindow } from './window_markup.mjs';

const [pageDir, glueJs, wasm, zipJs, output, limit] = process.argv.slice(2);
const read = (path) => readFileSync(path, 'utf8');
// The page's own script or style, minified by esbuild (names shared between the scripts, at
// their top level, stay as they are).
function minified(path) {
    const loader = path.endsWith('.css') ? 'css' : 'js';
    const run = spawnSync('esbuild', ['--minify', `--loader=${loader}`, '--log-level=warning'],
        { input: read(path), encoding: 'utf8' });
    if (run.status !== 0) {
        throw new Error(`esbuild ${path}: ${run.stderr}`);
    }
    return run.stdout;
}
// A script's text must not end its own element.
const script = (text, attributes = '') =>
    `<script${attributes}>${text.replaceAll('</script', '<\\/script')}</script>`;
// window.js has built the window already. The scripts that make it usable come right after it,
// before the rest of the page and the module's bytes, which the browser would otherwise read
// and lay out first; they also catch a failure of the later scripts. wasm.js follows the bytes
// it compiles; the glue is kept as text and run once the window is shown; files.js is needed
// only once the module is there.
const pageScript = (name) => script(minified(join(pageDir, name)));
const packedWasm = gzipSync(readFileSync(wasm), { level: constants.Z_BEST_COMPRESSION })
    .toString('base64');
const tables = await moduleTables(glueJs, wasm);
const opening = await withWindow(read(join(pageDir, 'cadrimo.html')),
    ['window.js', 'combo.js'].map((name) => join(pageDir, name)), tables);
// The licence of the zip writer the page carries, as its package gives it, for About.
const fflateLicence = read(join(
    dirname(createRequire(import.meta.url).resolve('fflate/package.json')), 'LICENSE'));
// What the scripts need of the tables to run the window before the module is there.
const scriptTables = {
    aboutTitle: tables.aboutTitle,
    about: tables.about,
    carried: `The page carries the zip writer of fflate, under its own licence:\n\n${fflateLicence}`,
    projectLabels: tables.projectLabels,
    projectPredividers: tables.projectPredividers,
    noProjectPredivider: tables.noProjectPredivider,
    requestFields: tables.requestFields,
    firstFocus: opening.firstFocus,
};

const parts = {
    '<!-- style -->': `<style>${minified(join(pageDir, 'cadrimo.css'))}</style>`,
    '<!-- window scripts -->': [
        script(JSON.stringify(scriptTables), ' id="cadrimoTables" type="application/json"'),
        ...['combo.js', 'link.js', 'cadrimo.js'].map(pageScript),
    ].join('\n'),
    '<!-- scripts -->': [
        `<script id="cadrimoWasm" type="application/gzip;base64">${packedWasm}</script>`,
        pageScript('wasm.js'),
        script(read(zipJs), ' id="cadrimoZip" type="text/plain"'),
        script(read(glueJs), ' id="cadrimoGlue" type="text/plain"'),
        pageScript('files.js'),
    ].join('\n'),
};
let html = opening.html;
for (const [mark, text] of Object.entries(parts)) {
    if (!html.includes(mark)) {
        throw new Error(`the template lacks ${mark}`);
    }
    html = html.replace(mark, () => text);
}
const size = Buffer.byteLength(html);
if (size > Number(limit)) {
    rmSync(output, { force: true });
    console.error(`inline_page: the page is ${size} bytes, above its limit of ${limit}`);
    process.exit(1);
}
writeFileSync(output, html);
