#!/usr/bin/env bash
# What cadrimo-calc.exe does under wine apart from Linux's. While another program
# (file_holder.exe) holds t1234led.inc, the second file of the default run: the run waits, says
# so, gives up with "in use by another program" and names the file it did write; the same run
# succeeds where the holder lets go within the wait; neither leaves a temporary; a dry run and
# --json report the held file. A quote in -C's folder, as cmd leaves it after a trailing
# backslash, is a usage error that says so.
#   calc_exe_test.sh CADRIMO-CALC.exe FILE_HOLDER.exe
# Exits 77 (a skip) where wine is missing, 1 in CI.
set -uo pipefail

calc="$(realpath "$1")"
holder="$(realpath "$2")"
# shellcheck source=wine_prefix.sh
source "$(dirname "$0")/wine_prefix.sh"
start_prefix
calc="$(copy_for_prefix "$calc")" || exit 1
holder="$(copy_for_prefix "$holder")" || exit 1

# shellcheck source=expectations.sh
source "$(dirname "$0")/expectations.sh"

# A folder with old files, t1234led.inc held for MILLISECONDS from when this returns.
hold() {
    rm -rf "$work/out" "$work/ready"
    mkdir "$work/out"
    printf 'old\r\n' >"$work/out/iftable.inc"
    printf 'old\r\n' >"$work/out/t1234led.inc"
    [ "${#prefix_user[@]}" -eq 0 ] || chown -R nobody:nogroup "$work/out"
    in_prefix "$wine" "$holder" 'out\t1234led.inc' "$1" ready &
    holding=$!
    for _ in $(seq 600); do
        [ -e "$work/ready" ] && return 0
        sleep 0.05
    done
    echo "file_holder.exe did not start" >&2
    exit 1
}

# Runs cadrimo-calc.exe with ARGS in the work folder: status, out, err.
calc() {
    in_prefix "$wine" "$calc" "$@" >"$work/stdout.txt" 2>"$work/stderr.txt"
    status=$?
    tr -d '\r' <"$work/stderr.txt" >"$work/err"
    tr -d '\r' <"$work/stdout.txt" >"$work/json"
}
says() { grep -qF -- "$1" "$work/$2"; }
# Whether the folder holds the files NAMES... and nothing else.
only_the_files() { [ "$(ls -A "$work/out" | tr '\n' ' ')" = "$* " ]; }

hold 20000
calc -C out
expect "held: exit 2 (it exited $status)" test "$status" -eq 2
expect "held: the wait is said" says "waiting for out\\t1234led.inc, which another program holds (up to 2 s)" err
expect "held: in use by another program" says "error: out\\t1234led.inc: in use by another program" err
expect "held: the file written before is named" says "written before the error: iftable.inc" err
expect "held: iftable.inc replaced" test "$(cat "$work/out/iftable.inc")" != $'old\r'
expect "held: t1234led.inc as it was" test "$(cat "$work/out/t1234led.inc")" = $'old\r'
expect "held: no temporary left ($(ls -A "$work/out" | tr '\n' ' '))" \
    only_the_files iftable.inc t1234led.inc

calc -C out --dry-run
expect "held, dry run: exit 2 (it exited $status)" test "$status" -eq 2
expect "held, dry run: in use by another program" says "out\\t1234led.inc: in use by another program" err
calc -C out --json
expect "held, JSON: the file's state and error" python3 -c '
import json, sys
files = {f["name"]: f for f in json.load(open(sys.argv[1]))["files"]}
assert files["iftable.inc"]["state"] == "written", files
assert files["t1234led.inc"]["state"] == "failed", files
assert files["t1234led.inc"]["error"] == "in use by another program", files
' "$work/json"
in_prefix "$wineserver" -k 2>/dev/null
wait "$holding"

hold 600
calc -C out
wait "$holding"
expect "let go within the wait: exit 0 (it exited $status; $(cat "$work/err"))" test "$status" -eq 0
expect "let go within the wait: the wait is said" says "which another program holds" err
expect "let go within the wait: t1234led.inc replaced" test "$(cat "$work/out/t1234led.inc")" != $'old\r'
expect "let go within the wait: no temporary left ($(ls -A "$work/out" | tr '\n' ' '))" \
    only_the_files iftable.inc t1234led.inc z4led.inc

# cmd's "%~dp0" ends in a backslash, which makes the closing quote part of the argument.
calc -C 'out" --xtal 4'
expect "a quote in -C: exit 64 (it exited $status)" test "$status" -eq 64
expect "a quote in -C: the trailing backslash explained ($(cat "$work/err"))" \
    says 'a backslash before the closing quote, as in "%~dp0", keeps the quote' err

expectations_met
