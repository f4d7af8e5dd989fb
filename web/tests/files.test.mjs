// The files the page offers: byte for byte those cadrimo-calc writes for the same inputs, kept
// as a folder keeps them, and the same again in the zip and in a chosen folder.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import {
    artifacts, browserForTests, calculate, fieldValues, listedFiles, openPage, pageUrl, runCalc,
    selectProject, setFields,
} from './browser.mjs';
import { filesOf } from './file_lists.mjs';
import { projectLabels } from './tables.mjs';

// Debian's node-jszip, found through NODE_PATH, reads the zip back.
const JSZip = createRequire(import.meta.url)('jszip');

// The page's field ids and cadrimo-calc's options for the same inputs.
const kOptions = {
    edtXtal: '--xtal', edtIF: '--if', edtExpected: '--expected', edtObserved: '--observed',
    edtExpectedU: '--expected-uhf', edtObservedU: '--observed-uhf', lbledtDivide: '--predivider',
};

async function runPage(page, project, fields) {
    await selectProject(page, project);
    await setFields(page, fields);
    return calculate(page);
}

function runCli(project, fields) {
    const args = ['--project', String(project)];
    for (const [id, value] of Object.entries(fields)) {
        args.push(`${kOptions[id]}=${value}`);
    }
    return runCalc(args);
}

const cases = [
    ...projectLabels().map((_, project) => ({ project, fields: {} })),
    { project: 8, fields: { lbledtDivide: '3' } },
    { project: 10, fields: { lbledtDivide: '5', edtXtal: '4.194304' } },
    // A comma reads as a point.
    { project: 0, fields: { edtXtal: '10,7', edtIF: '0,455' } },
    { project: 6, fields: { edtIF: '38.9' } },
    // Halfway cases of the shown IF and of V.
    { project: 0, fields: { edtIF: '0.0078125' } },
    { project: 7, fields: { edtIF: '10.7', edtXtal: '3.2768', edtObserved: '999000' } },
    // Input notices: the IF table of the ratio notice stays, the others write nothing.
    { project: 0, fields: { edtExpected: '' } },
    { project: 0, fields: { edtXtal: '0.49' } },
    { project: 2, fields: { edtXtal: '20' } },
    // Errors: after the first band's files, and before any file.
    { project: 2, fields: { edtExpectedU: '1000000000000', edtObservedU: '1' } },
    { project: 0, fields: { edtIF: '50000' } },
];

const shared = browserForTests();

describe('the include files of the page', { timeout: 300000 }, () => {
    test('are the bytes cadrimo-calc writes for the same inputs', async () => {
        for (const c of cases) {
            const page = await openPage(shared.browser);
            await runPage(page, c.project, c.fields);
            const cli = runCli(c.project, c.fields);
            assert.ok(cli.status !== null, cli.stderr);
            assert.deepEqual(await listedFiles(page), cli.files, JSON.stringify(c));
            await page.context().close();
        }
    });

    test('are kept between runs, as in a folder, and zipped whole', async () => {
        const page = await openPage(shared.browser);
        await runPage(page, 2, {});                  // two-band: IF table, XT*, AT* files
        await runPage(page, 9, { edtIF: '10.7' });   // LCD: leaves the LED files alone
        await runPage(page, 0, { edtXtal: '25' });   // an input notice writes nothing
        const expected = {
            ...runCli(2, {}).files,
            ...runCli(9, { edtIF: '10.7' }).files,
        };
        const files = await listedFiles(page);
        assert.deepEqual(files, expected);
        assert.deepEqual(Object.keys(files), [...new Set([...filesOf(2), ...filesOf(9)])].sort());

        const [download] = await Promise.all([
            page.waitForEvent('download'),
            page.click('#downloadAll'),
        ]);
        const zip = await JSZip.loadAsync(await readAll(await download.createReadStream()));
        const zipped = {};
        for (const name of Object.keys(zip.files)) {
            zipped[name] = Buffer.from(await zip.file(name).async('uint8array'));
        }
        assert.deepEqual(zipped, expected);

        // A link downloads its file under its name.
        const [single] = await Promise.all([
            page.waitForEvent('download'),
            page.click('#files a[download="z4lcd.inc"]'),
        ]);
        assert.equal(single.suggestedFilename(), 'z4lcd.inc');
        assert.deepEqual(await readAll(await single.createReadStream()), expected['z4lcd.inc']);
    });

    test('go into the chosen folder too, each as the run writes it', async () => {
        const page = await openPage(shared.browser);
        assert.equal(await page.isVisible('#chooseFolder'), true);
        // A folder as the File System Access API hands it out, kept in the page.
        await page.evaluate(() => {
            window.testFolder = {};
            window.showDirectoryPicker = async () => ({
                name: 'firmware',
                async getFileHandle(name, { create }) {
                    if (!create) {
                        throw new Error('create expected');
                    }
                    return {
                        async createWritable() {
                            const parts = [];
                            return {
                                async write(data) { parts.push(...data); },
                                async close() { window.testFolder[name] = parts; },
                            };
                        },
                    };
                },
            });
        });
        await page.click('#chooseFolder');
        await page.waitForFunction(() => document.getElementById('folderName').textContent);
        const dialogs = await runPage(page, 2, {});
        // The first band writes what a one-band LED project writes; the second band adds its own.
        const firstBand = filesOf(2).filter((name) => filesOf(0).includes(name));
        assert.deepEqual(dialogs.map((d) => d.info), [firstBand, filesOf(2)].map(
            (files) => `Written to firmware and this page: ${files.join(', ')}`));
        const folder = await page.evaluate(() => window.testFolder);
        const inFolder = Object.fromEntries(
            Object.entries(folder).map(([name, bytes]) => [name, Buffer.from(bytes)]));
        assert.deepEqual(inFolder, runCli(2, {}).files);
    });

    test('a folder that refuses a file ends the run with an error', async () => {
        const page = await openPage(shared.browser);
        await page.evaluate(() => {
            window.showDirectoryPicker = async () => ({
                name: 'locked',
                async getFileHandle() {
                    throw new DOMException('no', 'NotAllowedError');
                },
            });
        });
        await page.click('#chooseFolder');
        await page.waitForFunction(() => document.getElementById('folderName').textContent);
        const dialogs = await runPage(page, 0, {});
        assert.deepEqual(dialogs.map(({ kind, text, info }) => ({ kind, text, info })),
            [{ kind: 'error', text: 'File access denied',
                info: 'Not written to locked: iftable.inc' }]);
        // The page holds what was written before: the IF table.
        assert.deepEqual(Object.keys(await listedFiles(page)), ['iftable.inc']);
    });
});

async function readAll(stream) {
    const chunks = [];
    for await (const chunk of stream) {
        chunks.push(chunk);
    }
    return Buffer.concat(chunks);
}

// The clipboard of the page's browser context, which the page may write and the test read.
async function clipboardOf(page) {
    return page.evaluate(() => navigator.clipboard.readText());
}

async function openWithClipboard(browser) {
    return openPage(browser, { permissions: ['clipboard-read', 'clipboard-write'] });
}

// Each listed file: its name and the run that wrote it, as the list says it and its link is
// described by.
async function listedWriters(page) {
    return page.evaluate(() => [...document.querySelectorAll('#files li')].map((li) => {
        const link = li.querySelector('a[download]');
        const description = document.getElementById(link.getAttribute('aria-describedby'));
        if (description !== li.querySelector('.writer')) {
            throw new Error(`${link.textContent} is not described by its writer`);
        }
        return [link.textContent, description.textContent.replace(/ at [^,]*/, '')];
    }));
}

describe('the files of several runs', { timeout: 300000 }, () => {
    test('say which run wrote them; Show and Copy give a file as it is; Hide and Clear leave the '
        + 'focus on a button', async () => {
            const page = await openWithClipboard(shared.browser);
            await runPage(page, 0, { edtIF: '10.7' });
            await runPage(page, 9, { edtIF: '0.455' });
            const listed = [...new Set([...filesOf(0), ...filesOf(9)])].sort();
            assert.deepEqual(await listedWriters(page), listed.map((name) => [name,
                filesOf(9).includes(name) ? 'run 2, the last run' : 'run 1']));
            const cli = runCli(9, { edtIF: '0.455' }).files['z4lcd.inc'].toString('utf8');
            assert.ok(cli.includes('\r\n'));
            await page.getByRole('button', { name: 'Show z4lcd.inc' }).click();
            assert.equal(await page.textContent('#viewerName'), 'z4lcd.inc');
            assert.equal(await page.evaluate(() => document.getElementById('viewerText')
                .textContent), cli);
            await page.screenshot({ path: join(artifacts, 'cadrimo-page-file.png') });
            await page.click('#viewerCopy');
            await page.waitForFunction(() => document.getElementById('announce').textContent
                === 'z4lcd.inc copied');
            assert.equal(await clipboardOf(page), cli);
            const focused = () => page.evaluate(() => {
                const element = document.activeElement;
                return element.id || element.getAttribute('aria-label');
            });
            await page.click('#viewerClose');
            assert.equal(await focused(), 'Show z4lcd.inc');
            await page.getByRole('button', { name: 'Show z4lcd.inc' }).click();

            // Clear files is then disabled: the next button that takes the focus has it.
            await page.click('#clearFiles');
            assert.equal(await focused(), await page.evaluate(() =>
                (document.getElementById('chooseFolder').hidden ? 'copyLink' : 'chooseFolder')));
            assert.deepEqual(await listedFiles(page), {});
            assert.deepEqual(await page.evaluate(() => [document.getElementById('viewer').hidden,
                document.getElementById('downloadAll').disabled]), [true, true]);
            // The next run lists its own files only, as in an emptied folder.
            await runPage(page, 9, {});
            assert.deepEqual(Object.keys(await listedFiles(page)), [...filesOf(9)].sort());
        });

    test('leaving asks first while a file is neither downloaded nor copied', async () => {
        const asked = async (page) => {
            const dialogs = [];
            page.on('dialog', (dialog) => {
                dialogs.push(dialog.type());
                dialog.dismiss();
            });
            await page.close({ runBeforeUnload: true });
            await new Promise((resolve) => setTimeout(resolve, 500));
            return dialogs;
        };
        const cases = [
            { runs: [], asks: [] },
            { runs: [[0, { edtXtal: '25' }]], asks: [] }, // a notice, no file
            { runs: [[0, {}]], asks: ['beforeunload'] },
            { runs: [[0, {}]], download: true, asks: [] },
        ];
        for (const c of cases) {
            const page = await openPage(shared.browser);
            for (const [project, fields] of c.runs) {
                await runPage(page, project, fields);
            }
            if (c.download) {
                await Promise.all([page.waitForEvent('download'), page.click('#downloadAll')]);
            }
            assert.deepEqual(await asked(page), c.asks, JSON.stringify(c));
            await page.context().close();
        }
    });
});

describe('a link with the inputs', { timeout: 120000 }, () => {
    test('Copy link puts the project and the field texts into the fragment', async () => {
        const page = await openWithClipboard(shared.browser);
        await selectProject(page, 2);
        await setFields(page, { edtXtal: '4,5 MHz', edtIF: '10.7&x=1', edtObservedU: '' });
        await page.click('#copyLink');
        await page.waitForFunction(() => document.getElementById('announce').textContent
            === 'Link copied');
        const link = await clipboardOf(page);
        assert.equal(link, page.url());
        assert.equal(new URL(link).hash, '#project=2&xtal=4%2C5%20MHz&if=10.7%26x%3D1'
            + '&expected=1000000&observed=1000000&expected-uhf=1000000&observed-uhf='
            + '&predivider=64');
    });

    test('an address with inputs fills the fields as typed and runs nothing', async () => {
        const cases = [
            { hash: '#project=2&xtal=4%2C5%20MHz&if=10.7%26x%3D1&observed-uhf=&predivider=7'
                + '&colour=red&expected=%20%201',
            fields: { cmbSelect: 2, edtXtal: '4,5 MHz', edtIF: '10.7&x=1', edtObservedU: '',
                lbledtDivide: '7', edtExpected: '  1', edtObserved: '1000000' } },
            // The predivider follows the project unless the link gives it.
            { hash: '#project=1', fields: { cmbSelect: 1, lbledtDivide: '256', edtXtal: '10' } },
            // No such project: none selected, and a run would say so.
            { hash: `#project=${projectLabels().length}&xtal=5`,
                fields: { cmbSelect: '', edtXtal: '5' } },
            { hash: '#xtal=%E2%82%AC&if=%zz', fields: { edtXtal: '€', edtIF: '10' } },
        ];
        const labels = projectLabels();
        for (const c of cases) {
            const page = await openPage(shared.browser, { url: pageUrl + c.hash });
            const expected = Object.fromEntries(Object.entries(c.fields).map(([id, value]) =>
                [id, id === 'cmbSelect' && value !== '' ? labels[value] : value]));
            assert.deepEqual(await fieldValues(page, Object.keys(expected)), expected, c.hash);
            assert.deepEqual(await fieldValues(page, ['ledtT1']), { ledtT1: '' });
            assert.equal(await page.locator('#files li').count(), 0);
            // The fragment stays in the browser: the page is asked for without it.
            assert.deepEqual(page.requests.filter((url) => !/^(data|blob):/.test(url)),
                [pageUrl]);
            await page.context().close();
        }
    });
});
