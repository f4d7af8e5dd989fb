#!/usr/bin/env bash
# The window's exe carries the icon made from ui/icons: every image of the .ico, the same
# pixels, as its first icon group (the one Explorer and the taskbar show).
#   window_icon.sh CADRIMO_EXE CADRIMO_ICO
set -uo pipefail
exe="$1"
ico="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

first_group="$(wrestool --list --type=14 "$exe" | head -n 1)"
case "$first_group" in
--type=14\ --name=1\ *) ;;
*)
    echo "$exe has no icon group 1 first (${first_group:-no icon group at all})" >&2
    exit 1
    ;;
esac
wrestool --extract --type=14 --name=1 "$exe" >"$work/cadrimo.ico" || exit 1
mkdir "$work/carried" "$work/made"
icotool --extract --output="$work/carried" "$work/cadrimo.ico" || exit 1
icotool --extract --output="$work/made" "$ico" || exit 1
if ! diff -r "$work/made" "$work/carried"; then
    echo "the icon in $exe is not $ico" >&2
    exit 1
fi
[ -n "$(ls -A "$work/made")" ] || { echo "$ico holds no image" >&2; exit 1; }
echo "$exe carries $(ls "$work/made" | wc -l) images of $ico"
