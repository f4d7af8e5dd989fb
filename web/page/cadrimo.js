// The page: attaches behaviour to the window that its HTML holds, usable before the module is
// there; provides the window operations of a run, and keeps the include files the runs write, as
// a folder would.
'use strict';

(() => {
    const $ = (id) => document.getElementById(id);
    const kTimingFields = ['ledtT1', 'ledtT2', 'ledtT3', 'ledtT4', 'ledtZ'];
    const kLoadingShownAfterMs = 300;
    const kCloseGraceMs = 1000;
    // What Close does on a page: the browser closes only a page that a script opened.
    // An announcement waits this long after the focus has moved, which a screen reader says
    // first and would otherwise cut it short with.
    const kAnnounceDelayMs = 150;

    // What the page's build put in of the module's tables (see tools/inline_page.mjs).
    const tables = JSON.parse($('cadrimoTables').textContent);
    const labels = tables.projectLabels;
    const requestFields = tables.requestFields; // { control, linkKey, setByProject } of each input
    const linkKeys = linkKeysOf(requestFields);
    let module = null;
    let ready = false; // the module is there and the page set up for runs
    let started; // resolves true once ready, false when the start failed
    const moduleStarted = new Promise((resolve) => {
        started = resolve;
    });
    let folder = null; // the folder the user chose, where the browser lets a page write one
    let folderRefused = false; // the chosen folder refused this run's file
    let run = { number: 0, time: null, files: 0, lastBox: '' }; // the last run
    let files = null; // the list of the files the page holds
    let dueAnnouncement = null; // the timer of the text the live region says next

    function setState(state) {
        document.body.dataset.state = state;
    }

    // The start failed: the window area says what and what else does the job; the window stays for
    // reading, its Calculate does nothing and says why.
    function fail(what) {
        if (ready || document.body.dataset.state === 'failed') {
            return;
        }
        setState('failed');
        document.body.classList.remove('busy'); // a Calculate that waited for the module
        refuseCalculate(what);
        started(false);
        $('output').hidden = true;
        const status = $('status');
        status.hidden = false;
        status.replaceChildren(
            Object.assign(document.createElement('p'), {
                textContent: `Cadrimo could not start in this browser: ${what}.`,
            }),
            Object.assign(document.createElement('p'), {
                textContent: 'The page needs WebAssembly, which this browser has turned off or '
                    + 'lacks (hardened browsers turn it off with their JavaScript compiler). '
                    + 'cadrimo-calc, the command-line edition, or another browser does the same job.',
            }));
    }

    function refuseCalculate(what) {
        const button = $('btnCalculate');
        const why = `Does nothing in this browser: Cadrimo could not start in it (${what}).`;
        button.setAttribute('aria-disabled', 'true');
        $(button.getAttribute('aria-describedby')).textContent = why;
        button.title = why;
    }

    function showLoading() {
        if (!ready && document.body.dataset.state !== 'failed') {
            $('status').textContent = 'Loading Cadrimo…';
        }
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

    // The window of the HTML, as the page's build made it, which this script follows: fields,
    // selector, links and buttons work from here on; the first focus scrolls nothing, so every
    // width opens at the caption.
    function attachWindow() {
        attachComboBox({
            input: $('cmbSelect'), button: $('cmbSelectButton'), list: $('cmbSelectList'),
            labels, changed: cmbSelectChange, stepped: announce,
        });
        $('btnCalculate').addEventListener('click', btnCalculateClick);
        $('btnClose').addEventListener('click', btnCloseClick);
        // F1 shows About, as in the window; the browser's own help waits for another key.
        document.addEventListener('keydown', (event) => {
            if (event.key === 'F1' && !document.querySelector('dialog[open]')) {
                event.preventDefault();
                showAbout();
            }
        });
        fillFromLink();
        $(tables.firstFocus).focus({ preventScroll: true });
    }

    // The buttons below the window and the boxes, which the HTML has once it is read whole.
    function attachPageButtons() {
        for (const id of ['notice', 'error']) {
            $(id).addEventListener('keydown', closeOnEnter);
        }
        $('copyLink').addEventListener('click', copyLink);
        $('copyLink').disabled = false;
        $('showAbout').addEventListener('click', showAbout);
        if ('showDirectoryPicker' in window) {
            $('chooseFolder').hidden = false;
            $('chooseFolder').addEventListener('click', chooseFolder);
        }
    }

    // The entry whose label the selector's text is, or -1.
    function selectedIndex() {
        return labelIndex(labels, $('cmbSelect').value);
    }

    function cmbSelectChange() {
        const index = selectedIndex();
        const predivider = index >= 0 ? tables.projectPredividers[index]
            : tables.noProjectPredivider;
        for (const field of requestFields.filter((f) => f.setByProject)) {
            $(field.control).value = predivider;
        }
    }

    // About: the version, the licence and that of the zip writer the page carries. It is no box of
    // a run's and counts as none.
    function showAbout() {
        $('aboutTitle').textContent = tables.aboutTitle;
        $('aboutText').textContent = tables.about;
        $('aboutCarried').textContent = tables.carried;
        $('about').showModal();
        $('aboutOk').focus();
    }

    function showDialog(id, text, info) {
        const dialog = $(id);
        // The page behind a box is hidden from screen readers, and read again once it closes:
        // the live region must then hold nothing said before.
        quiet();
        $(`${id}Text`).textContent = text;
        $(`${id}Info`).textContent = info || '';
        run.lastBox = text;
        return new Promise((resolve) => {
            dialog.addEventListener('close', () => resolve(), { once: true });
            dialog.showModal();
            // The box itself takes the focus, which a screen reader reads once with its name and
            // text; focused on its button, the box went unread where the field the focus left
            // was hidden behind it first. Enter and Space close it, as OK does.
            dialog.focus();
        });
    }

    function closeOnEnter(event) {
        if (event.target === event.currentTarget && (event.key === 'Enter' || event.key === ' ')) {
            event.preventDefault();
            event.currentTarget.close();
        }
    }

    // A text the module gives (see its TPageText): the UTF-8 bytes at the first word's address,
    // as many as the second word says.
    const utf8 = new TextDecoder();
    function textOf(place) {
        const data = module.HEAPU32[place >> 2];
        return utf8.decode(module.HEAPU8.subarray(data, data + module.HEAPU32[(place >> 2) + 1]));
    }

    // The request into the module, each text whole, as UTF-8.
    function setRequest(projectIndex, fields) {
        for (const [name, text] of Object.entries(fields)) {
            const size = module.lengthBytesUTF8(text);
            const data = module._malloc(size + 1);
            module.stringToUTF8(text, data, size + 1);
            module.ccall('cadrimo_set_field', null, ['string', 'number', 'number'],
                [name, data, size]);
            module._free(data);
        }
        module._cadrimo_set_choice(projectIndex, decimalSeparator().charCodeAt(0));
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
            return showDialog('notice', text, written ? `Written to ${whereFilesGo()}: ${written}`
                : '');
        },
        // Gives '' or the text of the error that kept the file from the chosen folder.
        async fileWritten(path) {
            const name = fileNameOf(path);
            run.files += 1;
            files.written(name, run);
            if (!folder) {
                return '';
            }
            try {
                const handle = await folder.getFileHandle(name, { create: true });
                const writable = await handle.createWritable();
                await writable.write(module.FS.readFile(path));
                await writable.close();
                files.delivered(name);
                return '';
            } catch (error) {
                folderRefused = true;
                return error && error.name === 'NotAllowedError' ? 'File access denied'
                    : describeError(error);
            }
        },
    };

    async function copyText(text, done) {
        try {
            await navigator.clipboard.writeText(text);
            announce(done);
            return true;
        } catch (error) {
            announce(`Not copied: ${describeError(error)}`);
            return false;
        }
    }

    // Says it to a screen reader, again when it is the same text as before. Every message of
    // the page goes through here, so that a box or a run empties what is due or said.
    function announce(text) {
        quiet();
        dueAnnouncement = setTimeout(() => {
            dueAnnouncement = null;
            region().textContent = text;
        }, kAnnounceDelayMs);
    }

    function quiet() {
        clearTimeout(dueAnnouncement);
        dueAnnouncement = null;
        region().textContent = '';
    }

    // The live region, or a stand-in while the page below the window is not read yet.
    function region() {
        return $('announce') || {};
    }

    // Where this run's files went, as its boxes say it.
    function whereFilesGo() {
        return folder ? `${folder.name} and this page` : 'this page';
    }

    // What the run came to (the module's words, as the window's), or '' after bad input or an
    // error.
    function runSummary() {
        const text = module.ccall('cadrimo_run_summary', 'number', ['string'], [whereFilesGo()]);
        return textOf(text);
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
        // A click while a run waits for its notice would start a run inside the run: dropped, as
        // is one after a failed start. One before the module is there takes the fields as they
        // are and runs once it is.
        const state = document.body.dataset.state;
        if (state !== 'idle' && state !== 'loading') {
            return;
        }
        setState('running');
        const project = selectedIndex();
        const fields = currentFields();
        if (!ready) {
            ui.beginBusyCursor();
            const isReady = await moduleStarted;
            ui.endBusyCursor();
            if (!isReady) {
                return;
            }
        }
        try {
            quiet();
            clearInputMark();
            setRequest(project, fields);
            folderRefused = false;
            run = { number: run.number + 1, time: new Date(), files: 0, lastBox: '' };
            await module.ccall('cadrimo_run', null, [], [], { async: true });
            files.list(run.number);
            const error = textOf(module._cadrimo_last_error());
            if (error) {
                // As the window says it: which file did not get where.
                const file = textOf(module._cadrimo_last_error_file());
                const where = folderRefused ? folder.name : 'this page';
                await showDialog('error', error,
                    file ? `Not written to ${where}: ${fileNameOf(file)}` : '');
            }
            markInput(textOf(module._cadrimo_last_input()), run.lastBox);
            // Once the last box has closed and the focus is back, as the window says it.
            const summary = runSummary();
            if (summary) {
                announce(summary);
            }
        } finally {
            setState('idle');
        }
    }

    // The field a run's box was about, as the window does it: marked invalid for screen readers,
    // its description starting with what was wrong, and focused once the box has closed, until
    // it is edited or the next run starts.
    function markInput(control, problem) {
        if (!control) {
            return;
        }
        const field = $(control);
        field.setAttribute('aria-invalid', 'true');
        $('inputProblem').textContent = problem;
        field.setAttribute('aria-describedby', `inputProblem ${explanationOf(field)}`);
        field.addEventListener('input', () => unmark(field), { once: true });
        field.focus();
    }

    // The id of the field's own explanation.
    function explanationOf(field) {
        return field.getAttribute('aria-describedby').replace(/^inputProblem /, '');
    }

    function unmark(field) {
        field.removeAttribute('aria-invalid');
        field.setAttribute('aria-describedby', explanationOf(field));
    }

    function clearInputMark() {
        for (const { control } of requestFields) {
            unmark($(control));
        }
    }

    // Files not yet downloaded make the browser ask first, as leaving the page does.
    function btnCloseClick() {
        window.close();
        // Where the browser keeps the page open the user hears why nothing happened; where it
        // closes it, it does so within this time.
        setTimeout(() => {
            announce('The browser keeps this page open: close its tab to leave Cadrimo');
        }, kCloseGraceMs);
    }

    function currentFields() {
        return Object.fromEntries(requestFields.map(({ control }) => [control, $(control).value]));
    }

    async function copyLink() {
        const fragment = linkFragment(selectedIndex(), currentFields(), linkKeys);
        history.replaceState(null, '', `#${fragment}`);
        await copyText(location.href, 'Link copied');
    }

    // The inputs of the address's fragment, as if typed; nothing runs.
    function fillFromLink() {
        if (!location.hash) {
            return; // most pages open without one: nothing to read before the first focus
        }
        const { project, fields } = parseLinkFragment(location.hash, linkKeys);
        if (project !== undefined) {
            $('cmbSelect').value = project >= 0 && project < labels.length ? labels[project] : '';
            cmbSelectChange();
        }
        for (const [name, text] of Object.entries(fields)) {
            $(name).value = text;
        }
    }

    function askBeforeLeaving(event) {
        if (files.undelivered()) {
            event.preventDefault();
            event.returnValue = '';
        }
    }

    // The glue's hook for making the module's instance: from the module compiled early.
    function instantiateWasm(compiled) {
        return (imports, receiveInstance) => {
            compiled
                .then((wasm) => WebAssembly.instantiate(wasm, imports)
                    .then((instance) => receiveInstance(instance, wasm)))
                .catch((error) => fail(describeError(error)));
            return {}; // the exports come later, through receiveInstance
        };
    }

    // Once the browser has drawn the window: a frame's callback runs just before the frame, a
    // task queued from it after. A hidden page draws no frame.
    function afterTheWindowIsShown(then) {
        if (document.visibilityState === 'hidden') {
            setTimeout(then, 0);
        } else {
            requestAnimationFrame(() => setTimeout(then, 0));
        }
    }

    function describeError(error) {
        return String(error && error.message ? error.message : error);
    }

    // A script the page keeps as text (the module's glue, the zip writer), by its element's id:
    // compiled and run only when it is needed.
    function runKeptScript(id) {
        const code = document.createElement('script');
        code.textContent = $(id).textContent;
        document.head.append(code);
    }

    // After the whole page is read, and the window shown: the module's WebAssembly (wasm.js)
    // compiles meanwhile, the glue's start takes a while on the page's thread.
    async function start() {
        try {
            const compiled = compiledWasm;
            if (!compiled) {
                fail('it runs no WebAssembly');
                return;
            }
            runKeptScript('cadrimoGlue');
            module = await createCadrimo({
                ui,
                onAbort: (what) => fail(describeError(what)),
                instantiateWasm: instantiateWasm(compiled),
            });
            files = attachFileList({ fs: module.FS, dir: textOf(module._cadrimo_folder()),
                announce, copyText, runKeptScript });
        } catch (error) {
            fail(describeError(error));
            return;
        }
        if (document.body.dataset.state === 'failed') {
            return;
        }
        window.addEventListener('beforeunload', askBeforeLeaving);
        $('status').textContent = '';
        $('status').hidden = true;
        ready = true;
        // A Calculate pressed meanwhile keeps the state running until its run has ended.
        if (document.body.dataset.state === 'loading') {
            setState('idle');
        }
        performance.mark('cadrimo-ready');
        started(true);
    }

    // The module's glue may fail before its promise settles, or its script not run at all.
    window.addEventListener('error', (event) => fail(describeError(event.error || event.message)));
    window.addEventListener('unhandledrejection', (event) => fail(describeError(event.reason)));
    setTimeout(showLoading, kLoadingShownAfterMs);
    attachWindow();
    performance.mark('cadrimo-interactive');
    document.addEventListener('DOMContentLoaded', () => {
        attachPageButtons();
        afterTheWindowIsShown(start);
    });
})();
