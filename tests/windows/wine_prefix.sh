# shellcheck shell=bash
# Sourced by the Windows tests: Debian's wine64 in a prefix of the test's own.
#   require_wine          exits 77 (a skip) where wine is missing, 1 in CI, where a skip fails
#   make_prefix DIR       a fresh prefix in DIR; as root, owned by nobody, who then runs it, so
#                         that a read-only file or folder is one to the program too
#   in_prefix COMMAND...  runs COMMAND in that prefix, as that user, without standard input
#   end_prefix            ends the prefix's wine processes and waits for them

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

prefix_user=()
prefix_home=""
make_prefix() {
    prefix_home="$1"
    if [ "$(id -u)" -eq 0 ]; then
        chown nobody:nogroup "$prefix_home"
        prefix_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    in_prefix "$wine" wineboot -i >"$prefix_home/boot.log" 2>&1
    in_prefix "$wineserver" -w
}

in_prefix() {
    "${prefix_user[@]}" env HOME="$prefix_home" WINEPREFIX="$prefix_home/prefix" "$@" </dev/null
}

end_prefix() {
    [ -n "$prefix_home" ] || return 0
    in_prefix "$wineserver" -k 2>/dev/null
    in_prefix "$wineserver" -w
}
