# shellcheck shell=bash
# Installs, upgrades and purges packages in a dpkg root of its own (dpkg --root), never in the
# machine's own database, where a real install of the user's would be upgraded or purged. The
# packages' dependencies are not there: --force-depends.

# new_dpkg_root DIR: an empty root with an empty database.
new_dpkg_root() {
    rm -rf "$1"
    mkdir -p "$1/var/lib/dpkg/updates" "$1/var/lib/dpkg/info"
    : >"$1/var/lib/dpkg/status"
}

# in_root DIR DPKG_ARGS...: as apt calls dpkg, with --auto-deconfigure, so that a package that
# Breaks an installed one is unpacked while that one waits for its own upgrade.
in_root() {
    local root="$1"
    shift
    dpkg --root="$root" --log=/dev/null --force-depends --force-not-root --auto-deconfigure "$@"
}

# installed_version DIR PACKAGE: the version the root has installed, empty where none.
installed_version() {
    dpkg-query --admindir="$1/var/lib/dpkg" -W -f='${Status} ${Version}' "$2" 2>/dev/null |
        sed -n 's/^install ok installed //p'
}

# files_in_root DIR: every file and link the packages left, outside dpkg's own database.
files_in_root() {
    (cd "$1" && find . -path ./var/lib/dpkg -prune -o \( -type f -o -type l \) -print | sort)
}

# repacked DEB DIR NAME VERSION [FILE]: DEB as package NAME of VERSION in DIR, its path printed;
# FILE (a path in the package) gets a line more, so that an upgrade shows it replaced.
repacked() {
    local deb="$1" dir="$2" name="$3" version="$4" file="${5:-}"
    local tree="$dir/tree-$name-$version"
    rm -rf "$tree"
    dpkg-deb -R "$deb" "$tree"
    sed -i -e "s/^Package: .*/Package: $name/" -e "s/^Version: .*/Version: $version/" \
        -e '/^\(Breaks\|Replaces\|Depends\): /d' "$tree/DEBIAN/control"
    [ -z "$file" ] || echo "# from $version" >>"$tree/$file"
    dpkg-deb --root-owner-group -b "$tree" "$dir/${name}_$version.deb" >/dev/null
    echo "$dir/${name}_$version.deb"
}

# merged DIR VERSION DEB...: the one package cadrimo of before the split, holding the files of
# every DEB (both programs, their pages and completions) with the examples and the schema where
# it kept them, in /usr/share/doc/cadrimo; its path printed.
merged() {
    local dir="$1" version="$2"
    shift 2
    local tree="$dir/tree-merged"
    rm -rf "$tree"
    mkdir -p "$tree"
    local deb
    for deb in "$@"; do
        dpkg-deb -x "$deb" "$tree"
    done
    local docs="$tree/usr/share/doc"
    mv "$docs/cadrimo-calc/examples" "$docs/cadrimo-calc/cadrimo-calc.schema.json" "$docs/cadrimo/"
    rm -rf "$docs/cadrimo-calc" "$tree/usr/share/lintian"
    dpkg-deb -e "${@: -1}" "$tree/DEBIAN"
    sed -i -e "s/^Version: .*/Version: $version/" -e '/^\(Breaks\|Replaces\|Depends\): /d' \
        "$tree/DEBIAN/control"
    dpkg-deb --root-owner-group -b "$tree" "$dir/cadrimo_$version.deb" >/dev/null
    echo "$dir/cadrimo_$version.deb"
}
