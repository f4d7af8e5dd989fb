// The include files the page holds, as a folder holds them: listed after each run with the run
// that wrote each, shown as text and copied, zipped whole, cleared; and which of them have not
// left the page yet (downloaded, copied or written to the chosen folder).
'use strict';

// fs, dir: the module's file system and the folder the runs write into; announce(text) says a
// result; copyText(text, said) copies and gives whether it did; runKeptScript(id) runs a script
// the page keeps as text.
function attachFileList({ fs, dir, announce, copyText, runKeptScript }) {
    const $ = (id) => document.getElementById(id);
    const writers = new Map(); // file name to the run that wrote it: { number, time }
    const undelivered = new Set();
    let urls = [];
    let lastRun = 0;

    function heldNames() {
        try {
            return fs.readdir(dir).filter((name) => !name.startsWith('.')).sort();
        } catch {
            return []; // no run has written anything yet
        }
    }

    function heldFiles() {
        return heldNames().map((name) => ({ name, data: fs.readFile(`${dir}/${name}`) }));
    }

    // "run 2 at 10:31:05, the last run"
    function writerText(name) {
        const writer = writers.get(name);
        if (!writer) {
            return '';
        }
        const time = writer.time.toLocaleTimeString();
        const last = writer.number === lastRun ? ', the last run' : '';
        return `run ${writer.number} at ${time}${last}`;
    }

    function fileItem(name, url, at) {
        const link = document.createElement('a');
        link.href = url;
        link.download = name;
        link.textContent = name;
        link.addEventListener('click', () => undelivered.delete(name));
        const writer = document.createElement('span');
        writer.className = 'writer';
        writer.id = `writer${at}`;
        writer.textContent = writerText(name);
        // Read with the link, so that a file of an earlier run is told from the last one's.
        link.setAttribute('aria-describedby', writer.id);
        const show = document.createElement('button');
        show.type = 'button';
        show.textContent = 'Show';
        show.setAttribute('aria-label', `Show ${name}`);
        show.dataset.file = name;
        show.addEventListener('click', () => showFile(name));
        const item = document.createElement('li');
        if (writers.has(name) && writers.get(name).number === lastRun) {
            item.classList.add('last');
        }
        item.append(link, ' ', writer, ' ', show);
        return item;
    }

    function list(runNumber) {
        lastRun = runNumber;
        for (const url of urls) {
            URL.revokeObjectURL(url);
        }
        const files = heldFiles();
        urls = files.map(({ data }) => URL.createObjectURL(new Blob([data])));
        $('files').replaceChildren(...files.map(({ name }, i) => fileItem(name, urls[i], i)));
        $('downloadAll').disabled = files.length === 0;
        $('clearFiles').disabled = files.length === 0;
        if (!files.some(({ name }) => name === $('viewerName').textContent)) {
            $('viewer').hidden = true;
        }
    }

    const textOf = (name) => new TextDecoder().decode(fs.readFile(`${dir}/${name}`));

    // The file's text in the page; Copy takes it as it is, CR LF included.
    function showFile(name) {
        $('viewerName').textContent = name;
        $('viewerText').textContent = textOf(name);
        $('viewer').hidden = false;
        $('viewerText').focus();
    }

    async function copyShownFile() {
        const name = $('viewerName').textContent;
        if (await copyText(textOf(name), `${name} copied`)) {
            undelivered.delete(name);
        }
    }

    // The first button after `button` in its row that can take the focus.
    function nextButtonAfter(button) {
        const row = [...button.parentElement.querySelectorAll('button')];
        return row.slice(row.indexOf(button) + 1).find((b) => !b.disabled && !b.hidden);
    }

    // As deleting the files of the folder would. Clear files itself is then disabled: the focus
    // goes on to the next button, as Tab would take it.
    function clear() {
        for (const name of heldNames()) {
            fs.unlink(`${dir}/${name}`);
        }
        writers.clear();
        undelivered.clear();
        list(lastRun);
        nextButtonAfter($('clearFiles')).focus();
        announce('Files cleared');
    }

    // Hide gives the focus back to the Show button that opened the file.
    function hideFile() {
        $('viewer').hidden = true;
        const show = [...$('files').querySelectorAll('button')]
            .find((b) => b.dataset.file === $('viewerName').textContent);
        if (show) {
            show.focus();
        }
    }

    // fflate's zip writer, kept as text in the page: its tables are built at the first
    // "Download all", not at every start.
    function zipWriter() {
        if (typeof fflate === 'undefined') {
            runKeptScript('cadrimoZip');
        }
        return fflate;
    }

    function downloadAll() {
        const files = {};
        for (const { name, data } of heldFiles()) {
            files[name] = data;
        }
        const blob = new Blob([zipWriter().zipSync(files, { level: 9 })], { type: 'application/zip' });
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = 'include-files.zip';
        link.click();
        undelivered.clear();
        setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }

    $('downloadAll').addEventListener('click', downloadAll);
    $('clearFiles').addEventListener('click', clear);
    $('viewerCopy').addEventListener('click', copyShownFile);
    $('viewerClose').addEventListener('click', hideFile);

    return {
        list,
        // run: { number, time } of the run that wrote the file.
        written(name, run) {
            writers.set(name, { number: run.number, time: run.time });
            undelivered.add(name);
        },
        // The file is also in the chosen folder.
        delivered(name) {
            undelivered.delete(name);
        },
        undelivered: () => heldNames().some((name) => undelivered.has(name)),
    };
}
