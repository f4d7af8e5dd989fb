#!/usr/bin/env bash
# Runs a Windows program under Debian's wine: run_under_wine.sh PROGRAM.exe ARGS...
# CTest's emulator for the cross build, and the way the Windows tests start the program. The wine
# prefix is $WINEPREFIX where the caller made one, else a temporary one made here and removed
# after. The program's output goes through files, never a pipe of the caller's: wine's helpers
# (wineserver) inherit the descriptors and would keep a pipe open after the program ended.
# Exits 77 where wine is missing, so that CTest counts a skip; with CI set, a skip is a failure.
set -uo pipefail

# Debian's wine64 itself: the wine command in front of it warns on every start that wine32 is
# missing.
wine=/usr/lib/wine/wine64
if [ ! -x "$wine" ]; then
    echo "wine is not installed (scripts/windows installs it)" >&2
    [ -n "${CI:-}" ] && exit 1
    exit 77
fi
export WINEDEBUG=-all
# No Mono and no Gecko: the programs need neither, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="

# As root the program runs as nobody, so that a read-only file or folder is one to it too.
as_user=()
made_prefix=""
if [ -z "${WINEPREFIX:-}" ]; then
    made_prefix="$(mktemp -d)"
    export WINEPREFIX="$made_prefix/prefix" HOME="$made_prefix"
    if [ "$(id -u)" -eq 0 ]; then
        chown nobody:nogroup "$made_prefix"
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    "${as_user[@]}" "$wine" wineboot -i >"$made_prefix/boot.log" 2>&1 </dev/null
fi
output="$(mktemp -d)"
"${as_user[@]}" "$wine" "$@" >"$output/out" 2>"$output/err" </dev/null
status=$?
cat "$output/out"
cat "$output/err" >&2
rm -rf "$output"
if [ -n "$made_prefix" ]; then
    "${as_user[@]}" /usr/lib/wine/wineserver -k 2>/dev/null
    "${as_user[@]}" /usr/lib/wine/wineserver -w 2>/dev/null
    rm -rf "$made_prefix"
fi
exit "$status"
