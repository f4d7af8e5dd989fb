"""The window as a screen reader sees it over AT-SPI: every field named, the selector labelled by
its label, no "frame" below the window, and the boxes read out as alerts with their texts.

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


def skip(reason):
    print("SKIPPED:", reason)
    sys.exit(SKIPPED)


def accessibility_bus_starts():
    answer = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.a11y.Bus.GetAddress"], capture_output=True, text=True, timeout=20)
    return answer.returncode == 0


def wait_for(what, find, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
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


def check_alert(app, caption, shown):
    alert = wait_for("an alert", lambda: open_alert(app))
    assert alert.name == caption, "alert named %r, not %r" % (alert.name, caption)
    assert alert.description == shown, "alert reads %r, not %r" % (alert.description, shown)
    (ok,) = [b for b in by_role(alert, pyatspi.ROLE_PUSH_BUTTON) if b.name == "OK"]
    press(ok)
    wait_for("the alert to close", lambda: None if open_alert(app) else True)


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

        press(buttons["Calculate"])
        written = "Written to %s: iftable.inc, t1234led.inc, z4led.inc" % os.path.realpath(work)
        check_alert(app, "Cadrimo", LED_COMPLETED + "\n" + written)

        fields["Predivider ratio"].queryEditableText().setTextContents("2.5")
        press(buttons["Calculate"])
        check_alert(app, "Cadrimo error", "'2.5' is not a valid integer value")
    finally:
        window_process.terminate()
        window_process.wait(timeout=20)
    print("AT-SPI: names, labels, roles and alerts as expected")


if __name__ == "__main__":
    main()
