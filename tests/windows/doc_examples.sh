#!/usr/bin/env bash
# The examples for cmd in the texts for users, run by tests/doc_examples.py under wine with
# cadrimo-calc.exe, in a prefix of this test's own:
#   doc_examples.sh CADRIMO-CALC.exe FILE...
# Exits 77 (a skip) where wine is missing, 1 in CI.
set -uo pipefail

exe="$(realpath "$1")"
shift
files=()
for file in "$@"; do
    files+=("$(realpath "$file")")
done
runner="$(realpath "$(dirname "$0")/../doc_examples.py")"
# shellcheck source=wine_prefix.sh
source "$(dirname "$0")/wine_prefix.sh"
start_prefix
exe="$(copy_for_prefix "$exe")" || exit 1
# What in_prefix runs, as one shell-quoted line for the runner.
start_wine="$(printf '%q ' "${prefix_user[@]}" env HOME="$prefix_home" \
    WINEPREFIX="$prefix_home/prefix" "$wine")"
python3 "$runner" --exe "$exe" --wine "$start_wine" "${files[@]}"
