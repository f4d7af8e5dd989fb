// The window in the page's HTML, made when the page is built: the module's tables read by
// running the built module in node, and the window built from them in headless Chromium by the
// page's own window.js (with the selector's roles and states from combo.js), written out as HTML.
// The page's scripts then only attach behaviour to it.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { chromium } from 'playwright-core';

// The tables of the module's export cadrimo_tables (see page_bindings.cpp).
export async function moduleTables(glueJs, wasm) {
    const createCadrimo = new Function(`${readFileSync(glueJs, 'utf8')}\nreturn createCadrimo;`)();
    const module = await createCadrimo({
        instantiateWasm(imports, receiveInstance) {
            WebAssembly.instantiate(readFileSync(wasm), imports)
                .then(({ instance, module: compiled }) => receiveInstance(instance, compiled));
            return {}; // the exports come later, through receiveInstance
        },
    });
    // A TPageText: the UTF-8 bytes at the first word's address, as many as the second word says.
    const place = module._cadrimo_tables() >> 2;
    const data = module.HEAPU32[place];
    return JSON.parse(new TextDecoder().decode(
        module.HEAPU8.subarray(data, data + module.HEAPU32[place + 1])));
}

function chromiumPath() {
    const path = spawnSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).stdout.trim();
    if (!path) {
        throw new Error('chromium is not installed (scripts/web installs it)');
    }
    return path;
}

// In the browser: the window as the page opens with it, built into the template's document by
// `code` (window.js and combo.js). Gives the id of the control that takes the focus first.
function buildOpeningWindow({ code, tables }) {
    const { buildWindow, attachComboBox } =
        new Function(`${code}\nreturn { buildWindow, attachComboBox };`)();
    const first = buildWindow(tables);
    const $ = (id) => document.getElementById(id);
    // Its listeners are dropped with this document; the page attaches its own.
    attachComboBox({
        input: $('cmbSelect'), button: $('cmbSelectButton'), list: $('cmbSelectList'),
        labels: tables.projectLabels, changed() {},
    });
    // An input's text is its value property: the HTML holds it as the value attribute.
    for (const input of document.querySelectorAll('input')) {
        input.setAttribute('value', input.value);
    }
    return first.id;
}

// The template's HTML with the window in it, and the id of the control that takes the first
// focus. `scripts`: the paths of window.js and combo.js.
export async function withWindow(template, scripts, tables) {
    const code = scripts.map((path) => readFileSync(path, 'utf8')).join('\n');
    const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true });
    try {
        const page = await browser.newPage();
        const errors = [];
        page.on('pageerror', (error) => errors.push(error));
        await page.setContent(template);
        const firstFocus = await page.evaluate(buildOpeningWindow, { code, tables });
        if (errors.length) {
            throw errors[0];
        }
        const html = await page.evaluate(() => document.documentElement.outerHTML);
        return { html: `<!DOCTYPE html>\n${html}\n`, firstFocus };
    } finally {
        await browser.close();
    }
}
