# shellcheck shell=bash
# Sourced by the Windows tests: Debian's wine64 in a prefix of the test's own.
#   require_wine          exits 77 (a skip) where wine is missing, 1 in CI, where a skip fails
#   start_prefix          require_wine, then make_prefix in a new folder, $work, which an EXIT
#                         trap ends the prefix in and removes
#   make_prefix DIR       a fresh prefix in DIR (a folder of its own under /tmp), complete when
#                         it returns, and DIR the working folder; as root, owned by nobody, who
#                         then runs it, so that a read-only file or folder is one to the program
#                         too
#   copy_for_prefix FILE  prints the path of a copy of FILE in DIR, which the prefix's user may
#                         read and run wherever FILE is (a checkout may be out of its reach)
#   in_prefix COMMAND...  runs COMMAND in that prefix, as that user, without standard input
#   end_prefix            ends the prefix's wine processes and waits for them; first in an EXIT
#                         trap, it shows the boot log where the test fails

# wine64 itself: Debian's wine command in front of it warns on every start that wine32 is
# missing.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEDEBUG=-all
# No Mono and no Gecko: the programs need neither, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="

require_wine() {
    if [ ! -x "$wine" ]; then
        echo "wine is not installed (scripts/windows installs it)" >&2
        [ -n "${CI:-}" ] && exit 1
        exit 77
    fi
}

start_prefix() {
    require_wine
    work="$(mktemp -d)"
    trap 'end_prefix; rm -rf "$work"' EXIT
    make_prefix "$work"
}

prefix_user=()
prefix_home=""
make_prefix() {
    prefix_home="$1"
    if [ "$(id -u)" -eq 0 ]; then
        chown nobody:nogroup "$prefix_home"
        prefix_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    # Wine starts in the working folder, and warns where its user may not open it.
    cd "$prefix_home" || exit 1
    in_prefix "$wine" wineboot -i >"$prefix_home/boot.log" 2>&1
    local status=$?
    # wineboot leaves the server and its services to finish the prefix.
    in_prefix "$wineserver" -w
    if [ "$status" -ne 0 ] || [ ! -d "$prefix_home/prefix/drive_c" ] ||
        [ ! -s "$prefix_home/prefix/system.reg" ]; then
        echo "the wine prefix is incomplete (wineboot exited $status)" >&2
        exit 1
    fi
}

copy_for_prefix() {
    local copy
    copy="$prefix_home/$(basename "$1")"
    if ! cp "$1" "$copy" || ! chmod 755 "$copy"; then
        exit 1
    fi
    echo "$copy"
}

in_prefix() {
    "${prefix_user[@]}" env HOME="$prefix_home" WINEPREFIX="$prefix_home/prefix" "$@" </dev/null
}

show_boot_log() {
    [ -f "$prefix_home/boot.log" ] || return 0
    echo "the prefix's boot log ($prefix_home/boot.log):" >&2
    sed 's/^/  /' "$prefix_home/boot.log" >&2
}

end_prefix() {
    local status=$?
    [ -n "$prefix_home" ] || return 0
    [ "$status" -eq 0 ] || show_boot_log
    in_prefix "$wineserver" -k 2>/dev/null
    in_prefix "$wineserver" -w
}
