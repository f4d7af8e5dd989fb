#!/usr/bin/env bash
# The Windows installer under wine, in a prefix of its own: installed silently, the installed
# cadrimo-calc.exe run, then uninstalled, leaving nothing behind.
#   installer_test.sh SETUP.exe VERSION
# As root it runs as nobody, the per-user installer's kind of user, with a copy of the installer
# that nobody may reach wherever the build is. Exits 77 (a skip) where wine is missing, 1 in CI.
set -uo pipefail

setup="$(realpath "$1")"
version="$2"
# shellcheck source=wine_prefix.sh
source "$(dirname "$0")/wine_prefix.sh"
require_wine

work="$(mktemp -d)"
trap 'end_prefix; rm -rf "$work"' EXIT
run() { in_prefix "$@"; }

# shellcheck source=expectations.sh
source "$(dirname "$0")/expectations.sh"
# Every file of the prefix's drive C: but the temporary ones.
files_of_drive() {
    (cd "$work/prefix/drive_c" && find . -path '*/Temp' -prune -o -print | sort)
}

make_prefix "$work"
setup="$(copy_for_prefix "$setup")" || exit 1
files_of_drive >"$work/before"

user="$(run "$wine" cmd /c echo %USERNAME% 2>/dev/null | tr -d '\r')"
programs="$work/prefix/drive_c/users/$user/AppData/Local/Programs/Cadrimo"
menu="$work/prefix/drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Cadrimo'
has_uninstall_entry() { run "$wine" reg query "$key" >/dev/null 2>&1; }

run "$wine" "$setup" /S >"$work/install.log" 2>&1
status=$?
run "$wineserver" -w
expect "the installer exits 0 (it exited $status)" test "$status" -eq 0
for file in cadrimo.exe cadrimo-calc.exe cadrimo.html README.txt LICENSE.txt LICENSE-fflate.txt \
    uninstall.exe; do
    expect "installed $file" test -s "$programs/$file"
done
expect "the Start-menu entry Cadrimo" test -s "$menu/Cadrimo.lnk"
expect "the Start-menu entry Cadrimo (browser)" test -s "$menu/Cadrimo (browser).lnk"
expect "the uninstall entry" has_uninstall_entry
# Whether the Apps entry's value NAME, as reg query prints it, matches PATTERN.
entry_has() { run "$wine" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | grep -q -- "$2"; }
expect "the Apps entry's publisher" entry_has Publisher "REG_SZ *Cadrimo developers$"
expect "the Apps entry's version" entry_has DisplayVersion "REG_SZ *$version$"
expect "the Apps entry's icon" entry_has DisplayIcon 'cadrimo-calc\.exe,0$'
expect "the Apps entry's size" entry_has EstimatedSize "REG_DWORD *0x[0-9a-f]*[1-9a-f]"
# A second install, even one told another folder, updates the first in place.
printf 'old\r\n' >"$programs/README.txt"
run "$wine" "$setup" /S '/D=C:\Cadrimo elsewhere' >"$work/update.log" 2>&1
status=$?
run "$wineserver" -w
expect "the second install exits 0 (it exited $status)" test "$status" -eq 0
expect "the second install updates the first folder" test "$(cat "$programs/README.txt")" != $'old\r'
expect "the second install makes no other folder" test ! -e "$work/prefix/drive_c/Cadrimo elsewhere"
installed="$(run "$wine" "$programs/cadrimo-calc.exe" --version 2>&1 | tr -d '\r')"
expect "the installed program runs ($installed)" test "$installed" = "cadrimo-calc $version"
mkdir "$work/out"
[ "${#prefix_user[@]}" -eq 0 ] || chown nobody:nogroup "$work/out"
(cd "$work" && run "$wine" "$programs/cadrimo-calc.exe" -C out >"$work/run.log" 2>&1)
expect "the installed program writes the include files" test -s "$work/out/iftable.inc"
rm -rf "$work/out"

# The uninstaller copies itself away and goes on from there: wait for every process of the
# prefix to end.
run "$wine" "$programs/uninstall.exe" /S >"$work/uninstall.log" 2>&1
run "$wineserver" -w
expect "the uninstall entry is gone" test -z "$(has_uninstall_entry && echo there)"
files_of_drive >"$work/after"
expect "uninstalling leaves no file" diff "$work/before" "$work/after"

if ! expectations_met; then
    for log in install run uninstall; do
        [ ! -f "$work/$log.log" ] || { echo "$log.log:"; sed 's/^/  /' "$work/$log.log"; }
    done
    exit 1
fi
