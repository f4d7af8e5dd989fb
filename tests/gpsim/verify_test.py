"""cadrimo-calc --verify through the real gpsim: the examples of docs/example as built, with a
padding cycle taken out or put in, a second-band gate, and the ways a gate cannot be timed.

Each case assembles a firmware in a folder of its own with the include files the run writes,
then runs --verify there. The expected gate comes from the example's loop as this script counts
it, and the shown frequency from (100 MHz + IF) * gate / formula - IF, not from the program.

Usage: verify_test.py CADRIMO_CALC EXAMPLES_DIR SCHEMA
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import jsonschema

HERE = os.path.dirname(os.path.abspath(__file__))

LED_ARGS = ["--project", "All LED", "--xtal", "4", "--if", "10.7", "--expected", "100000000",
            "--observed", "100000310"]
LCD_ARGS = ["--project", "All LCD", "--xtal", "10", "--if", "10.7", "--expected", "100000000",
            "--observed", "100000310"]

# The tail's padding nop of the LED gate runs once, the outer pass's 60 times; the LCD tail's
# first padding goto becomes a nop (one cycle less), and a nop in its tail one more.
LED_TAIL_NOP = "#include \"z4led.inc\"\n        nop                             ; 1    padding\n"
LED_OUTER_NOP = "        nop                             ; 1    padding\n        decfsz  outer, f"
LCD_TAIL_GOTO = "        goto    $+1                     ; 2    padding: 4 cycles\n"


def led_gate(T1, T2, T3, Z, passes=60):
    return passes * (7 * (3 * T1 + 36) + 6 + 3 * T2) + 12 + 3 * T3 + Z


def lcd_gate(T1, T2, T3, T4, Z):
    return T3 * (T2 * (9 * T1 + 4) + 4) + 5 + 9 * T4 + Z


def edit(old, new):
    def apply(source):
        assert old in source, old
        return source.replace(old, new, 1)
    return apply


TINY = """        list    p=%s
#include <%s.inc>
        org     0
%s
gate_open:
        nop
gate_close:
        goto    $
        end
"""

# name, source (an example or a file of its own), edit, the run's arguments, what else to do
# (verify: --verify's own arguments; stale: the arguments the files are written again with after
# the build; name: the .cod's; path: PATH), exit status, the expected gate as an offset from the
# formula (None: no gate line), a line on stderr
CASES = [
    ("LED as shipped", "led", None, LED_ARGS, {}, 0, 0, None),
    ("LCD as shipped", "lcd", None, LCD_ARGS, {}, 0, 0, None),
    ("LED, the tail's nop removed", "led", edit(LED_TAIL_NOP, "#include \"z4led.inc\"\n"),
     LED_ARGS, {}, 1, -1, None),
    ("LED, a nop added to each outer pass", "led",
     edit(LED_OUTER_NOP, "        nop\n" + LED_OUTER_NOP), LED_ARGS, {}, 1, 60, None),
    ("LCD, a padding goto made a nop", "lcd",
     edit(LCD_TAIL_GOTO, "        nop\n"), LCD_ARGS, {}, 1, -1, None),
    ("LCD, a nop added to the tail", "lcd",
     edit(LCD_TAIL_GOTO, LCD_TAIL_GOTO + "        nop\n"), LCD_ARGS, {}, 1, 1, None),
    ("the second band of VHF_UHF/256", "second_band_gate.asm", None,
     ["--project", "VHF_UHF/256", "--xtal", "10"], {"verify": ["--band", "2"]}, 0, 0, None),
    ("a .cod without the label", "led", None, LED_ARGS, {"verify": ["--gate-close", "gate_shut"]},
     2, None, "cadrimo-calc: error: {cod}: no label gate_shut\n"),
    ("a gate never reached", TINY % ("16f628a", "p16f628a", "        goto    $"), None, LED_ARGS,
     {}, 2, None, "cadrimo-calc: error: {cod}: gate_open not reached in {bound} cycles\n"),
    ("a processor gpsim does not simulate", TINY % ("16f1847", "p16f1847", ""), None, LED_ARGS,
     {}, 2, None, "cadrimo-calc: error: {cod}: gpsim cannot simulate p16f1847\n"),
    ("stale include files", "led", None, LED_ARGS, {"stale": ["--xtal", "4.2"]}, 1, 0,
     "cadrimo-calc: the firmware was built from other constants than this run's: "
     "iftable.inc differs"),
    ("a path with a space, a newline and a backslash", "led", None, LED_ARGS,
     {"name": "my firm\nware\\1.cod"}, 0, 0, None),
    ("gpsim missing", "led", None, LED_ARGS, {"path": "/nonexistent"}, 2, None,
     "cadrimo-calc: error: --verify needs gpsim (apt install gpsim)\n"),
]


class Failure(Exception):
    pass


def run(argv, cwd, env=None, check=True):
    r = subprocess.run(argv, cwd=cwd, capture_output=True, text=True, timeout=90, env=env)
    if check and r.returncode != 0:
        raise Failure("%s exited %d:\n%s%s" % (argv, r.returncode, r.stdout, r.stderr))
    return r


def source_of(examples, source):
    if source in ("led", "lcd"):
        with open(os.path.join(examples, source, "counter.asm")) as f:
            return f.read()
    if source.endswith(".asm"):
        with open(os.path.join(HERE, source)) as f:
            return f.read()
    return source


def build(calc, work, text, args):
    """Writes the include files for args, assembles text around them; gives the run's bands."""
    with open(os.path.join(work, "firmware.asm"), "w") as f:
        f.write(text)
    bands = json.loads(run([calc, "--json"] + args, work).stdout)["bands"]
    run(["gpasm", "-o", "firmware.hex", "firmware.asm"], work)
    return bands


def formula_of(source, bands):
    if source == "second_band_gate.asm":
        c = bands[1]
        return led_gate(c["T1"], c["T2"], c["T3"], 0, passes=120), c
    c = bands[0]
    if source == "lcd":
        return lcd_gate(c["T1"], c["T2"], c["T3"], c["T4"], c["Z"]), c
    return led_gate(c["T1"], c["T2"], c["T3"], c["Z"]), c


def percent_text(value):
    """Three decimals, or as many more as a value that is not 0 needs to show a digit."""
    decimals = 3
    while decimals < 9 and "%.*f" % (decimals, abs(value)) == "0." + "0" * decimals:
        decimals += 1
    return "%+.*f" % (decimals, value)


def expected_line(formula, offset, c, if_mhz, second_band):
    constants = "T1=%d T2=%d T3=%d" % (c["T1"], c["T2"], c["T3"]) + (
        " T4=%d" % c["T4"] if "T4" in c else "")
    if second_band:
        given = "the second band's formula less Z gives %d for %s (its Z=%d is in no include " \
                "file)" % (formula, constants, c["Z"])
    else:
        given = "the formula gives %d for %s Z=%d" % (formula, constants, c["Z"])
    gate = formula + offset
    if offset == 0:
        verdict = "exact"
    else:
        shown = (100 + if_mhz) * gate / formula - if_mhz
        verdict = "%d %s (%s %%): a counter with this firmware shows 100.000000 MHz as " \
                  "%.6f MHz" % (abs(offset), "short" if offset < 0 else "long",
                                percent_text(100.0 * offset / formula), shown)
    return "gate: %d cycles from gate_open to gate_close; %s: %s\n" % (gate, given, verdict)


def check_case(calc, examples, schema, case):
    name, source, change, args, extra, status, offset, stderr = case
    work = tempfile.mkdtemp(prefix="cadrimo-verify-test-")
    try:
        text = source_of(examples, source)
        bands = build(calc, work, change(text) if change else text, args)
        if "stale" in extra:
            # The files written again after the build: the firmware is the run's, they are not.
            run([calc, "-q"] + args[:2] + extra["stale"], work)
        args = args + extra.get("verify", [])
        cod = extra.get("name", "firmware.cod")
        if cod != "firmware.cod":
            os.rename(os.path.join(work, "firmware.cod"), os.path.join(work, cod))
        env = dict(os.environ, PATH=extra["path"]) if "path" in extra else None
        r = run([calc, "--verify", cod] + args, work, env=env, check=False)
        formula, c = formula_of(source, bands)
        errors = []
        if r.returncode != status:
            errors.append("exit %d, not %d" % (r.returncode, status))
        if offset is not None:
            want = expected_line(formula, offset, c, 10.7 if "10.7" in args else 10.0,
                                 "--band" in args)
            if r.stdout != want:
                errors.append("printed %r, not %r" % (r.stdout, want))
        elif r.stdout:
            errors.append("printed %r" % r.stdout)
        if stderr:
            named = cod.replace("\\", "\\\\").replace("\n", "\\n")
            want = stderr.format(cod=named, bound=2 * formula + 1000000)
            if want not in r.stderr:
                errors.append("said %r, not %r" % (r.stderr, want))
        j = run([calc, "--json", "--verify", cod] + args, work, env=env, check=False)
        document = json.loads(j.stdout)
        jsonschema.validate(document, schema)
        if j.returncode != status:
            errors.append("--json exited %d, not %d" % (j.returncode, status))
        verify = document["verify"] if offset is not None or status == 2 else None
        if offset is not None and (verify["cycles"], verify["formula"]) != (formula + offset,
                                                                            formula):
            errors.append("--json's verify is %r" % verify)
        return errors
    finally:
        shutil.rmtree(work)


def main():
    calc, examples, schema_path = (os.path.abspath(p) for p in sys.argv[1:4])
    with open(schema_path) as f:
        schema = json.load(f)
    failed = 0
    for case in CASES:
        try:
            errors = check_case(calc, examples, schema, case)
        except (Failure, subprocess.TimeoutExpired, KeyError,
                jsonschema.ValidationError) as e:
            errors = [str(e)]
        print("%-50s %s" % (case[0], "ok" if not errors else "FAIL"))
        for e in errors:
            print("FAIL: %s: %s" % (case[0], e))
        failed += bool(errors)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
