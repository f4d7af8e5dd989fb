// Inputs in the page address's fragment, keyed by cadrimo-calc's option names, so that a link
// opens the page with the same inputs. The fragment never leaves the browser.
'use strict';

const kLinkKeys = [
    ['xtal', 'edtXtal'], ['if', 'edtIF'], ['expected', 'edtExpected'],
    ['observed', 'edtObserved'], ['expected-uhf', 'edtExpectedU'],
    ['observed-uhf', 'edtObservedU'], ['predivider', 'lbledtDivide'],
];

// project: the selector's index (-1: none); fields: field id to text.
function linkFragment(project, fields) {
    const parts = [['project', String(project)], ...kLinkKeys.map(([key, id]) => [key, fields[id]])];
    return parts.map(([key, text]) => `${key}=${encodeURIComponent(text)}`).join('&');
}

// Gives { project, fields } of a fragment (with or without its '#'): only the keys it names,
// each text whole; project is undefined when the fragment names none.
function parseLinkFragment(fragment) {
    const found = { project: undefined, fields: {} };
    const ids = new Map(kLinkKeys);
    for (const part of fragment.replace(/^#/, '').split('&')) {
        const at = part.indexOf('=');
        if (at < 0) {
            continue;
        }
        const key = part.slice(0, at);
        let text;
        try {
            text = decodeURIComponent(part.slice(at + 1));
        } catch {
            continue; // not percent-encoded UTF-8: no text of ours
        }
        if (key === 'project') {
            found.project = /^\d+$/.test(text) ? Number(text) : -1;
        } else if (ids.has(key)) {
            found.fields[ids.get(key)] = text;
        }
    }
    return found;
}
