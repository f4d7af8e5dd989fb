// The window's tables, read from their sources, to hold the page against.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

const source = (path) => readFileSync(new URL(`../../${path}`, import.meta.url), 'utf8');

function constant(text, name) {
    const match = text.match(new RegExp(`constexpr int ${name} = (\\d+);`));
    assert.ok(match, name);
    return Number(match[1]);
}

export function controlTable() {
    const header = source('ui/table/control_table.h');
    const spacingLeft = constant(header, 'kLabelSpacingLeft');
    const spacingAbove = constant(header, 'kLabelSpacingAbove');
    const labelHeight = constant(header, 'kEditLabelHeight');
    const row = /^\s*\{"(\w+)",\s*K::(\w+),\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+),\s*"([^"]*)",\s*(true|false),\s*\w+,\s*(kNoTab|\d+)(?:,\s*"([^"]*)",\s*S::(\w+),\s*(\d+),\s*(?:true|false))?\},?\s*$/gm;
    return [...header.matchAll(row)].map((m) => {
        const [left, top, width, height] = m.slice(3, 7).map(Number);
        const control = {
            name: m[1], kind: m[2], box: { left, top, width, height }, text: m[7],
            bold: m[8] === 'true', tabOrder: m[9] === 'kNoTab' ? -1 : Number(m[9]),
        };
        if (m[10] !== undefined) {
            const labelWidth = Number(m[12]);
            control.label = {
                text: m[10],
                box: m[11] === 'Left'
                    ? { left: left - spacingLeft - labelWidth,
                        top: top + Math.floor((height - labelHeight) / 2),
                        width: labelWidth, height: labelHeight }
                    : { left, top: top - spacingAbove - labelHeight, width: labelWidth,
                        height: labelHeight },
            };
        }
        return control;
    });
}

export function projectLabels() {
    return [...source('calc/project_table.cpp').matchAll(/^\s*"([^"]{40,})",$/gm)]
        .map((m) => m[1]);
}

// Each input's and button's name, explanation and, for some, access key and the label showing it.
export function controlHelp() {
    const header = source('ui/table/control_table.h');
    const table = header.slice(header.indexOf('kControlHelp'));
    const row = /^\s*\{"(\w+)",\s*"([^"]*)",\s*"([^"]*)"(?:,\s*'(\w)',\s*"(\w*)")?\},?\s*$/gm;
    return [...table.matchAll(row)].map((m) => ({
        control: m[1], name: m[2], explanation: m[3], accessKey: m[4] || '', label: m[5] || '',
    }));
}
