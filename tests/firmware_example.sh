#!/bin/bash
# A firmware example of docs/example (led or lcd), built as its users build it: make writes the
# include files and assembles them; a changed input (in inputs.mk or on the command line), a
# changed Makefile and another cadrimo-calc version write them again and rebuild the firmware,
# an edit that changes no input does not; the oscillator configuration follows XTAL; make and
# make check fail, with the diff, on a stale file; and a project whose files it cannot use is
# refused.
# Usage: firmware_example.sh EXAMPLE_DIR CADRIMO_CALC
set -euo pipefail

example=$1
calc=$2
# What each example's inputs.mk gives, and what a changed input gives.
case "$(basename "$example")" in
led)
    timing=t1234led.inc delay=z4led.inc
    first='T1          equ       .41' change='s/^XTAL = .*/XTAL = 4.5/'
    osc=XT
    changed='T1          equ       .51' xtal8='T1          equ       .121'
    other=VHF_UHF/256 refusal='This example is for the All LED project'
    ;;
lcd)
    timing=t1234lcd.inc delay=z4lcd.inc
    first='T4          equ       .203' change='s/^XTAL = .*/XTAL = 12/'
    osc=HS
    changed='T4          equ       .128' xtal8='T4          equ       .233'
    other='All LED' refusal='This example is for the All LCD and LCD:N projects'
    ;;
*)
    echo "FAIL: no expectations for the example $example"
    exit 1
    ;;
esac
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
# The configuration word in counter.hex (at 0x2007, byte address 0x400E): its oscillator bits.
oscillator_is() {
    local word
    word=$(sed -n 's/^:02400E00\(..\)\(..\)..\r*$/\2\1/p' counter.hex)
    case $word in
    3F21) word=XT ;;
    3F22) word=HS ;;
    esac
    [ "$word" = "$1" ] || fail "$2: the configuration word is $word, not $1's"
}

build >/dev/null || fail "the first make"
for f in iftable.inc $timing $delay counter.hex; do
    [ -s "$f" ] || [ "$f" = $delay ] || fail "$f was not made"
done
grep -qx "$first"$'\r' $timing || fail "$timing: $(cat -A $timing)"
build check >/dev/null || fail "make check on a fresh build"
oscillator_is $osc "inputs.mk's XTAL"
# Assembled without the Makefile (as the gpsim tests do), the source is the same firmware.
gpasm -o plain.hex counter.asm >/dev/null || fail "gpasm counter.asm"
cmp -s plain.hex counter.hex || fail "counter.asm alone is not the firmware make builds"
rm -f plain.*
first_hex=$(cat counter.hex)
hex_time=$(mtime counter.hex)

# Nothing changed: nothing is made again.
[ "$(build)" = "" ] || fail "a second make did something"

# A changed input writes the include files again and rebuilds the firmware.
sleep 0.01
sed -i "$change" inputs.mk
build >/dev/null || fail "make after the change"
grep -qx "$changed"$'\r' $timing || fail "not regenerated: $(cat $timing)"
[ "$(mtime counter.hex)" != "$hex_time" ] || fail "counter.hex was not rebuilt"
[ "$(cat counter.hex)" != "$first_hex" ] || fail "counter.hex has the old constants"
oscillator_is HS "$change"
build check >/dev/null || fail "make check after the rebuild"

# An input given on the command line writes them again, and the check takes it too; the same
# input again, or an edit of inputs.mk that changes no input, makes nothing.
build XTAL=8 >/dev/null || fail "make XTAL=8"
grep -qx "$xtal8"$'\r' $timing || fail "make XTAL=8 did not regenerate: $(cat $timing)"
[ "$(mtime counter.hex)" != "$hex_time" ] || fail "make XTAL=8 did not rebuild counter.hex"
build check XTAL=8 >/dev/null || fail "make check XTAL=8 after make XTAL=8"
oscillator_is HS "make XTAL=8"
build XTAL=4 >/dev/null || fail "make XTAL=4"
oscillator_is XT "make XTAL=4"
build XTAL=8 >/dev/null || fail "make XTAL=8 after XTAL=4"
echo '# a comment' >>inputs.mk
inc_time=$(mtime $timing)
[ "$(build XTAL=8)" = "" ] || fail "make XTAL=8 again did something"
[ "$(mtime $timing)" = "$inc_time" ] || fail "the same inputs wrote $timing again"

# A changed Makefile, and another version of cadrimo-calc, write them again.
sleep 0.01
echo '# a comment' >>Makefile
build XTAL=8 >/dev/null || fail "make after the Makefile changed"
[ "$(mtime $timing)" != "$inc_time" ] || fail "a changed Makefile did not regenerate $timing"
inc_time=$(mtime $timing)
newer="$work/newer-calc"
printf '#!/bin/sh\nif [ "$1" = --version ]; then echo "cadrimo-calc 99999999"; exit; fi\nexec "%s" "$@"\n' \
    "$calc" >"$newer"
chmod +x "$newer"
make -s CADRIMO_CALC="$newer" XTAL=8 >/dev/null || fail "make with another cadrimo-calc"
[ "$(mtime $timing)" != "$inc_time" ] || fail "another cadrimo-calc version did not regenerate"
build >/dev/null || fail "make back to inputs.mk's inputs"
build check >/dev/null || fail "make check with inputs.mk's inputs"

# A stale file fails the check and is named; the check writes nothing.
printf '          nop\r\n' >$delay
stale=$(cat $delay)
if out=$(build check 2>&1); then
    fail "make check passed with a stale $delay"
fi
grep -q "^$delay: differs\$" <<<"$out" || fail "make check said: $out"
[ "$(cat $delay)" = "$stale" ] || fail "make check wrote $delay"

# make regenerate writes it again. A hand-edited include file then stops make, with the diff,
# before it is assembled (make check shows the same diff); deleting the file writes it again.
build regenerate >/dev/null || fail "make regenerate"
build check >/dev/null || fail "make check after make regenerate"
build >/dev/null || fail "make after make regenerate"
good_hex=$(cat counter.hex)
sleep 0.01
written=$(head -n 1 $timing | tr -d '\r')
sed -i '1s/\.[0-9]*/.250/' $timing
edited=$(head -n 1 $timing | tr -d '\r')
[ "$edited" != "$written" ] || fail "the hand edit changed nothing: $written"
for target in "" check; do
    if out=$(build $target 2>&1); then
        fail "make $target passed with a hand-edited $timing"
    fi
    grep -q "^$timing: differs\$" <<<"$out" || fail "make $target said: $out"
    grep -qxF -- "-$edited\r" <<<"$out" || fail "make $target showed no diff: $out"
done
[ "$(cat counter.hex)" = "$good_hex" ] || fail "make assembled the hand-edited $timing"
grep -qx "$edited"$'\r' $timing || fail "make wrote over the hand edit"
rm $timing
build >/dev/null || fail "make after deleting $timing"
[ "$(cat counter.hex)" = "$good_hex" ] || fail "the rewritten $timing built other firmware"

# The LCD example also takes LCD:N, whose predivider reaches cadrimo-calc: N = 2 doubles the
# gate, which at 10 MHz needs no Z nops.
if [ $timing = t1234lcd.inc ]; then
    sed -i -e 's/^XTAL = .*/XTAL = 10/' -e 's/^PROJECT = .*/PROJECT = LCD:N/' \
        -e 's/^PREDIVIDER =.*/PREDIVIDER = 2/' inputs.mk
    build >/dev/null || fail "make for LCD:N"
    grep -qx 'T2          equ       .19'$'\r' $timing || fail "LCD:N, N = 2: $(cat $timing)"
    [ ! -s $delay ] || fail "LCD:N, N = 2: $delay: $(cat -A $delay)"
    build check >/dev/null || fail "make check for LCD:N"
fi

# The source uses its projects' symbols: another project is refused with a clear message.
if out=$(build PROJECT="$other" 2>&1); then
    fail "$other was built"
fi
grep -q "$refusal" <<<"$out" || fail "refusal said: $out"
echo "the example builds, rebuilds on a changed input and checks its include files"
