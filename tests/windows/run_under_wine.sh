#!/usr/bin/env bash
# Runs a Windows program under Debian's wine: run_under_wine.sh PROGRAM.exe ARGS...
# CTest's emulator for the cross build. The prefix is a temporary one made here and removed
# after (see wine_prefix.sh); the program runs as a copy in it, which the prefix's user may reach
# wherever the build is. The program's output goes through files, never a pipe of the
# caller's: wine's helpers (wineserver) inherit the descriptors and would keep a pipe open
# after the program ended.
set -uo pipefail
# shellcheck source=wine_prefix.sh
source "$(dirname "$0")/wine_prefix.sh"
start_prefix
program="$(copy_for_prefix "$1")" || exit 1
shift
mkdir "$work/output"
in_prefix "$wine" "$program" "$@" >"$work/output/out" 2>"$work/output/err"
status=$?
cat "$work/output/out"
cat "$work/output/err" >&2
exit "$status"
