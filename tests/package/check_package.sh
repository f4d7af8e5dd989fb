#!/usr/bin/env bash
# Builds the Debian package with scripts/package in its own build folder and checks it the way
# a user and Debian's tools see it: its control fields, its contents, the desktop entry, the
# AppStream metadata, lintian, and the installed program and manual pages.
#   check_package.sh SOURCE_DIR BUILD_DIR EXPECTED_VERSION
# Exits 77 (skipped) when a tool it needs is missing; the set-up installs them.
set -euo pipefail

source_dir="$1"
build="$2"
version="$3"
program_version="${version%-*}"

missing=()
for tool in dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate man; do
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

deb="$(bash "$source_dir/scripts/package" "$build" | tail -n 1)"
[ "$(basename "$deb")" = "cadrimo_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "package file is $deb"
dpkg-deb --info "$deb"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = cadrimo ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), expected $version"
[ "$(field Section)" = electronics ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends="$(field Depends)"
for dependency in fonts-liberation qt6-qpa-plugins libqt6core6 libqt6gui6 libqt6widgets6 libc6; do
    [[ ", $depends," == *", $dependency"[\ ,]* ]] || fail "Depends lacks $dependency: $depends"
done
[[ "$(field Recommends) $(field Suggests)" == *gputils* ]] || fail "gputils neither recommended nor suggested"

contents="$(dpkg-deb --contents "$deb" | awk '{print $NF}')"
expected=(
    usr/bin/cadrimo usr/bin/cadrimo-calc
    usr/share/applications/cadrimo.desktop
    usr/share/icons/hicolor/scalable/apps/cadrimo.svg
    usr/share/metainfo/example.cadrimo.Cadrimo.metainfo.xml
    usr/share/man/man1/cadrimo.1.gz usr/share/man/man1/cadrimo-calc.1.gz
    usr/share/bash-completion/completions/cadrimo-calc
    usr/share/bash-completion/completions/cadrimo
    usr/share/doc/cadrimo/cadrimo-calc.schema.json
    usr/share/doc/cadrimo/copyright usr/share/doc/cadrimo/changelog.Debian.gz
)
for example in led lcd; do
    for file in Makefile inputs.mk counter.asm README.md .gitattributes; do
        expected+=("usr/share/doc/cadrimo/examples/$example/$file")
    done
done
for size in 16 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/cadrimo.png")
done
for path in "${expected[@]}"; do
    grep -qx "\./$path" <<<"$contents" || fail "not in the package: /$path"
done

root="$build/root"
rm -rf "$root"
dpkg -x "$deb" "$root"

desktop-file-validate "$root/usr/share/applications/cadrimo.desktop" ||
    fail "desktop-file-validate"
grep -qx 'Icon=cadrimo' "$root/usr/share/applications/cadrimo.desktop" ||
    fail "the desktop entry names no icon cadrimo"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
# The tree as a software centre reads it: the metainfo with its desktop entry and icon.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree"

# Errors and warnings fail; those that stay are overridden in the package, with their reasons.
lintian_out="$(lintian --pedantic --display-info "$deb" 2>&1)" || fail "lintian exited non-zero"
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
    cp -r "$root/usr/share/doc/cadrimo/examples/led" "$example"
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

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "package $deb: all checks passed"
