// The window's tables as the native build wrote them (build/tools/tables.json, named by
// CADRIMO_TABLES), to hold the page against.
import { readFileSync } from 'node:fs';

const tablesPath = process.env.CADRIMO_TABLES;
if (!tablesPath) {
    throw new Error('CADRIMO_TABLES must name the tables the build writes (build/tools/tables.json)');
}
const tables = JSON.parse(readFileSync(tablesPath, 'utf8'));

// Each control: name, kind, box, text, bold, tabOrder (-1: none) and, for a labeled edit, its
// label's text and box.
export function controlTable() {
    return tables.controls;
}

export function projectLabels() {
    return tables.projects.map((p) => p.label);
}

// Each input's and button's name, explanation and, for some, access key and the label showing it.
export function controlHelp() {
    return tables.controlHelp;
}
