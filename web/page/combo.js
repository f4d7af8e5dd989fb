// The project selector: an editable field with a list of every project behind it (the ARIA 1.2
// combobox with a list popup), opened by Alt+Down, its button or a click into the field; Up and
// Down in the closed field step to the project before or after, as the window's do. Opening it
// lists all projects whatever the field holds; typing narrows the list to the labels that start
// with the text, as the window's inline completion matches them, and highlights the first;
// Enter takes the highlighted entry. Up and Down in the open list move the highlight alone, so
// that a screen reader hears one option a key.
'use strict';

// The entry whose label the text is (as the window matches it: whole, in any case), or -1.
function labelIndex(labels, text) {
    const wanted = text.toLowerCase();
    return labels.findIndex((label) => label.toLowerCase() === wanted);
}

// input, button, list: the elements; labels: the entries; changed(): the text has changed;
// stepped(label): Up or Down in the closed field took that entry.
function attachComboBox({ input, button, list, labels, changed, stepped }) {
    let shown = []; // indices of the listed labels
    let active = -1; // index into shown, -1 for none

    input.setAttribute('role', 'combobox');
    input.setAttribute('aria-autocomplete', 'list');
    input.setAttribute('aria-controls', list.id);
    input.setAttribute('aria-expanded', 'false');
    button.setAttribute('aria-controls', list.id);
    button.setAttribute('aria-expanded', 'false');
    list.setAttribute('role', 'listbox');
    list.hidden = true;

    const optionId = (index) => `${list.id}Option${index}`;
    const isOpen = () => !list.hidden;

    function render() {
        list.replaceChildren(...shown.map((index, at) => {
            const option = document.createElement('li');
            option.id = optionId(index);
            option.setAttribute('role', 'option');
            option.setAttribute('aria-selected', String(at === active));
            option.textContent = labels[index];
            return option;
        }));
        highlight(active);
    }

    // Moves the highlight to shown[at] (-1: none), touching only the two options it concerns.
    function highlight(at) {
        if (active >= 0 && active !== at) {
            list.children[active].setAttribute('aria-selected', 'false');
        }
        active = at;
        if (active >= 0) {
            list.children[active].setAttribute('aria-selected', 'true');
            input.setAttribute('aria-activedescendant', optionId(shown[active]));
            list.children[active].scrollIntoView({ block: 'nearest' });
        } else {
            input.removeAttribute('aria-activedescendant');
        }
    }

    function open(indices, highlighted) {
        shown = indices;
        active = highlighted;
        list.hidden = shown.length === 0;
        input.setAttribute('aria-expanded', String(isOpen()));
        button.setAttribute('aria-expanded', String(isOpen()));
        render();
    }

    function close() {
        open([], -1);
    }

    // Every entry, the one the field names highlighted (or the first).
    function openAll() {
        open(labels.map((_, i) => i), Math.max(labelIndex(labels, input.value), 0));
    }

    function pick(index) {
        input.value = labels[index];
        close();
        changed();
    }

    function narrow() {
        const text = input.value.toLowerCase();
        const matches = labels.map((_, i) => i)
            .filter((i) => labels[i].toLowerCase().startsWith(text));
        open(matches, matches.length ? 0 : -1);
    }

    input.addEventListener('input', () => {
        // A text set by a script while the field is elsewhere opens nothing.
        if (document.activeElement === input) {
            narrow();
        }
        changed();
    });
    // The closed field: the project before or after the one it names (from none, Down takes
    // the first); nothing past either end.
    function stepProject(by) {
        const index = labelIndex(labels, input.value);
        const next = index < 0 ? (by > 0 ? 0 : -1) : index + by;
        if (next >= 0 && next < labels.length && next !== index) {
            input.value = labels[next];
            input.select(); // as the window's field
            changed();
            // A screen reader says nothing of a text a script set.
            stepped(labels[next]);
        }
    }

    function step(by) {
        if (!isOpen()) {
            stepProject(by);
        } else if (shown.length) {
            highlight(Math.min(Math.max(active + by, 0), shown.length - 1));
        }
    }

    input.addEventListener('keydown', (event) => {
        switch (event.key) {
        case 'ArrowDown':
            if (event.altKey) {
                openAll();
            } else {
                step(1);
            }
            break;
        case 'ArrowUp':
            if (event.altKey) {
                close();
            } else {
                step(-1);
            }
            break;
        case 'Enter':
            if (!isOpen()) {
                return;
            }
            if (active >= 0) {
                pick(shown[active]);
            } else {
                close();
            }
            break;
        case 'Escape':
            if (!isOpen()) {
                return;
            }
            close();
            break;
        default:
            return;
        }
        event.preventDefault();
    });
    input.addEventListener('blur', close);
    // A click into the field opens the list too (the combobox pattern allows it); a click into
    // the open list's field leaves it open, so that the caret can be set. The pointer's press,
    // not the click: an access key clicks the field as it focuses it, and should only focus it.
    input.addEventListener('pointerdown', (event) => {
        if (event.button === 0 && !isOpen()) {
            openAll();
        }
    });
    // Clicks on the button and the list keep the focus in the field.
    for (const element of [button, list]) {
        element.addEventListener('mousedown', (event) => event.preventDefault());
    }
    button.addEventListener('click', () => {
        input.focus();
        if (isOpen()) {
            close();
        } else {
            openAll();
        }
    });
    list.addEventListener('click', (event) => {
        const option = event.target.closest('[role="option"]');
        if (option) {
            pick(shown[[...list.children].indexOf(option)]);
        }
    });
}
