// The project selector through real key and mouse events: it lists every project whatever the
// field holds, typing narrows the list, Enter takes the first match, Escape closes; Up and Down
// step through the projects in the closed field and move one highlight in the open list.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { browserForTests, openPage, pressAccessKey } from './browser.mjs';
import { projectLabels } from './tables.mjs';

const labels = projectLabels();

// What the selector shows: its text, the listed labels (none while closed), the highlighted one,
// and the predivider that follows it.
async function selector(page) {
    return page.evaluate(() => {
        const input = document.getElementById('cmbSelect');
        const list = document.getElementById('cmbSelectList');
        const active = input.getAttribute('aria-activedescendant');
        return {
            text: input.value,
            expanded: input.getAttribute('aria-expanded'),
            listed: list.hidden ? [] : [...list.children].map((o) => o.textContent),
            highlighted: active ? document.getElementById(active).textContent : null,
            predivider: document.getElementById('lbledtDivide').value,
        };
    });
}

async function typeInSelector(page, text) {
    await page.click('#cmbSelect');
    await page.keyboard.press('Control+A');
    await page.keyboard.type(text);
}

const shared = browserForTests();

describe('the project selector', { timeout: 120000 }, () => {
    test('opens with all eleven projects, by Alt+Down, the button or a click into the field',
        async () => {
        const page = await openPage(shared.browser);
        const opened = { text: labels[0], expanded: 'true', listed: labels,
            highlighted: labels[0], predivider: '1' };
        await pressAccessKey(page, 'p');
        await page.click('#cmbSelectButton');
        assert.deepEqual(await selector(page), opened, 'the button');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'cmbSelect');
        await page.keyboard.press('Escape');
        assert.deepEqual((await selector(page)).listed, []);
        await page.keyboard.press('Alt+ArrowDown');
        assert.deepEqual(await selector(page), opened, 'Alt+Down');
        await page.keyboard.press('Escape');
        assert.equal((await selector(page)).expanded, 'false');
        await page.click('#cmbSelect');
        assert.deepEqual(await selector(page), opened, 'a click into the field');
        // Another click sets the caret and leaves the list open.
        await page.click('#cmbSelect');
        assert.deepEqual(await selector(page), opened, 'a second click');
        await page.keyboard.press('Escape');

        // Whatever the field holds, the whole list; each label shown whole.
        await typeInSelector(page, 'VHF');
        await page.keyboard.press('Escape');
        await page.keyboard.press('Alt+ArrowDown');
        assert.deepEqual((await selector(page)).listed, labels);
        const cut = await page.evaluate(() => [...document.querySelectorAll('#cmbSelectList li')]
            .filter((li) => li.scrollWidth > li.clientWidth).length);
        assert.equal(cut, 0);
        const list = await page.evaluate(() => ({
            role: document.getElementById('cmbSelectList').getAttribute('role'),
            labelledBy: document.getElementById('cmbSelectList').getAttribute('aria-labelledby'),
        }));
        assert.deepEqual(list, { role: 'listbox', labelledBy: 'lblSelect' });
    });

    test('typing narrows the list; Enter takes the first match and the predivider follows',
        async () => {
            const page = await openPage(shared.browser);
            await typeInSelector(page, 'VHF_UHF/64');
            assert.deepEqual(await selector(page), {
                text: 'VHF_UHF/64', expanded: 'true', listed: [labels[2]],
                highlighted: labels[2], predivider: '1',
            });
            await page.keyboard.press('Enter');
            assert.deepEqual(await selector(page), { text: labels[2], expanded: 'false',
                listed: [], highlighted: null, predivider: '64' });

            // Narrowed to three, in any case; Down moves within them.
            await typeInSelector(page, 'vhf_uhf/');
            assert.deepEqual((await selector(page)).listed, [labels[1], labels[2], labels[3]]);
            await page.keyboard.press('ArrowDown');
            await page.keyboard.press('ArrowDown');
            await page.keyboard.press('Enter');
            assert.deepEqual((await selector(page)).text, labels[3]);
            assert.equal((await selector(page)).predivider, '128');
        });

    // As in the window: the list stays closed and the predivider follows each step.
    test('Up and Down in the closed field step to the project before or after', async () => {
        const page = await openPage(shared.browser);
        await pressAccessKey(page, 'p');
        // Each step that takes an entry says it in the live region.
        const steps = [
            ['ArrowUp', 0, false], // nothing before the first
            ['ArrowDown', 1, true], ['ArrowDown', 2, true], ['ArrowUp', 1, true],
        ];
        // Selected whole, as a screen reader then reads it.
        const wholeSelected = () => page.evaluate(() => {
            const input = document.getElementById('cmbSelect');
            return input.selectionStart === 0 && input.selectionEnd === input.value.length;
        });
        for (const [key, index, said] of steps) {
            await page.keyboard.press(key);
            const seen = await selector(page);
            assert.deepEqual([seen.text, seen.expanded, seen.predivider],
                [labels[index], 'false', ['1', '256', '64'][index]], `${key} to ${index}`);
            assert.ok(await wholeSelected(), `${key} to ${index}`);
            if (said) {
                await page.waitForFunction((label) => document.getElementById('announce')
                    .textContent === label, labels[index]);
            }
        }
        await typeInSelector(page, labels[labels.length - 1]);
        await page.keyboard.press('Enter');
        await page.keyboard.press('ArrowDown'); // nothing after the last
        assert.equal((await selector(page)).text, labels[labels.length - 1]);
        await typeInSelector(page, 'VHF_UHF/512');
        await page.keyboard.press('Escape');
        await page.keyboard.press('ArrowDown'); // from no entry, the first
        assert.equal((await selector(page)).text, labels[0]);
    });

    // A rebuilt list is read out whole by a screen reader: a key changes the highlight alone.
    test('each arrow key in the open list changes one option for another', async () => {
        const page = await openPage(shared.browser);
        await pressAccessKey(page, 'p');
        await page.keyboard.press('Alt+ArrowDown');
        await page.evaluate(() => {
            window.testChanges = [];
            new MutationObserver((records) => window.testChanges.push(...records.map((r) => (
                r.type === 'attributes' ? `${r.target.id} ${r.attributeName}`
                    : `${r.target.id} children`)))).observe(
                document.getElementById('cmbSelect').parentElement,
                { subtree: true, childList: true, attributes: true });
        });
        const option = (i) => `cmbSelectListOption${i}`;
        const cases = [
            ['ArrowDown', 1, [`${option(0)} aria-selected`, `${option(1)} aria-selected`]],
            ['ArrowDown', 2, [`${option(1)} aria-selected`, `${option(2)} aria-selected`]],
            ['ArrowUp', 1, [`${option(2)} aria-selected`, `${option(1)} aria-selected`]],
        ];
        for (const [key, index, options] of cases) {
            await page.evaluate(() => {
                window.testChanges = [];
            });
            await page.keyboard.press(key);
            const changes = await page.evaluate(() => window.testChanges);
            assert.deepEqual(changes.sort(), [...options, 'cmbSelect aria-activedescendant'].sort(),
                key);
            assert.equal((await selector(page)).highlighted, labels[index], key);
            const selected = await page.evaluate(() => [...document.querySelectorAll(
                '#cmbSelectList [aria-selected="true"]')].map((o) => o.id));
            assert.deepEqual(selected, [option(index)], key);
        }
    });

    test('with no match the text stays and no entry is selected', async () => {
        const page = await openPage(shared.browser);
        await typeInSelector(page, 'VHF_UHF/512');
        await page.keyboard.press('Enter');
        assert.deepEqual(await selector(page), { text: 'VHF_UHF/512', expanded: 'false',
            listed: [], highlighted: null, predivider: '1' });
    });

    test('a click on an entry takes it and closes the list', async () => {
        const page = await openPage(shared.browser);
        await page.click('#cmbSelectButton');
        await page.getByRole('option', { name: labels[1], exact: true }).click();
        assert.deepEqual(await selector(page), { text: labels[1], expanded: 'false',
            listed: [], highlighted: null, predivider: '256' });
    });
});
