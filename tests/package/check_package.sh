#!/usr/bin/env bash
# Builds the two Debian packages with scripts/package in their own build folder and checks them
# the way a user and Debian's tools see them: their control fields and contents, the desktop
# entry, the AppStream metadata, lintian, the installed programs and manual pages, an install,
# the upgrades and a purge in a dpkg root of their own, and what apt would pull in for each.
#   check_package.sh SOURCE_DIR BUILD_DIR EXPECTED_VERSION PROGRAM_VERSION
# Exits 77 (skipped) when a tool it needs is missing; the set-up installs them.
set -euo pipefail

source_dir="$1"
build="$2"
version="$3"
program_version="$4"
# shellcheck source=dpkg_root.sh
source "$(dirname "$0")/dpkg_root.sh"

missing=()
for tool in dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate man apt-get; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "SKIPPED: missing ${missing[*]} (scripts/test installs them)"
    exit 77
fi

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

mapfile -t debs < <(bash "$source_dir/scripts/package" "$build")
calc_deb="${debs[0]}"
window_deb="${debs[1]}"
arch="$(dpkg --print-architecture)"
[ "$(basename "$calc_deb")" = "cadrimo-calc_${version}_$arch.deb" ] || fail "package file is $calc_deb"
[ "$(basename "$window_deb")" = "cadrimo_${version}_$arch.deb" ] || fail "package file is $window_deb"
# The version carries the build's commit, so that each rebuilt commit upgrades the one before.
if git -C "$source_dir" rev-parse HEAD >/dev/null 2>&1; then
    commit="$(git -C "$source_dir" rev-list --count HEAD).$(git -C "$source_dir" rev-parse --short=7 HEAD)"
    [ "$version" = "$program_version+git$commit-1" ] || fail "version $version for commit $commit"
fi
dpkg --compare-versions "$version" gt "$program_version-1" || fail "$version is not above $program_version-1"

field() { dpkg-deb --field "$1" "$2"; }
# has_dependency FIELD_TEXT NAME: NAME is one of the field's packages.
has_dependency() { [[ ", $1," == *", $2"[\ ,]* ]]; }
for deb in "$calc_deb" "$window_deb"; do
    dpkg-deb --info "$deb"
    [ "$(field "$deb" Version)" = "$version" ] || fail "$deb: Version: $(field "$deb" Version)"
    [ "$(field "$deb" Section)" = electronics ] || fail "$deb: Section: $(field "$deb" Section)"
    [ -n "$(field "$deb" Maintainer)" ] || fail "$deb: no Maintainer"
done
[ "$(field "$calc_deb" Package)" = cadrimo-calc ] || fail "Package: $(field "$calc_deb" Package)"
[ "$(field "$window_deb" Package)" = cadrimo ] || fail "Package: $(field "$window_deb" Package)"
calc_depends="$(field "$calc_deb" Depends)"
window_depends="$(field "$window_deb" Depends)"
for dependency in fonts-liberation qt6-qpa-plugins libqt6core6 libqt6gui6 libqt6widgets6 libc6 \
    "cadrimo-calc (= $version)"; do
    has_dependency "$window_depends" "$dependency" || fail "cadrimo lacks $dependency: $window_depends"
done
has_dependency "$calc_depends" libc6 || fail "cadrimo-calc does not depend on libc6: $calc_depends"
[[ "$calc_depends $(field "$calc_deb" Recommends)" != *qt* && "$calc_depends" != *font* ]] ||
    fail "cadrimo-calc depends on Qt or a font: $calc_depends"
for relation in Breaks Replaces; do
    [ "$(field "$calc_deb" "$relation")" = "cadrimo (<< $program_version+git)" ] ||
        fail "cadrimo-calc $relation: $(field "$calc_deb" "$relation")"
done
[[ "$(field "$calc_deb" Recommends) $(field "$calc_deb" Suggests)" == *gputils* ]] ||
    fail "gputils neither recommended nor suggested"

contents_of() { dpkg-deb --contents "$1" | awk '{print $NF}'; }
calc_expected=(
    usr/bin/cadrimo-calc usr/share/man/man1/cadrimo-calc.1.gz
    usr/share/bash-completion/completions/cadrimo-calc
    usr/share/doc/cadrimo-calc/cadrimo-calc.schema.json
    usr/share/doc/cadrimo-calc/copyright usr/share/doc/cadrimo-calc/changelog.Debian.gz
)
for example in led lcd; do
    for file in Makefile inputs.mk counter.asm README.md .gitattributes .gitignore; do
        calc_expected+=("usr/share/doc/cadrimo-calc/examples/$example/$file")
    done
done
window_expected=(
    usr/bin/cadrimo usr/share/man/man1/cadrimo.1.gz
    usr/share/applications/cadrimo.desktop
    usr/share/icons/hicolor/scalable/apps/cadrimo.svg
    usr/share/metainfo/example.cadrimo.Cadrimo.metainfo.xml
    usr/share/bash-completion/completions/cadrimo
    usr/share/doc/cadrimo/copyright usr/share/doc/cadrimo/changelog.Debian.gz
)
for size in 16 24 32 48 64 128 256; do
    window_expected+=("usr/share/icons/hicolor/${size}x${size}/apps/cadrimo.png")
done
calc_contents="$(contents_of "$calc_deb")"
window_contents="$(contents_of "$window_deb")"
for path in "${calc_expected[@]}"; do
    grep -qx "\./$path" <<<"$calc_contents" || fail "not in cadrimo-calc: /$path"
    ! grep -qx "\./$path" <<<"$window_contents" || fail "in cadrimo too: /$path"
done
for path in "${window_expected[@]}"; do
    grep -qx "\./$path" <<<"$window_contents" || fail "not in cadrimo: /$path"
    ! grep -qx "\./$path" <<<"$calc_contents" || fail "in cadrimo-calc too: /$path"
done

root="$build/root"
rm -rf "$root"
dpkg -x "$calc_deb" "$root"
dpkg -x "$window_deb" "$root"

desktop-file-validate "$root/usr/share/applications/cadrimo.desktop" ||
    fail "desktop-file-validate"
grep -qx 'Icon=cadrimo' "$root/usr/share/applications/cadrimo.desktop" ||
    fail "the desktop entry names no icon cadrimo"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
grep -q '<project_license>MIT</project_license>' "$root"/usr/share/metainfo/*.metainfo.xml ||
    fail "the AppStream metadata names no project licence MIT"
# The tree as a software centre reads it: the metainfo with its desktop entry and icon.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

# Errors and warnings fail; those that stay are overridden in the package, with their reasons.
lintian_out="$(lintian --pedantic --display-info "$calc_deb" "$window_deb" 2>&1)" ||
    fail "lintian exited non-zero"
echo "lintian:"
echo "$lintian_out"
if grep -E '^[EW]: ' <<<"$lintian_out" >/dev/null; then
    fail "lintian reports errors or warnings"
fi

calc="$root/usr/bin/cadrimo-calc"
[ "$("$calc" --version)" = "cadrimo-calc $program_version" ] ||
    fail "installed cadrimo-calc --version: $("$calc" --version)"
# An installed example, copied out, builds its include files with the installed program.
if command -v make >/dev/null; then
    example="$build/example"
    rm -rf "$example"
    cp -r "$root/usr/share/doc/cadrimo-calc/examples/led" "$example"
    make -s -C "$example" CADRIMO_CALC="$calc" iftable.inc >/dev/null &&
        make -s -C "$example" CADRIMO_CALC="$calc" check >/dev/null 2>&1 ||
        fail "the installed LED example does not build its include files"
fi
run_dir="$build/run"
rm -rf "$run_dir"
mkdir -p "$run_dir"
(cd "$run_dir" && "$calc" >stdout) || fail "installed cadrimo-calc run failed"
grep -qx 'T1=161 T2=175 T3=49 Z=1' "$run_dir/stdout" || fail "installed cadrimo-calc printed $(cat "$run_dir/stdout")"
[ -f "$run_dir/t1234led.inc" ] || fail "installed cadrimo-calc wrote no t1234led.inc"

# The window's program loads its libraries and, without a display, refuses plainly.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/cadrimo" \
    >/dev/null 2>"$build/cadrimo.err" || status=$?
if [ "$status" -eq 0 ] || [ "$status" -ge 126 ] || ! grep -q cadrimo-calc "$build/cadrimo.err"; then
    fail "installed cadrimo without a display: status $status, $(cat "$build/cadrimo.err")"
fi

for page in cadrimo cadrimo-calc; do
    file="$root/usr/share/man/man1/$page.1.gz"
    text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -P cat -l "$file" 2>"$build/man.err")" ||
        fail "man -l $page"
    [ ! -s "$build/man.err" ] || fail "man -l $page warns: $(cat "$build/man.err")"
    grep -q "^NAME" <<<"$text" && grep -Eq "^ +$page +- " <<<"$text" &&
        grep -q "cadrimo $program_version" <<<"$text" ||
        fail "man -l $page shows no NAME line or no version: $text"
done

# Install, upgrade and purge, in a dpkg root of their own.
dpkg_root="$build/dpkg-root"
fixtures="$build/fixtures"
rm -rf "$fixtures"
mkdir -p "$fixtures"
expect_installed() { # expect_installed WHEN PACKAGE VERSION
    local got
    got="$(installed_version "$dpkg_root" "$2")"
    [ "$got" = "$3" ] || fail "$1: $2 is ${got:-not installed}, expected $3"
}
new_dpkg_root "$dpkg_root"
in_root "$dpkg_root" -i "$calc_deb" "$window_deb" >/dev/null || fail "installing both packages"
expect_installed "a fresh install" cadrimo-calc "$version"
expect_installed "a fresh install" cadrimo "$version"
in_root "$dpkg_root" --purge cadrimo cadrimo-calc >/dev/null || fail "purging both packages"
left="$(files_in_root "$dpkg_root")"
[ -z "$left" ] || fail "the purge left files: $left"

# From the one package of before: cadrimo-calc takes over its command line.
old="$(merged "$fixtures" "$program_version-1" "$calc_deb" "$window_deb")"
new_dpkg_root "$dpkg_root"
in_root "$dpkg_root" -i "$old" >/dev/null || fail "installing $old"
in_root "$dpkg_root" -i "$calc_deb" "$window_deb" >"$build/upgrade.log" 2>&1 ||
    fail "upgrading from $program_version-1: $(cat "$build/upgrade.log")"
expect_installed "after the upgrade from $program_version-1" cadrimo-calc "$version"
expect_installed "after the upgrade from $program_version-1" cadrimo "$version"
owner="$(dpkg-query --admindir="$dpkg_root/var/lib/dpkg" -S /usr/bin/cadrimo-calc 2>/dev/null)"
[ "$owner" = "cadrimo-calc: /usr/bin/cadrimo-calc" ] || fail "/usr/bin/cadrimo-calc belongs to: $owner"
[ ! -e "$dpkg_root/usr/share/doc/cadrimo/examples" ] ||
    fail "the upgrade left the examples where the old package had them"
# From an earlier build: every file comes from the new one.
earlier="$program_version+git1.0000000-1"
readme=usr/share/doc/cadrimo-calc/examples/led/README.md
earlier_calc="$(repacked "$calc_deb" "$fixtures" cadrimo-calc "$earlier" "$readme")"
earlier_window="$(repacked "$window_deb" "$fixtures" cadrimo "$earlier")"
new_dpkg_root "$dpkg_root"
in_root "$dpkg_root" -i "$earlier_calc" "$earlier_window" >/dev/null || fail "installing $earlier"
in_root "$dpkg_root" -i "$calc_deb" "$window_deb" >"$build/upgrade.log" 2>&1 ||
    fail "upgrading from $earlier: $(cat "$build/upgrade.log")"
expect_installed "after the upgrade from $earlier" cadrimo-calc "$version"
expect_installed "after the upgrade from $earlier" cadrimo "$version"
cmp -s "$dpkg_root/$readme" "$source_dir/docs/example/led/README.md" ||
    fail "the upgrade from $earlier kept its /$readme"
in_root "$dpkg_root" --purge cadrimo cadrimo-calc >/dev/null || fail "purging after the upgrade"
left="$(files_in_root "$dpkg_root")"
[ -z "$left" ] || fail "the purge after the upgrade left files: $left"

# What apt would install for each on a machine with nothing installed: the command line alone
# pulls in no Qt and no font; the window does (which shows apt saw the whole closure).
apt_state="$build/apt-state"
mkdir -p "$apt_state"
: >"$apt_state/status"
simulate() {
    apt-get install --simulate -o Dir::State::status="$apt_state/status" -o Debug::NoLocking=1 "$@" |
        sed -n 's/^Inst \([^ ]*\) .*/\1/p'
}
calc_pulls="$(simulate "$calc_deb")" || fail "apt-get install --simulate cadrimo-calc"
window_pulls="$(simulate "$calc_deb" "$window_deb")" || fail "apt-get install --simulate cadrimo"
if grep -q libqt6core6 <<<"$window_pulls"; then
    qt="$(grep -E 'qt|font' <<<"$calc_pulls" || true)"
    [ -z "$qt" ] || fail "cadrimo-calc alone pulls in: $qt"
    grep -qx cadrimo-calc <<<"$calc_pulls" || fail "apt would not install cadrimo-calc: $calc_pulls"
else
    echo "apt's package lists are missing (apt-get update): what apt pulls in is not checked"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "packages $calc_deb $window_deb: all checks passed"
