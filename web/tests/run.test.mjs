// The worked results and the run's dialogs, through the page.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import {
    browserForTests, calculate, fieldValues, openPage, pressAccessKey, selectProject, setFields,
} from './browser.mjs';
import { filesOf } from './file_lists.mjs';

const kLedDone = 'Calculation was completed, include files were created...\n' +
    '            Now you can start compilation.';
const kHfDone = 'Calculation for HF was completed, include files were created...\n' +
    '            Now it will start UHF calculation.';
const kUhfDone = 'Calculation for UHF was completed, include files are created...\n' +
    '              You can start the compillation.';
const kLedNotFound = 'Calculation was completed, but solution as NOT found...\n' +
    '            Try different parameters (lower Xtal frequency), please.';

const fields = (T1, T2, T3, T4, Z) => ({
    ledtT1: T1, ledtT2: T2, ledtT3: T3, ledtT4: T4, ledtZ: Z,
});

const shared = browserForTests();

describe('a run through the page', { timeout: 120000 }, () => {
    test('All LED with the defaults shows the worked result and one notice', async () => {
        const page = await openPage(shared.browser);
        assert.deepEqual(await fieldValues(page, ['cmbSelect', 'lbledtDivide']), {
            cmbSelect: 'All LED     : 25 000 * Fx =  60*[7*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z',
            lbledtDivide: '1',
        });
        const dialogs = await calculate(page);
        assert.deepEqual(dialogs, [{
            kind: 'notice',
            text: kLedDone,
            info: `Written to this page: ${filesOf(0).join(', ')}`,
            state: 'running',
            busy: true,
            fields: fields('161', '175', '49', '', '1'),
        }]);
        assert.deepEqual(await page.evaluate(() => [document.body.dataset.state,
            document.body.classList.contains('busy')]), ['idle', false]);
        assert.deepEqual(page.errors, []);
        // Self-contained: nothing but the page itself and what it made in memory.
        assert.deepEqual(page.requests.filter((url) => !/^(data|blob):/.test(url)),
            [page.url()]);
    });

    test('results of the other projects appear in the fields', async () => {
        const cases = [
            { index: 5, dialogs: [kLedDone], result: fields('161', '161', '49', '', '1') },
            { index: 6, dialogs: [kLedDone], result: fields('221', '144', '42', '', '2') },
            { index: 4, dialogs: [kLedNotFound], result: fields('', '', '', '', '') },
            // LCD: no notice when a solution is found.
            { index: 9, dialogs: [], result: fields('11', '10', '240', '203', '8') },
        ];
        const page = await openPage(shared.browser);
        for (const c of cases) {
            await selectProject(page, c.index);
            const dialogs = await calculate(page);
            assert.deepEqual(dialogs.map((d) => d.text), c.dialogs, `project ${c.index}`);
            assert.deepEqual(await fieldValues(page, Object.keys(c.result)), c.result);
        }
    });

    test('a two-band run shows each band and its notice in turn', async () => {
        const page = await openPage(shared.browser);
        await selectProject(page, 2); // VHF_UHF/64
        assert.equal(await page.inputValue('#lbledtDivide'), '64');
        const dialogs = await calculate(page);
        assert.deepEqual(dialogs.map(({ text, info, fields: f }) => ({ text, info, f })), [
            {
                text: kHfDone,
                // The first band's files are those of a one-band LED project.
                info: `Written to this page: ${filesOf(0).join(', ')}`,
                f: fields('161', '175', '49', '', '1'),
            },
            {
                text: kUhfDone,
                info: `Written to this page: ${filesOf(2).join(', ')}`,
                f: fields('31', '141', '49', '', '1'),
            },
        ]);
    });

    test('a Calculate while a notice waits is dropped', async () => {
        const page = await openPage(shared.browser);
        await selectProject(page, 2);
        const dialogs = await calculate(page, {
            whileOpen: async (p) => {
                await p.evaluate(() => document.getElementById('btnCalculate').click());
                await pressAccessKey(p, 'c');
            },
        });
        assert.deepEqual(dialogs.map((d) => d.text), [kHfDone, kUhfDone]);
        assert.equal(await page.evaluate(() => document.querySelector('dialog[open]')), null);
    });

    test('input notices and errors end the run', async () => {
        const cases = [
            { locale: 'en-US', set: { edtXtal: '' }, kind: 'notice',
                text: 'Xtal frequency cant be empty!' },
            { locale: 'en-US', set: { edtXtal: '20.01' }, kind: 'notice',
                text: 'Xtal frequency should be larger than 500 kHz and smaller than 20 MHz!' },
            { locale: 'en-US', set: { edtExpected: '' }, kind: 'notice',
                text: 'Do you really have 10 MHz Xtal?\n' +
                    'Something is wrong... Change your selection, please.' },
            { locale: 'en-US', set: { lbledtDivide: '2.5' }, kind: 'error',
                text: "'2.5' is not a valid integer value" },
            // The separator of the predivider check is the browser language's.
            { locale: 'en-US', set: { lbledtDivide: '2,5' }, kind: 'notice',
                text: 'Predivision factor must be valid number!' },
            { locale: 'de-DE', set: { lbledtDivide: '2,5' }, kind: 'error',
                text: "'2,5' is not a valid integer value" },
            { locale: 'de-DE', set: { lbledtDivide: '2.5' }, kind: 'notice',
                text: 'Predivision factor must be valid number!' },
            { locale: 'en-US', set: { edtIF: '50000' }, kind: 'error',
                text: 'Range check error' },
            // Texts are UTF-8: quoted as typed, and counted in characters for the field limit.
            { locale: 'en-US', set: { edtXtal: '10 µ€', edtExpected: '' }, kind: 'notice',
                text: 'Do you really have 10 µ€ MHz Xtal?\n' +
                    'Something is wrong... Change your selection, please.' },
            { locale: 'en-US', set: { edtIF: 'é'.repeat(256) }, kind: 'error',
                text: 'Range check error' },
        ];
        for (const c of cases) {
            const page = await openPage(shared.browser, { locale: c.locale });
            await setFields(page, c.set);
            const dialogs = await calculate(page);
            // The error box comes after the run has ended: its busy cursor is gone.
            assert.deepEqual(dialogs.map(({ kind, text, state, busy }) => ({ kind, text, state, busy })),
                [{ kind: c.kind, text: c.text, state: 'running', busy: c.kind === 'notice' }],
                JSON.stringify(c));
            assert.deepEqual(await fieldValues(page, ['ledtT1', 'ledtZ']),
                { ledtT1: '', ledtZ: '' });
            await page.context().close();
        }
        // 255 characters of two bytes each are still within the limit.
        {
            const page = await openPage(shared.browser);
            await setFields(page, { edtIF: 'é'.repeat(255) });
            assert.deepEqual((await calculate(page)).map((d) => d.text), [kLedDone]);
            await page.context().close();
        }
    });

    test('the predivider follows the selection, chosen or typed', async () => {
        const page = await openPage(shared.browser);
        const steps = [
            [{ cmbSelect: 'VHF_UHF/256 : 25 000 * Fx =   T*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z' }, '256'],
            [{ cmbSelect: 'LED:N       : N*250(0)*Fx =  60*[7*(36 + 3*T1) + 6 + 3*T2] + 12 + 3*T3 + Z' }, '1'],
            [{ lbledtDivide: '7' }, '7'],
            // Typed in any case, the whole label selects its entry; anything else selects none.
            [{ cmbSelect: 'vhf_uhf/128 : 25 000 * fx =   t*[7*(36 + 3*t1) + 6 + 3*t2) + 12 + 3*t3 + z' }, '128'],
            [{ cmbSelect: 'VHF_UHF/128' }, '1'],
        ];
        for (const [set, predivider] of steps) {
            await setFields(page, set);
            assert.equal(await page.inputValue('#lbledtDivide'), predivider, JSON.stringify(set));
        }
        // No entry selected: the run stops after the checks with its notice.
        const dialogs = await calculate(page);
        assert.deepEqual(dialogs.map((d) => d.text),
            ['Select a project / timing formula first, please.']);
    });
});
