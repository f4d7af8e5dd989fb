// Makes the one self-contained page: the template with its style, JSZip, the module (whose
// WebAssembly is already inlined) and the page script put in where the template marks them.
//   node inline_page.mjs PAGE_DIR MODULE_JS JSZIP_JS OUTPUT_HTML
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [pageDir, moduleJs, jszipJs, output] = process.argv.slice(2);
const read = (path) => readFileSync(path, 'utf8');
// A script's text must not end its own element.
const script = (text) => `<script>${text.replaceAll('</script', '<\\/script')}</script>`;

const parts = {
    '<!-- style -->': `<style>${read(join(pageDir, 'cadrimo.css'))}</style>`,
    '<!-- scripts -->': [read(jszipJs), read(moduleJs), read(join(pageDir, 'cadrimo.js'))]
        .map(script)
        .join('\n'),
};
let html = read(join(pageDir, 'cadrimo.html'));
for (const [mark, text] of Object.entries(parts)) {
    if (!html.includes(mark)) {
        throw new Error(`the template lacks ${mark}`);
    }
    html = html.replace(mark, () => text);
}
writeFileSync(output, html);
