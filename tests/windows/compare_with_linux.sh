#!/usr/bin/env bash
# Runs the Linux and the Windows cadrimo-calc (under wine) on one table of cases and compares
# what each gave: exit status, standard output and error (the Windows form of a path's separator
# aside), and every file of the folder, byte for byte.
#   compare_with_linux.sh LINUX_CALC WINDOWS_CALC
# As root it runs both as nobody, so that a read-only file is read-only to both: each as a copy in
# the prefix's folder, which nobody may reach wherever the build is. Exits 77 (a skip) where wine
# is missing, 1 in CI.
set -uo pipefail

linux_calc="$(realpath "$1")"
windows_calc="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"

# shellcheck source=wine_prefix.sh
source "$here/wine_prefix.sh"
start_prefix
linux_calc="$(copy_for_prefix "$linux_calc")" || exit 1
windows_calc="$(copy_for_prefix "$windows_calc")" || exit 1
locale=C.UTF-8
# Wine takes the Windows user's locale from LC_ALL too.
run() { in_prefix env LC_ALL="$locale" "$@"; }

# What a case finds in its folder before the run.
prepare() {
    local setup="$1" dir="$2"
    mkdir -p "$dir/out" "$dir/Ωμέγα"
    case "$setup" in
    none) ;;
    stale) # files of another run, to be replaced
        printf 'old\r\n' >"$dir/out/iftable.inc"
        printf 'T1 equ 1\r\n' >"$dir/out/t1234led.inc" ;;
    current) # the files this run writes
        "$linux_calc" -C "$dir/out" >/dev/null 2>&1 ;;
    readonly)
        printf 'old\r\n' >"$dir/out/t1234led.inc"
        chmod 444 "$dir/out/t1234led.inc" ;;
    folder) mkdir "$dir/out/z4led.inc" ;;
    steering) # a folder's name with a right-to-left override, and a folder in a file's place
        mkdir -p "$dir/$(printf '\u202e')out/z4led.inc" ;;
    esac
    [ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$dir"
}

# Every include file's name, as the program lists its projects' files, as one alternation.
include_names="$("$linux_calc" --list --json | python3 -c '
import json, re, sys
projects = json.load(sys.stdin)["projects"]
names = dict.fromkeys(name for project in projects for name in project["files"])
print("|".join(re.escape(name) for name in names))')"
[ -n "$include_names" ] || { echo "cadrimo-calc --list --json names no include file" >&2; exit 1; }

# The Windows program's separator before an include file's name, as Linux writes it (JSON
# doubles the backslash).
linux_separators() {
    sed -E 's#\\{1,2}('"$include_names"')#/\1#g'
}

# name | setup | locale | arguments (words split on spaces)
cases=(
    "every LED file|none|C.UTF-8|-C out"
    "two bands|none|C.UTF-8|-C out --project 1 --xtal 12 --if 10.7"
    "8 digit LED|none|C.UTF-8|-C out --project 4"
    "LED:N|none|C.UTF-8|-C out --project 8 --predivider 10"
    "LCD|none|C.UTF-8|-C out --project 9 --if 0.455"
    "LCD:N|none|C.UTF-8|-C out --project 10 --predivider 10"
    "JSON|none|C.UTF-8|-C out --json --project 2"
    "JSON of a two-band check|stale|C.UTF-8|-C out --json --check --project 3"
    "targets that round, JSON and -v|none|C.UTF-8|-C out --json -v --project 1 --xtal 9.99999 --expected 1000003 --expected-uhf 999999"
    "an LCD target, -v|none|C.UTF-8|-C out -v --project 9 --xtal 10.7 --expected 999999"
    "check of current files|current|C.UTF-8|-C out --check"
    "check of stale files|stale|C.UTF-8|-C out --check"
    "check with no files|none|C.UTF-8|-C out --check --project 9"
    "dry run|none|C.UTF-8|-C out --dry-run --project 1"
    "print|none|C.UTF-8|-C out --print iftable.inc --if 10.7"
    "print of a file the run does not write|none|C.UTF-8|-C out --print z4lcd.inc"
    "replacing files|stale|C.UTF-8|-C out --if 21.4"
    "a non-ASCII folder|none|C.UTF-8|-C Ωμέγα --project 9"
    "JSON in a non-ASCII folder|none|C.UTF-8|-C Ωμέγα --json"
    "a read-only file|readonly|C.UTF-8|-C out"
    "a folder in a file's place|folder|C.UTF-8|-C out"
    "a folder in a file's place, JSON|folder|C.UTF-8|-C out --json"
    "a dry run that fails as the run would|folder|C.UTF-8|-C out --dry-run"
    "a dry run that fails, JSON|folder|C.UTF-8|-C out --dry-run --json"
    "no such folder|none|C.UTF-8|-C missing"
    "a file named as the folder|stale|C.UTF-8|-C out/iftable.inc"
    "a name that steers the terminal|steering|C.UTF-8|-C \u202eout"
    "a decimal comma|none|de_DE.UTF-8|-C out --xtal 4,5"
    "a decimal comma in JSON|none|de_DE.UTF-8|-C out --json --if 10,7"
    "a decimal point where a comma is the user's|none|de_DE.UTF-8|-C out --if 10.7"
    "a bad number|none|C.UTF-8|-C out --xtal ten"
    "an unknown project|none|C.UTF-8|--project 11"
    "an unknown option|none|C.UTF-8|--colour"
    "the help|none|C.UTF-8|--help"
    "the list|none|C.UTF-8|--list"
    "the list in JSON, the crystal ranges with it|none|C.UTF-8|--list --json"
    "a predivider's crystal range with gaps|none|C.UTF-8|-C out --project 10 --predivider 300 --xtal 19.99"
    "the version|none|C.UTF-8|--version"
)

failed=0
passed=0
number=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name setup locale arguments <<<"$entry"
    read -r -a args <<<"$(printf '%b' "$arguments")"
    number=$((number + 1))
    for side in linux windows; do
        dir="$work/$side/case$number"
        rm -rf "$dir"
        prepare "$setup" "$dir"
        if [ "$side" = linux ]; then
            (cd "$dir" && run "$linux_calc" "${args[@]}" >"../$side.out" 2>"../$side.err")
        else
            (cd "$dir" && run "$wine" "$windows_calc" "${args[@]}" >"../$side.out" \
                2>"../$side.err")
        fi
        echo $? >"$work/$side/status"
    done
    problems=()
    cmp -s "$work/linux/status" "$work/windows/status" ||
        problems+=("exit status $(cat "$work/linux/status") on Linux, $(cat "$work/windows/status") on Windows")
    for stream in out err; do
        linux_separators <"$work/windows/windows.$stream" >"$work/windows/$stream.linux"
        cmp -s "$work/linux/linux.$stream" "$work/windows/$stream.linux" ||
            problems+=("standard $stream: $(diff "$work/linux/linux.$stream" "$work/windows/$stream.linux" | head -5)")
    done
    files="$(diff -r "$work/linux/case$number" "$work/windows/case$number" 2>&1)" ||
        problems+=("files: $files")
    if [ "${#problems[@]}" -eq 0 ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAILED: %s (cadrimo-calc %s)\n' "$name" "$arguments"
        printf '  %s\n' "${problems[@]}"
    fi
done
echo "Linux and Windows agree in $passed of ${#cases[@]} cases"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
