#!/usr/bin/env bash
# The Windows edition built a second time, in another folder: both exes, the installer and the
# zip are byte-identical to the first build's, and what Windows shows of them reads back as it
# should (check_resources.py: the version resource, the manifest, the icon).
#   reproducible_test.sh BUILD-WINDOWS VERSION
set -uo pipefail

first="$(realpath "$1")"
version="$2"
here="$(cd "$(dirname "$0")" && pwd)"
second="$(mktemp -d)"
trap 'rm -rf "$second"' EXIT

made=(ui/win32/cadrimo.exe cli/cadrimo-calc.exe "cadrimo-$version-windows-x64-setup.exe"
    "cadrimo-$version-windows-x64.zip")
# shellcheck source=expectations.sh
source "$(dirname "$0")/expectations.sh"

if ! CADRIMO_WINDOWS_BUILD="$second" bash "$here/../../scripts/windows" >"$second.log" 2>&1; then
    cat "$second.log"
    rm -f "$second.log"
    exit 1
fi
rm -f "$second.log"
for file in "${made[@]}"; do
    expect "$file: $(sha256sum <"$first/$file" | cut -c1-16) in both builds" \
        cmp -s "$first/$file" "$second/$file"
done
expect "cadrimo-calc.exe's resources" \
    python3 "$here/check_resources.py" "$first/cli/cadrimo-calc.exe" "$version" --manifest --icon
expect "cadrimo.exe's resources" \
    python3 "$here/check_resources.py" "$first/ui/win32/cadrimo.exe" "$version" --manifest
expect "the installer's resources" \
    python3 "$here/check_resources.py" "$first/${made[2]}" "$version" --icon

expectations_met
