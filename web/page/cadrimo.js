// The page: builds the window from the module's tables, provides the window operations of a
// run, and keeps the include files the runs write, as a folder would.
'use strict';

(() => {
    const $ = (id) => document.getElementById(id);
    const kTimingFields = ['ledtT1', 'ledtT2', 'ledtT3', 'ledtT4', 'ledtZ'];
    const kRequestFields = ['edtXtal', 'edtIF', 'lbledtDivide', 'edtExpected', 'edtObserved',
        'edtExpectedU', 'edtObservedU'];

    let module = null;
    let labels = [];
    let folder = null; // the folder the user chose, where the browser lets a page write one
    let fileUrls = [];
    let folderRefused = false; // the chosen folder refused this run's file

    function setState(state) {
        document.body.dataset.state = state;
    }

    // The decimal separator of the browser's language, '.' where it is no single ASCII
    // character.
    function decimalSeparator() {
        try {
            const part = new Intl.NumberFormat(navigator.language)
                .formatToParts(1.5)
                .find((p) => p.type === 'decimal');
            const text = part ? part.value : '.';
            return text.length === 1 && text.charCodeAt(0) < 128 ? text : '.';
        } catch {
            return '.';
        }
    }

    function place(element, rect) {
        element.style.left = `${rect.left}px`;
        element.style.top = `${rect.top}px`;
        element.style.width = `${rect.width}px`;
        element.style.height = `${rect.height}px`;
    }

    // "&Calculate": C underlined, Alt+C its access key.
    function setMnemonicText(element, text) {
        const at = text.indexOf('&');
        if (at < 0 || at + 1 >= text.length) {
            element.textContent = text;
            return;
        }
        const letter = document.createElement('u');
        letter.textContent = text[at + 1];
        element.replaceChildren(text.slice(0, at), letter, text.slice(at + 2));
        element.accessKey = text[at + 1].toLowerCase();
    }

    function makeLabel(text, bold, fontPx) {
        const label = document.createElement('div');
        label.className = 'label';
        label.textContent = text;
        label.style.fontWeight = bold ? 'bold' : 'normal';
        label.style.fontSize = `${fontPx}px`;
        return label;
    }

    function makeControl(control, panel) {
        let element;
        switch (control.kind) {
        case 'label':
            element = makeLabel(control.text, control.bold, control.fontPx);
            break;
        case 'combo': {
            element = document.createElement('input');
            element.type = 'text';
            element.autocomplete = 'off';
            const list = document.createElement('datalist');
            list.id = `${control.name}List`;
            list.replaceChildren(...labels.map((text) => {
                const option = document.createElement('option');
                option.value = text;
                return option;
            }));
            panel.append(list);
            element.setAttribute('list', list.id);
            break;
        }
        case 'edit':
        case 'labeledEdit':
            element = document.createElement('input');
            element.type = 'text';
            element.autocomplete = 'off';
            element.value = control.text;
            if (control.label) {
                const label = makeLabel(control.label.text, control.label.bold, control.fontPx);
                label.id = `${control.name}Label`;
                place(label, control.label);
                label.addEventListener('click', () => element.focus());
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
        place(element, control);
        element.style.fontWeight = control.bold ? 'bold' : 'normal';
        element.style.fontSize = `${control.fontPx}px`;
        if (control.tabOrder >= 0) {
            // tabindex 0 would come after every positive one.
            element.tabIndex = control.tabOrder + 1;
        }
        panel.append(element);
        return element;
    }

    function buildWindow() {
        const window_ = module.window();
        document.title = window_.caption;
        $('caption').textContent = window_.caption;
        $('Form1').style.width = `${window_.outerWidth}px`;
        $('Form1').style.height = `${window_.outerHeight}px`;
        const client = $('client');
        client.style.width = `${window_.clientWidth}px`;
        client.style.height = `${window_.clientHeight}px`;
        const panel = document.createElement('div');
        panel.id = window_.panelName;
        panel.className = 'panel';
        place(panel, { left: 0, top: 0, width: window_.panelWidth, height: window_.panelHeight });
        client.append(panel);

        let first = null;
        for (const control of module.controls()) {
            const element = makeControl(control, panel);
            if (control.tabOrder === 0) {
                first = element;
            }
        }
        // Filling the selector is no change: the predivider keeps its initial text.
        $('cmbSelect').value = labels[0];
        $('cmbSelect').addEventListener('input', cmbSelectChange);
        $('btnCalculate').addEventListener('click', btnCalculateClick);
        $('btnClose').addEventListener('click', btnCloseClick);
        $('btnClose').title = 'Closes this window where the browser lets a page close it';
        if (first) {
            first.focus();
        }
    }

    // The entry whose label the selector's text is (as the window matches it: whole, in any
    // case), or -1.
    function selectedIndex() {
        const text = $('cmbSelect').value.toLowerCase();
        return labels.findIndex((label) => label.toLowerCase() === text);
    }

    function cmbSelectChange() {
        $('lbledtDivide').value = module.predividerTextFor(selectedIndex());
    }

    function showDialog(id, text, info) {
        const dialog = $(id);
        $(`${id}Text`).textContent = text;
        $(`${id}Info`).textContent = info || '';
        return new Promise((resolve) => {
            dialog.addEventListener('close', () => resolve(), { once: true });
            dialog.showModal();
            $(`${id}Ok`).focus();
        });
    }

    function fileNameOf(path) {
        return path.slice(path.lastIndexOf('/') + 1);
    }

    // The window operations of a run (see the module's TWebWindow).
    const ui = {
        beginBusyCursor() {
            document.body.classList.add('busy');
        },
        endBusyCursor() {
            document.body.classList.remove('busy');
        },
        clearTimingFields() {
            for (const name of kTimingFields) {
                $(name).value = '';
            }
        },
        showTimingFields(set) {
            $('ledtT1').value = String(set.T1);
            $('ledtT2').value = String(set.T2);
            $('ledtT3').value = String(set.T3);
            if (set.T4 !== null) {
                $('ledtT4').value = String(set.T4);
            }
            $('ledtZ').value = String(set.Z);
        },
        refreshWindow() {
            return new Promise((resolve) => setTimeout(resolve, 0));
        },
        showNotice(text, written) {
            const where = folder ? `${folder.name} and this page` : 'this page';
            return showDialog('notice', text, written ? `Written to ${where}: ${written}` : '');
        },
        // Gives '' or the text of the error that kept the file from the chosen folder.
        async fileWritten(path) {
            if (!folder) {
                return '';
            }
            try {
                const handle = await folder.getFileHandle(fileNameOf(path), { create: true });
                const writable = await handle.createWritable();
                await writable.write(module.FS.readFile(path));
                await writable.close();
                return '';
            } catch (error) {
                folderRefused = true;
                return error && error.name === 'NotAllowedError' ? 'File access denied'
                    : String(error && error.message ? error.message : error);
            }
        },
    };

    function heldFiles() {
        const dir = module.folder();
        let names = [];
        try {
            names = module.FS.readdir(dir).filter((name) => !name.startsWith('.'));
        } catch {
            // No run has written anything yet.
        }
        return names.sort().map((name) => ({ name, data: module.FS.readFile(`${dir}/${name}`) }));
    }

    function listFiles() {
        for (const url of fileUrls) {
            URL.revokeObjectURL(url);
        }
        const files = heldFiles();
        fileUrls = files.map(({ data }) => URL.createObjectURL(new Blob([data])));
        $('files').replaceChildren(...files.map(({ name }, i) => {
            const link = document.createElement('a');
            link.href = fileUrls[i];
            link.download = name;
            link.textContent = name;
            const item = document.createElement('li');
            item.append(link);
            return item;
        }));
        $('downloadAll').disabled = files.length === 0;
    }

    async function downloadAll() {
        const zip = new JSZip();
        for (const { name, data } of heldFiles()) {
            zip.file(name, data, { binary: true });
        }
        const blob = await zip.generateAsync({ type: 'blob', compression: 'DEFLATE' });
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = 'include-files.zip';
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }

    async function chooseFolder() {
        try {
            folder = await window.showDirectoryPicker({ mode: 'readwrite' });
            $('folderName').textContent = `Every run also writes into ${folder.name}`;
        } catch {
            // The user closed the picker: nothing changes.
        }
    }

    async function btnCalculateClick() {
        // A click while a run waits for its notice would start a run inside the run: dropped.
        if (document.body.dataset.state !== 'idle') {
            return;
        }
        setState('running');
        try {
            const request = { projectIndex: selectedIndex(), decimalSeparator: decimalSeparator() };
            for (const name of kRequestFields) {
                request[name] = $(name).value;
            }
            module.setRequest(request);
            folderRefused = false;
            await module.ccall('cadrimo_run', null, [], [], { async: true });
            listFiles();
            const error = module.lastError();
            if (error) {
                // As the window says it: which file did not get where.
                const file = module.lastErrorFile();
                const where = folderRefused ? folder.name : 'this page';
                await showDialog('error', error,
                    file ? `Not written to ${where}: ${fileNameOf(file)}` : '');
            }
        } finally {
            setState('idle');
        }
    }

    function btnCloseClick() {
        window.close();
    }

    createCadrimo({ ui }).then((instance) => {
        module = instance;
        labels = module.projectLabels();
        buildWindow();
        $('downloadAll').addEventListener('click', downloadAll);
        if ('showDirectoryPicker' in window) {
            $('chooseFolder').hidden = false;
            $('chooseFolder').addEventListener('click', chooseFolder);
        }
        setState('idle');
        performance.mark('cadrimo-interactive');
    });
})();
