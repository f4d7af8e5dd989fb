#!/usr/bin/env bash
# Runs atspi_test.py on a virtual display with its own session bus: atspi_test.sh CADRIMO.
# Exits 77 (skipped), saying why, where something it needs is missing.
set -euo pipefail
skip() {
    echo "SKIPPED: $*"
    exit 77
}
command -v Xvfb >/dev/null || skip "Xvfb (xvfb) is not installed"
command -v dbus-run-session >/dev/null || skip "dbus-run-session (dbus-daemon) is not installed"
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "the AT-SPI bus (at-spi2-core) is not installed"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"
command -v openbox >/dev/null || skip "openbox is not installed"

work="$(mktemp -d)"
xvfb=""
manager=""
finish() {
    if [ -n "$manager" ]; then
        kill "$manager" 2>/dev/null || true
        wait "$manager" 2>/dev/null || true
    fi
    # The server is waited for: one that is still going away may remove the socket of the
    # next server given its display number.
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap finish EXIT
mkdir -m 700 "$work/runtime" "$work/folder"

# Xvfb takes a free display number itself and writes it once it accepts clients, which no
# choice made before its start can race with. -noreset: the accessibility bus's launcher
# connects only to note the bus on the display, and when it leaves as the last client the
# server would reset and hang up on the window connecting in that moment.
: >"$work/display"
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do
    grep -q '^[0-9][0-9]*$' "$work/display" && break
    if ! kill -0 "$xvfb" 2>/dev/null; then
        cat "$work/xvfb.log" >&2
        echo "Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.1
done
grep -q '^[0-9][0-9]*$' "$work/display" || {
    echo "Xvfb gave no display within 20 s" >&2
    exit 1
}

# Under the sanitizers, the window ends on Ctrl+Q with key events Qt never frees: those leaks are
# told apart by their whole stacks, which the fast unwinder does not give through Qt.
export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
LSAN_OPTIONS="suppressions=$(realpath "$(dirname "$0")")/atspi_leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS
# A window manager, as on a desktop: it decides which window is active once a dialog closes.
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
openbox --sm-disable --config-file /dev/null >"$work/openbox.log" 2>&1 &
manager=$!
XDG_RUNTIME_DIR="$work/runtime" \
    dbus-run-session -- /usr/bin/python3 "$(dirname "$0")/atspi_test.py" "$(realpath "$1")" "$work/folder"
