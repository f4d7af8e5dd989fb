#!/usr/bin/env bash
# The Win32 window as a user drives it, under wine on a virtual display of its own: xdotool picks
# the second project (two bands), types Xtal and IF, presses Alt+C and Enter on the notice, and closes the
# window with Ctrl+Q; the folder must then hold what the Linux cadrimo-calc writes for the same
# inputs, byte for byte.
#   window_end_to_end.sh LINUX_CALC WINDOW_EXE [SCREENSHOT.png]
# A screenshot, when named, is of the window once it is filled in (ImageMagick's import, which
# scripts/screenshot installs). Exits 77 (a skip) where wine,
# Xvfb or xdotool is missing, 1 in CI.
set -uo pipefail

linux_calc="$(realpath "$1")"
window_exe="$(realpath "$2")"
screenshot="${3:+$(realpath -m "$3")}"

# shellcheck source=wine_prefix.sh
source "$(dirname "$0")/wine_prefix.sh"
require_wine
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed (scripts/windows installs it)" >&2
        [ -n "${CI:-}" ] && exit 1
        exit 77
    fi
done

work="$(mktemp -d)"
xvfb=""
window_pid=""
finish() {
    [ -z "$window_pid" ] || kill "$window_pid" 2>/dev/null
    end_prefix
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT
make_prefix "$work"
window_exe="$(copy_for_prefix "$window_exe")" || exit 1

# A display number the server picks itself (-displayfd): parallel tests never share one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

mkdir "$work/window" "$work/linux"
[ "$(id -u)" -ne 0 ] || chown nobody:nogroup "$work/window"
in_prefix env DISPLAY="$DISPLAY" "$wine" "$window_exe" "Z:${work//\//\\}\\window" \
    >"$work/window.out" 2>"$work/window.err" &
window_pid=$!

# The first window of that title, once it is mapped.
wait_for_window() {
    local found
    for _ in $(seq 150); do
        found="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)"
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.2
    done
    echo "no window \"$1\" appeared" >&2
    return 1
}

# Keys and text into a window: with no window manager, focus is given, not asked for.
keys() {
    local window="$1"
    shift
    xdotool windowfocus --sync "$window" && xdotool key --delay 50 "$@"
}
type_text() {
    xdotool windowfocus --sync "$1" && xdotool type --delay 50 "$2"
}

form="$(wait_for_window '^Cadrimo for LED and LCD Projects$')" || exit 1
sleep 1 # the controls take the first focus once the window is shown
# A mnemonic selects an edit's whole text, so typing replaces it.
keys "$form" alt+p Down || exit 1
keys "$form" alt+x && type_text "$form" 8 || exit 1
keys "$form" alt+i && type_text "$form" 10.7 || exit 1
sleep 0.5
[ -z "$screenshot" ] || import -window "$form" -strip "$screenshot" || exit 1
keys "$form" alt+c || exit 1
# Each notice of the run ("Cadrimo"; the two-band project may give one per band) is closed
# with Enter, until the run's last one.
wait_for_window '^Cadrimo$' >/dev/null || exit 1
for _ in $(seq 10); do
    notice="$(xdotool search --onlyvisible --name '^Cadrimo$' 2>/dev/null | head -n 1)"
    if [ -z "$notice" ]; then
        sleep 0.5 # the next one may be on its way
        notice="$(xdotool search --onlyvisible --name '^Cadrimo$' 2>/dev/null | head -n 1)"
        [ -n "$notice" ] || break
    fi
    keys "$notice" Return || exit 1
    sleep 0.3
done
keys "$form" ctrl+q || exit 1
for _ in $(seq 100); do
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.2
done
if kill -0 "$window_pid" 2>/dev/null; then
    echo "the window did not close on Ctrl+Q" >&2
    exit 1
fi
window_pid=""

"$linux_calc" --project 1 --xtal 8 --if 10.7 -C "$work/linux" >"$work/linux.out" 2>&1 || {
    echo "cadrimo-calc failed:" >&2
    cat "$work/linux.out" >&2
    exit 1
}
if ! diff -r "$work/linux" "$work/window"; then
    echo "the window's files differ from cadrimo-calc's" >&2
    cat "$work/window.err" >&2
    exit 1
fi
if [ -z "$(ls -A "$work/window")" ]; then
    echo "the window wrote nothing" >&2
    exit 1
fi
echo "the window wrote what cadrimo-calc writes: $(ls "$work/window" | tr '\n' ' ')"
