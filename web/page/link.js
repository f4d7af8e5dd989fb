// Inputs in the page address's fragment, keyed by cadrimo-calc's option names, so that a link
// opens the page with the same inputs. The fragment never leaves the browser.
'use strict';

// [link key, field id] of the request's fields (the module's requestFields), in the order links
// have always listed them: after the project the fields it does not set, then those it sets.
function linkKeysOf(requestFields) {
    const ordered = [...requestFields.filter((f) => !f.setByProject),
        ...requestFields.filter((f) => f.setByProject)];
    return ordered.map((field) => [field.linkKey, field.control]);
}

// project: the selector's index (-1: none); fields: field id to text; linkKeys: linkKeysOf's.
function linkFragment(project, fields, linkKeys) {
    const parts = [['project', String(project)], ...linkKeys.map(([key, id]) => [key, fields[id]])];
    return parts.map(([key, text]) => `${key}=${encodeURIComponent(text)}`).join('&');
}

// Gives { project, fields } of a fragment (with or without its '#'): only the keys it names,
// each text whole; project is undefined when the fragment names none.
function parseLinkFragment(fragment, linkKeys) {
    const found = { project: undefined, fields: {} };
    const ids = new Map(linkKeys);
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
