#!/bin/bash
# The worked firmware example of docs/example, built as its users build it: make writes the
# include files and assembles them, a changed input writes them again and rebuilds the
# firmware, make check fails on a stale file, and another project is refused.
# Usage: firmware_example.sh EXAMPLE_DIR CADRIMO_CALC
set -euo pipefail

example=$1
calc=$2
for tool in make gpasm; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$example"/. "$work"
cd "$work"
fail() {
    echo "FAIL: $*"
    exit 1
}
mtime() { stat -c %Y.%y "$1"; }
build() { make -s CADRIMO_CALC="$calc" "$@"; }

build >/dev/null || fail "the first make"
for f in iftable.inc t1234led.inc z4led.inc counter.hex; do
    [ -s "$f" ] || [ "$f" = z4led.inc ] || fail "$f was not made"
done
grep -q $'^T1          equ       .41\r$' t1234led.inc || fail "t1234led.inc: $(cat -A t1234led.inc)"
build check >/dev/null || fail "make check on a fresh build"
first_hex=$(cat counter.hex)
hex_time=$(mtime counter.hex)

# Nothing changed: nothing is made again.
[ "$(build)" = "" ] || fail "a second make did something"

# A changed input writes the include files again and rebuilds the firmware.
sleep 0.01
sed -i 's/^XTAL = .*/XTAL = 4.5/' inputs.mk
build >/dev/null || fail "make after the change"
grep -q $'^T1          equ       .51\r$' t1234led.inc || fail "not regenerated: $(cat t1234led.inc)"
[ "$(mtime counter.hex)" != "$hex_time" ] || fail "counter.hex was not rebuilt"
[ "$(cat counter.hex)" != "$first_hex" ] || fail "counter.hex has the old constants"
build check >/dev/null || fail "make check after the rebuild"

# A stale file fails the check and is named; the check writes nothing.
printf '          nop\r\n' >z4led.inc
stale=$(cat z4led.inc)
if out=$(build check 2>&1); then
    fail "make check passed with a stale z4led.inc"
fi
grep -q '^z4led.inc: differs$' <<<"$out" || fail "make check said: $out"
[ "$(cat z4led.inc)" = "$stale" ] || fail "make check wrote z4led.inc"

# The source uses the LED symbols: another project is refused with a clear message.
if out=$(build PROJECT=VHF_UHF/256 2>&1); then
    fail "another project was built"
fi
grep -q 'This example is for the All LED project' <<<"$out" || fail "refusal said: $out"
echo "the example builds, rebuilds on a changed input and checks its include files"
