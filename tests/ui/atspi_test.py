"""The window as a screen reader sees it over AT-SPI: every field named, the selector labelled by
its label, no "frame" below the window, every field's text, caret and attribute run whole, the
boxes read out as alerts with their texts, each run's results in a notification (both bands of a
two-band run), Tab into a field reported before its selection and into the selector without
one, the folder dialog under a window manager (its "Look in" list named, the window's keyboard
back after it, the folder said), and Ctrl+Q.

Run on a display with a session bus: atspi_test.py CADRIMO WORK_DIR. Exits 77 (skipped) where
the accessibility bus cannot start."""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

SKIPPED = 77

FIELD_NAMES = {
    "Xtal [MHz]", "IF [MHz]", "VHF Observed", "VHF Expected", "UHF Observed", "UHF Expected",
    "Predivider ratio", "T1", "T2", "T3", "T4", "Z",
}
LED_COMPLETED = ("Calculation was completed, include files were created...\n" + " " * 12 +
                 "Now you can start compilation.")
VHF_UHF_64 = "VHF_UHF/64  : 25 000 * Fx =   T*[7*(36 + 3*T1) + 6 + 3*T2) + 12 + 3*T3 + Z"
HF_COMPLETED = ("Calculation for HF was completed, include files were created...\n" + " " * 12 +
                "Now it will start UHF calculation.")
UHF_COMPLETED = ("Calculation for UHF was completed, include files are created...\n" + " " * 14 +
                 "You can start the compillation.")
ALL_LCD = "All LCD     : 25 000 * Fx =  T3*[T2*(4 + 9*T1) + 4]+  5 + 9*T4 + Z"
INPUTS = {"Xtal [MHz]": "10", "IF [MHz]": "10", "VHF Observed": "1000000",
          "VHF Expected": "1000000", "UHF Observed": "1000000", "UHF Expected": "1000000",
          "Predivider ratio": "1"}
NO_RESULTS = {"T1": "", "T2": "", "T3": "", "T4": "", "Z": ""}
CONTROL_L = 37  # the key code of the left Control key on the X server's default keyboard
ALT_L = 64  # the key codes of the left Alt and Shift keys
SHIFT_L = 50
RETURN = 0xFF0D  # the key symbols of Return, Tab and Escape
TAB = 0xFF09
ESCAPE = 0xFF1B
FOLDER_DIALOG = "Choose the folder for the include files"


def skip(reason):
    print("SKIPPED:", reason)
    sys.exit(SKIPPED)


def accessibility_bus_starts():
    answer = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.a11y.Bus.GetAddress"], capture_output=True, text=True, timeout=20)
    return answer.returncode == 0


def dispatch_events(seconds=0.0):
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.05)


def wait_for(what, find, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        dispatch_events()
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    raise AssertionError("not found within %d s: %s" % (seconds, what))


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "cadrimo":
            return app
    return None


def by_role(root, role):
    return [node for node in descendants(root) if node.getRole() == role]


def labels_of(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def press(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press"))


def is_alert(node):
    # A box that has just closed may still be listed, but can no longer be read: it is gone.
    try:
        return node is not None and node.getRole() == pyatspi.ROLE_ALERT
    except GLib.GError:
        return False


def open_alert(app):
    alerts = [node for node in app if is_alert(node)]
    return alerts[0] if alerts else None


class Notifications:
    """The texts of the notifications the application shows, as screen readers get them: from
    the event that says a notification is showing."""

    def __init__(self):
        self.texts = []
        self.checked = 0
        pyatspi.Registry.registerEventListener(self.heard, "object:state-changed:showing")

    def heard(self, event):
        if event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
            self.texts.append(event.source.name)

    def unchecked(self):
        return self.texts[self.checked:]

    def expect(self, text):
        wait_for("the notification %r" % text, lambda: True if self.unchecked() else None)
        assert self.unchecked() == [text], "notified %r" % self.unchecked()
        self.checked = len(self.texts)


def check_alert(app, caption, shown, notifications):
    alert = wait_for("an alert", lambda: open_alert(app))
    assert alert.name == caption, "alert named %r, not %r" % (alert.name, caption)
    assert alert.description == shown, "alert reads %r, not %r" % (alert.description, shown)
    # Nothing is said beside a box: it would cut the box short.
    assert not notifications.unchecked(), "notified %r beside a box" % notifications.unchecked()
    (ok,) = [b for b in by_role(alert, pyatspi.ROLE_PUSH_BUTTON) if b.name == "OK"]
    press(ok)
    wait_for("the alert to close", lambda: None if is_open(app, shown) else True)


def is_open(app, shown):
    """The box that reads `shown` is still open: the run's next box may follow it at once."""
    alert = open_alert(app)
    return alert is not None and alert.description == shown


def check_field_texts(fields, texts):
    """Each field's text whole, its caret at its end, and its attributes one run over the whole
    text, at its first and its last character: screen readers build the line from the runs."""
    for name, expected in texts.items():
        text = fields[name].queryText()
        assert text.getText(0, -1) == expected, "%s reads %r" % (name, text.getText(0, -1))
        assert text.caretOffset == len(expected), "%s: caret at %d" % (name, text.caretOffset)
        for offset in {0, max(len(expected) - 1, 0)}:
            run = tuple(text.getAttributeRun(offset, True)[1:])
            assert run == (0, len(expected)), "%s: run at %d is %r" % (name, offset, run)


def press_with(modifier, key):
    registry = pyatspi.Registry
    registry.generateKeyboardEvent(modifier, None, pyatspi.KEY_PRESS)
    registry.generateKeyboardEvent(ord(key), None, pyatspi.KEY_SYM)
    registry.generateKeyboardEvent(modifier, None, pyatspi.KEY_RELEASE)


def press_shift_tab():
    registry = pyatspi.Registry
    registry.generateKeyboardEvent(SHIFT_L, None, pyatspi.KEY_PRESS)
    registry.generateKeyboardEvent(TAB, None, pyatspi.KEY_SYM)
    registry.generateKeyboardEvent(SHIFT_L, None, pyatspi.KEY_RELEASE)


def press_ctrl(key):
    press_with(CONTROL_L, key)


def press_alt(key):
    press_with(ALT_L, key)


def state_of(node):
    try:
        return node.getState()
    except GLib.GError:
        return None


def has_state(node, state):
    states = state_of(node)
    return states is not None and states.contains(state)


def windows_of(app):
    return [w for w in app if w is not None and has_state(w, pyatspi.STATE_SHOWING)]


class FocusEvents:
    """The focus events of one control and the text selection events of its text, in the order
    they come."""

    def __init__(self, control, text):
        self.control, self.text = control, text
        self.seen = []
        self.listeners = {"object:state-changed:focused": self.focused,
                          "object:text-selection-changed": self.selection}
        for listener, kind in self.listeners.items():
            pyatspi.Registry.registerEventListener(kind, listener)

    def focused(self, event):
        if event.detail1 and self.control(event.source):
            self.seen.append("focus")

    def selection(self, event):
        if self.text(event.source):
            self.seen.append("selection")

    def close(self):
        for listener, kind in self.listeners.items():
            pyatspi.Registry.deregisterEventListener(kind, listener)


def named(name):
    return lambda node: node.name == name


def is_selector(node):
    return node.getRole() == pyatspi.ROLE_COMBO_BOX


def is_selector_text(node):
    return node.getRole() == pyatspi.ROLE_TEXT and is_selector(node.parent)


def check_tab_into_field(fields):
    """Tab from the selector into VHF Expected: the focus comes first, its text selected after
    it; a selection before the focus, Orca reads as a change of its own, then the text again."""
    press_alt("p")
    events = FocusEvents(named("VHF Expected"), named("VHF Expected"))
    try:
        pyatspi.Registry.generateKeyboardEvent(TAB, None, pyatspi.KEY_SYM)
        wait_for("VHF Expected focused and selected",
                 lambda: True if len(events.seen) >= 2 else None)
        dispatch_events(seconds=0.5)
        assert events.seen == ["focus", "selection"], "VHF Expected: %r" % events.seen
        text = fields["VHF Expected"].queryText()
        assert text.getSelection(0) == (0, text.characterCount), "VHF Expected not selected"
    finally:
        events.close()


def check_tab_into_selector(window, selector_text, fields):
    """Tab from Close into the selector: its focus alone is told, which Orca reads with the
    selector's text; a selection told of in its text, Orca reads as the text once more. The text
    is selected all the same, so that what is typed replaces it and picks the entry."""
    press_alt("p")
    press_shift_tab()
    close = next(n for n in by_role(window, pyatspi.ROLE_PUSH_BUTTON) if n.name == "Close")
    wait_for("Close focused", lambda: True if has_state(close, pyatspi.STATE_FOCUSED) else None)
    events = FocusEvents(is_selector, is_selector_text)
    try:
        pyatspi.Registry.generateKeyboardEvent(TAB, None, pyatspi.KEY_SYM)
        wait_for("the selector focused", lambda: True if events.seen else None)
        dispatch_events(seconds=1)
        assert events.seen == ["focus"], "the selector: %r" % events.seen
    finally:
        events.close()
    text = selector_text.queryText()
    assert text.getSelection(0) == (0, text.characterCount), "the selector's text not selected"
    pyatspi.Registry.generateKeyboardEvent(0, "VHF_UHF/6", pyatspi.KEY_STRING)
    wait_for("the predivider of VHF_UHF/64", lambda: True if fields[
        "Predivider ratio"].queryText().getText(0, -1) == "64" else None)


def focused_in(window):
    return next((n for n in descendants(window) if has_state(n, pyatspi.STATE_FOCUSED)), None)


def open_folder_dialog(app):
    press_ctrl("o")
    return wait_for("the folder dialog", lambda: next(
        (w for w in windows_of(app) if w.name == FOLDER_DIALOG), None))


def check_keyboard_back(app, window, control):
    wait_for("the dialog to close", lambda: None if any(
        w.name == FOLDER_DIALOG for w in windows_of(app)) else True)
    wait_for("the window active", lambda: True if has_state(
        window, pyatspi.STATE_ACTIVE) else None)
    focused = wait_for("a control with the focus", lambda: focused_in(window))
    assert focused.name == control, "the focus on %r, not %r" % (focused.name, control)


def check_folder_dialog(app, window, folder, notifications):
    """Ctrl+O, Escape; Ctrl+O, the folder typed, Enter while its completion list is open: each
    time the window is active again with the focus where it was, and the folder chosen is
    said."""
    control = focused_in(window).name
    open_folder_dialog(app)
    pyatspi.Registry.generateKeyboardEvent(ESCAPE, None, pyatspi.KEY_SYM)
    check_keyboard_back(app, window, control)

    dialog = open_folder_dialog(app)
    labels = [labels_of(n) for n in by_role(dialog, pyatspi.ROLE_COMBO_BOX)]
    assert ["Look in:"] in labels, "the dialog's lists are labelled %r" % labels
    pyatspi.Registry.generateKeyboardEvent(0, folder, pyatspi.KEY_STRING)
    # The completion list opens as the folder's entries are read; Qt leaves such popups out of
    # the accessibility tree, so it is given the time it takes rather than found.
    dispatch_events(seconds=2)
    pyatspi.Registry.generateKeyboardEvent(RETURN, None, pyatspi.KEY_SYM)
    check_keyboard_back(app, window, control)
    notifications.expect("Folder: " + folder)


def main():
    program, work = sys.argv[1], sys.argv[2]
    if not accessibility_bus_starts():
        skip("the AT-SPI bus (at-spi2-core) does not start")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               LC_ALL="C.UTF-8")
    window_process = subprocess.Popen([program], cwd=work, env=env)
    try:
        app = wait_for("the application on the AT-SPI bus", application)
        window = wait_for("the window", lambda: next(
            (w for w in app if w is not None and w.name == "Cadrimo for LED and LCD Projects"),
            None))

        frames = [n for n in descendants(window) if n.getRole() == pyatspi.ROLE_FRAME]
        assert not frames, "frames below the window: %r" % [f.name for f in frames]

        fields = {n.name: n for n in by_role(window, pyatspi.ROLE_TEXT) if n.name}
        assert set(fields) == FIELD_NAMES, "fields named %r" % sorted(fields)
        for name, field in fields.items():
            assert field.description, "field %s has no explanation" % name
        buttons = {n.name: n for n in by_role(window, pyatspi.ROLE_PUSH_BUTTON)}
        assert set(buttons) == {"Calculate", "Close"}, "buttons named %r" % sorted(buttons)
        (selector,) = by_role(window, pyatspi.ROLE_COMBO_BOX)
        assert labels_of(selector) == ["Project / timing formula:"], labels_of(selector)

        (selector_text,) = by_role(selector, pyatspi.ROLE_TEXT)
        check_field_texts(fields, dict(INPUTS, **NO_RESULTS))

        # An LED result: its notice, and once that is closed, the results.
        notifications = Notifications()
        press(buttons["Calculate"])
        written = "Written to %s: iftable.inc, t1234led.inc, z4led.inc" % os.path.realpath(work)
        check_alert(app, "Cadrimo", LED_COMPLETED + "\n" + written, notifications)
        notifications.expect("T1=161 T2=175 T3=49 Z=1, 3 files written to %s"
                             % os.path.realpath(work))
        check_field_texts(fields, {"T1": "161", "T2": "175", "T3": "49", "T4": "", "Z": "1"})

        # Two bands: a notice each, then one notification that names both.
        selector_text.queryEditableText().setTextContents(VHF_UHF_64)
        press(buttons["Calculate"])
        check_alert(app, "Cadrimo", HF_COMPLETED + "\n" + written, notifications)
        check_alert(app, "Cadrimo", UHF_COMPLETED + "\n" + written + ", t123uled.inc",
                    notifications)
        notifications.expect("VHF: T1=161 T2=175 T3=49 Z=1; UHF: T1=31 T2=141 T3=49 Z=1, "
                             "4 files written to %s" % os.path.realpath(work))

        # An LCD result shows no box: the notification alone tells it.
        selector_text.queryEditableText().setTextContents(ALL_LCD)
        press(buttons["Calculate"])
        notifications.expect("T1=11 T2=10 T3=240 T4=203 Z=8, 3 files written to %s"
                             % os.path.realpath(work))
        assert open_alert(app) is None, "a box after an LCD result"
        check_field_texts(fields, dict(INPUTS, T1="11", T2="10", T3="240", T4="203", Z="8"))

        # The error box says it all: no notification follows it, in the time one would come.
        fields["Predivider ratio"].queryEditableText().setTextContents("2.5")
        press(buttons["Calculate"])
        check_alert(app, "Cadrimo error", "'2.5' is not a valid integer value", notifications)
        dispatch_events(seconds=1)
        assert not notifications.unchecked(), "an error notified %r" % notifications.unchecked()

        check_tab_into_field(fields)
        check_tab_into_selector(window, selector_text, fields)

        folder = os.path.join(os.path.realpath(work), "chosen", "fold1")
        os.makedirs(folder)
        os.makedirs(os.path.join(os.path.dirname(folder), "fold2"))
        check_folder_dialog(app, window, folder, notifications)

        press_ctrl("q")
        assert window_process.wait(timeout=20) == 0, "Ctrl+Q did not end the program"
    finally:
        if window_process.poll() is None:
            window_process.terminate()
        window_process.wait(timeout=20)
    print("AT-SPI: names, labels, roles, texts, alerts, notifications, the folder dialog and Ctrl+Q"
          " as expected")


if __name__ == "__main__":
    main()
