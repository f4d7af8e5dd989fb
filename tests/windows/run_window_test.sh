#!/usr/bin/env bash
# Runs the window's test program under wine on a virtual display of its own (Xvfb; wine's null
# graphics driver refuses this window's creation with error 1400): run_window_test.sh
# PROGRAM.exe ARGS... Otherwise as run_under_wine.sh. CADRIMO_WINDOW_CASES and CADRIMO_FILE_HOLDER,
# Linux paths, reach the program as copies in the prefix, by their Windows paths.
set -uo pipefail
# shellcheck source=wine_prefix.sh
source "$(dirname "$0")/wine_prefix.sh"
start_prefix
program="$(copy_for_prefix "$1")" || exit 1
shift
if [ -n "${CADRIMO_WINDOW_CASES:-}" ]; then
    cases="$(copy_for_prefix "$CADRIMO_WINDOW_CASES")" || exit 1
    # Wine's drive Z: is the root of the Linux file system.
    export CADRIMO_WINDOW_CASES="Z:${cases//\//\\}"
fi
if [ -n "${CADRIMO_FILE_HOLDER:-}" ]; then
    holder="$(copy_for_prefix "$CADRIMO_FILE_HOLDER")" || exit 1
    export CADRIMO_FILE_HOLDER="Z:${holder//\//\\}"
fi
mkdir "$work/output"
in_prefix xvfb-run -a -s "-screen 0 1024x768x24" "$wine" "$program" "$@" >"$work/output/out" 2>"$work/output/err"
status=$?
cat "$work/output/out"
cat "$work/output/err" >&2
exit "$status"
