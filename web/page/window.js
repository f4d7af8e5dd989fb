// The window's panel as the control table places it: every control with its text, name,
// explanation and access key, each label that names a control a <label> for it. Run when the
// page is built (tools/window_markup.mjs), so that the served HTML holds the whole window; the
// page's scripts only attach behaviour to it.
'use strict';

function place(element, rect) {
    element.style.left = `${rect.left}px`;
    element.style.top = `${rect.top}px`;
    element.style.width = `${rect.width}px`;
    element.style.height = `${rect.height}px`;
}

// The text with the letter at `at` underlined.
function underlined(element, text, at) {
    const letter = document.createElement('u');
    letter.textContent = text[at];
    element.replaceChildren(text.slice(0, at), letter, text.slice(at + 1));
}

// "&Calculate": C underlined, Alt+C its access key.
function setMnemonicText(element, text) {
    const at = text.indexOf('&');
    if (at < 0 || at + 1 >= text.length) {
        element.textContent = text;
        return;
    }
    underlined(element, text.slice(0, at) + text.slice(at + 1), at);
    element.accessKey = text[at + 1].toLowerCase();
}

// A label that names a control is a <label> for it; the others are plain text.
function makeLabel(text, bold, fontPx, forControl) {
    const label = document.createElement(forControl ? 'label' : 'div');
    label.className = 'label';
    label.textContent = text;
    if (forControl) {
        label.htmlFor = forControl;
    }
    label.style.fontWeight = bold ? 'bold' : 'normal';
    label.style.fontSize = `${fontPx}px`;
    return label;
}

// The controls whose access key a label shows: label name to { control, accessKey }.
function accessKeyLabels(controls) {
    const byLabel = new Map();
    for (const control of controls) {
        if (control.help && control.help.accessKey) {
            const label = control.help.label === control.name ? `${control.name}Label`
                : control.help.label;
            byLabel.set(label, { control: control.name, accessKey: control.help.accessKey });
        }
    }
    return byLabel;
}

function showAccessKey(label, accessKey) {
    const at = label.textContent.toLowerCase().indexOf(accessKey.toLowerCase());
    if (at >= 0) {
        underlined(label, label.textContent, at);
    }
}

// The selector's list button: a target of 24 x 24 px at least (WCAG 2.5.8), beside its field
// at the right end of the table's box for the selector, a pixel higher and two lower than it.
const kComboButtonPx = 24;

// The field of the selector, narrowed by its button and a pixel between them.
function comboFieldRect(control) {
    return { ...control, width: control.width - kComboButtonPx - 1 };
}

function makeComboParts(control, panel) {
    const element = document.createElement('input');
    element.type = 'text';
    element.autocomplete = 'off';
    const button = document.createElement('button');
    button.type = 'button';
    button.id = `${control.name}Button`;
    button.className = 'comboButton';
    button.tabIndex = -1;
    button.textContent = '▼';
    button.setAttribute('aria-label', 'List the projects');
    place(button, {
        left: control.left + control.width - kComboButtonPx,
        top: control.top + Math.round((control.height - kComboButtonPx) / 2),
        width: kComboButtonPx,
        height: kComboButtonPx,
    });
    const list = document.createElement('ul');
    list.id = `${control.name}List`;
    list.className = 'comboList';
    list.style.left = `${control.left}px`;
    list.style.top = `${control.top + control.height}px`;
    list.style.minWidth = `${control.width}px`;
    list.style.fontSize = `${control.fontPx}px`;
    panel.append(button, list);
    return element;
}

function makeControl(control, panel, keyLabels) {
    let element;
    switch (control.kind) {
    case 'label': {
        const named = keyLabels.get(control.name);
        element = makeLabel(control.text, control.bold, control.fontPx,
            named && named.control);
        if (named) {
            showAccessKey(element, named.accessKey);
        }
        break;
    }
    case 'combo':
        element = makeComboParts(control, panel);
        break;
    case 'edit':
    case 'labeledEdit':
        element = document.createElement('input');
        element.type = 'text';
        element.autocomplete = 'off';
        element.value = control.text;
        if (control.label) {
            const label = makeLabel(control.label.text, control.label.bold, control.fontPx,
                control.name);
            label.id = `${control.name}Label`;
            place(label, control.label);
            const named = keyLabels.get(label.id);
            if (named) {
                showAccessKey(label, named.accessKey);
            }
            panel.append(label);
        }
        break;
    case 'button':
        element = document.createElement('button');
        element.type = 'button';
        setMnemonicText(element, control.text);
        break;
    default:
        throw new Error(`unknown control kind ${control.kind}`);
    }
    element.id = control.name;
    element.classList.add(control.kind);
    place(element, control.kind === 'combo' ? comboFieldRect(control) : control);
    element.style.fontWeight = control.bold ? 'bold' : 'normal';
    element.style.fontSize = `${control.fontPx}px`;
    if (control.tabOrder >= 0) {
        // tabindex 0 would come after every positive one.
        element.tabIndex = control.tabOrder + 1;
    }
    if (control.help) {
        describe(element, control.help);
    }
    panel.append(element);
    return element;
}

// The name and the explanation of the shared table; the access key where it gives one.
function describe(element, help) {
    element.setAttribute('aria-label', help.name);
    const explanation = document.createElement('span');
    explanation.id = `${element.id}Help`;
    explanation.textContent = help.explanation;
    document.getElementById('help').append(explanation);
    element.setAttribute('aria-describedby', explanation.id);
    element.title = help.explanation;
    if (help.accessKey) {
        element.accessKey = help.accessKey.toLowerCase();
    }
}

// Numbers get the keyboard for numbers on a phone.
function setInputModes() {
    for (const name of ['edtXtal', 'edtIF', 'edtObserved', 'edtExpected', 'edtObservedU',
        'edtExpectedU']) {
        document.getElementById(name).inputMode = 'decimal';
    }
    document.getElementById('lbledtDivide').inputMode = 'numeric';
}

// Builds the window into #Form1 from the module's window and controls; gives the control that
// takes the focus first.
function buildPanel(window_, controls) {
    document.title = window_.caption;
    document.getElementById('caption').textContent = window_.caption;
    document.getElementById('Form1').style.width = `${window_.outerWidth}px`;
    document.getElementById('Form1').style.height = `${window_.outerHeight}px`;
    const client = document.getElementById('client');
    client.style.width = `${window_.clientWidth}px`;
    client.style.height = `${window_.clientHeight}px`;
    const panel = document.createElement('div');
    panel.id = window_.panelName;
    panel.className = 'panel';
    place(panel, { left: 0, top: 0, width: window_.panelWidth, height: window_.panelHeight });
    client.append(panel);

    const keyLabels = accessKeyLabels(controls);
    let first = null;
    for (const control of controls) {
        const element = makeControl(control, panel, keyLabels);
        if (control.tabOrder === 0) {
            first = element;
        }
    }
    setInputModes();
    return first;
}

// The window as it opens: the panel, the selector showing the first project and named by its
// label, and Close's tooltip for a page. Gives the control that takes the focus first.
function buildWindow(tables) {
    const first = buildPanel(tables.window, tables.controls);
    document.getElementById('cmbSelect').value = tables.projectLabels[0];
    document.getElementById('cmbSelectList').setAttribute('aria-labelledby', 'lblSelect');
    // A page may close only a tab a script opened: Close says so, in its tooltip and its
    // description.
    const closeExplanation = 'Closes this page where the browser allows it';
    document.getElementById('btnClose').title = closeExplanation;
    document.getElementById('btnCloseHelp').textContent = closeExplanation;
    return first;
}
