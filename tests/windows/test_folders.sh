#!/usr/bin/env bash
# test_folders.sh make|remove FOLDER: what the Win32 writer's tests need made on the Linux side,
# as the user the tests run as (nobody, when root runs them), in FOLDER, a folder of this user's
# that everyone may search (its parent too):
#   FOLDER/small   a file system of 256 KiB, for a full disk (root only: elsewhere not made)
#   FOLDER/closed  a folder that takes no new file, holding a writable iftable.inc and a
#                  write-only z4led.inc
set -euo pipefail
folder="$2"
owner=()
[ "$(id -u)" -ne 0 ] || owner=(nobody:nogroup)
case "$1" in
make)
    mkdir -p "$folder"
    # A folder of that name that another user made is not taken.
    if [ -L "$folder" ] || [ ! -O "$folder" ]; then
        echo "$folder is not this user's own folder" >&2
        exit 1
    fi
    chmod 755 "$folder"
    mkdir -p "$folder/closed"
    # Elsewhere no folder small, as a plain one would be no full disk: its test skips.
    if [ "$(id -u)" -eq 0 ] && ! mountpoint -q "$folder/small"; then
        mkdir -p "$folder/small"
        mount -t tmpfs -o size=256k,mode=0777 cadrimo-small-disk "$folder/small"
    fi
    chmod u+w "$folder/closed"
    printf 'old bytes, longer than the new ones\r\n' >"$folder/closed/iftable.inc"
    printf 'old bytes nobody may read\r\n' >"$folder/closed/z4led.inc"
    chmod 222 "$folder/closed/z4led.inc"
    [ "${#owner[@]}" -eq 0 ] || chown -R "${owner[0]}" "$folder/closed"
    chmod 555 "$folder/closed" ;;
remove)
    if mountpoint -q "$folder/small"; then umount "$folder/small"; fi
    chmod -R u+w "$folder" 2>/dev/null || true
    rm -rf "$folder" ;;
esac
