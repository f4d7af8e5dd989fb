"""The firmware examples of docs/example as counters in gpsim.

For each case the include files are written again with cadrimo-calc, the example is assembled
around them with gpasm, and gpsim runs it headless with a square wave of a known period on
T0CKI, through an AND gate with the firmware's gate output (RB0). Checked:
  - the cycles from the instruction at gate_open up to the one at gate_close equal the
    project's formula, computed here from the constants the run shows (so the files must mean
    what the window shows);
  - TMR0 and the overflow count give gate cycles / period;
  - the result is count - IF modulo 2^24, with the IF of iftable.inc.
A second-band gate (tests/gpsim/second_band_gate.asm) built from t123uled.inc must last the
second-band formula's count less Z, which no file holds.

Usage: simulated_counter.py CADRIMO_CALC EXAMPLES_DIR
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def led_gate(T1, T2, T3, Z, passes=60):
    return passes * (7 * (3 * T1 + 36) + 6 + 3 * T2) + 12 + 3 * T3 + Z


def lcd_gate(T1, T2, T3, T4, Z):
    return T3 * (T2 * (9 * T1 + 4) + 4) + 5 + 9 * T4 + Z


# Each case: its name, the example, cadrimo-calc's arguments and the square wave's period in
# cycles, which divides the gate so that the count is exact. 4 is the shortest whole period the
# LED example counts for any constants (it looks at the overflow flag up to 3*T2 + 31 = 796
# cycles apart, less than 256 periods), 2 the shortest a square wave of whole cycles has.
CASES = {
    "All LED": [
        ("defaults", "led", [], 4),
        ("calibration ratio, IF 00FF50h", "led",
         ["--xtal", "4", "--if", "0.6536", "--expected", "100000000", "--observed", "100000310"],
         5),
        ("T1 = 251, T2 = 255, IF below the count", "led",
         ["--xtal", "15.128", "--if", "0.455"], 4),
        ("Z = 0", "led", ["--xtal", "4.2"], 4),
    ],
    "All LCD": [
        ("10 MHz, Z = 8", "lcd", ["--project", "All LCD"], 2),
        ("20 MHz, IF below the count", "lcd",
         ["--project", "All LCD", "--xtal", "20", "--if", "0.455"], 5),
    ],
    "LCD:N": [
        ("N = 2, ratio, Z = 0, beyond 16 bits", "lcd",
         ["--project", "LCD:N", "--predivider", "2", "--if", "0.455",
          "--expected", "100000000", "--observed", "100000310"], 3),
    ],
}

# The VHF_UHF project whose second band (AT1..AT3) is timed on its own.
SECOND_BAND_ARGS = ["--project", "VHF_UHF/256", "--xtal", "10"]


class Failure(Exception):
    pass


def run(argv, cwd, timeout=20):
    r = subprocess.run(argv, cwd=cwd, capture_output=True, text=True, timeout=timeout)
    if r.returncode != 0:
        raise Failure("%s exited %d:\n%s%s" % (" ".join(argv), r.returncode, r.stdout, r.stderr))
    return r.stdout


def read(path):
    with open(path, newline="") as f:
        return f.read()


def shown_bands(calc, work, args):
    """Writes the include files into work and gives the bands the run shows (its --json
    document): the constants as the window shows them, which the files must mean."""
    document = json.loads(run([calc, "--json", "--dir", work] + args, work))
    if document["outcome"] != "solved":
        raise Failure("cadrimo-calc %s: %s" % (" ".join(args), document))
    return document["bands"]


def if_value(path):
    """The three retlw bytes of iftable.inc, high byte first, as one number."""
    table = re.findall(r"^\s*retlw\s+([0-9A-F]+)h\r$", read(path), re.M)
    if len(table) != 3:
        raise Failure("iftable.inc: %r" % read(path))
    return int(table[0], 16) << 16 | int(table[1], 16) << 8 | int(table[2], 16)


def label_addresses(listing):
    return {m.group(1): int(m.group(2), 16)
            for m in re.finditer(r"^(\w+)\s+([0-9A-F]{8})$", listing, re.M)}


def simulate(work, cod, commands):
    """Runs gpsim headless on a script and returns its output; any error of gpsim fails."""
    script = os.path.join(work, "run.stc")
    with open(script, "w") as f:
        f.write("processor p16f628a\nload %s\n" % cod + "\n".join(commands) + "\nquit\n")
    out = run(["gpsim", "-i", "-c", script], work)
    if "ERROR" in out or "Warning" in out:
        raise Failure("gpsim:\n" + out)
    return out


def timed_run(work, cod, labels, stimulus):
    """Runs to gate_open, gate_close and (where given) measured; gives the cycle counter at
    each and, at the last, the registers the firmware counted into."""
    stops = ["gate_open", "gate_close"] + (["measured"] if stimulus else [])
    commands = list(stimulus)
    # A firmware that never reaches the next stop ends the run here instead of running on.
    commands.append("break c 10000000")
    commands += ["break e %s" % s for s in stops]
    for _ in stops:
        commands += ["run", "pc", "cycles"]
    registers = ["count_h", "count_m", "count_l", "freq_h", "freq_m", "freq_l"]
    if stimulus:
        commands += registers
    out = simulate(work, cod, commands)
    pcs = [int(v, 16) for v in re.findall(r"\bpc = 0x([0-9a-fA-F]+)", out)]
    cycles = [int(v) for v in re.findall(r"(?:^|> )(\d+) = 0x[0-9A-F]+$", out, re.M)]
    if pcs != [labels[s] for s in stops] or len(cycles) != len(stops):
        raise Failure("the run did not stop at %s in turn:\n%s" % (", ".join(stops), out))
    values = {}
    for name in registers if stimulus else []:
        m = re.search(r"\b%s = 0x([0-9a-fA-F]+)" % name, out)
        if not m:
            raise Failure("gpsim did not show %s:\n%s" % (name, out))
        values[name] = int(m.group(1), 16)
    return dict(zip(stops, cycles)), values


def assemble(work, source):
    run(["gpasm", "-o", "counter.hex", source], work)
    return "counter.cod", label_addresses(read(os.path.join(work, "counter.lst")))


def check_case(calc, examples, example, args, period):
    work = tempfile.mkdtemp(prefix="cadrimo-gpsim-")
    try:
        shutil.copy(os.path.join(examples, example, "counter.asm"), work)
        c = shown_bands(calc, work, args)[0]
        if example == "led":
            formula = led_gate(c["T1"], c["T2"], c["T3"], c["Z"])
        else:
            formula = lcd_gate(c["T1"], c["T2"], c["T3"], c["T4"], c["Z"])
        IF = if_value(os.path.join(work, "iftable.inc"))
        if formula % period:
            raise Failure("the case's period %d does not divide the gate %d" % (period, formula))
        cod, labels = assemble(work, "counter.asm")

        # Where the gate opens; the square wave then starts there, low, and rises 1 cycle later
        # in each period: an input that is already high when the gate opens counts once more.
        # It falls half a period later, or (a period of 2) where each period rolls over to the
        # initial low.
        opened = timed_run(work, cod, labels, [])[0]["gate_open"]
        square = [(1, 1)] + ([(1 + period // 2, 0)] if 1 + period // 2 < period else [])
        stimulus = [
            "module library libgpsim_modules",
            "module load and2 and_gate",
            "node input gated enable",
            "stimulus asynchronous_stimulus",
            "initial_state 0",
            "start_cycle %d" % opened,
            "period %d" % period,
            "{ %s }" % ", ".join("%d, %d" % point for point in square),
            "name square",
            "end",
            "attach input square and_gate.in0",
            "attach enable portb0 and_gate.in1",
            "attach gated and_gate.out porta4",
        ]
        at, r = timed_run(work, cod, labels, stimulus)
        if at["gate_open"] != opened:
            raise Failure("the gate opened at cycle %d, not %d" % (at["gate_open"], opened))
        gate = at["gate_close"] - at["gate_open"]
        count = r["count_h"] << 16 | r["count_m"] << 8 | r["count_l"]
        result = r["freq_h"] << 16 | r["freq_m"] << 8 | r["freq_l"]
        row = dict(c, gate=gate, formula=formula, count=count, IF=IF, result=result)
        errors = []
        if gate != formula:
            errors.append("the gate lasted %d cycles, the formula gives %d" % (gate, formula))
        if count != formula // period:
            errors.append("counted %d, the gate holds %d periods" % (count, formula // period))
        if result != (count - IF) % (1 << 24):
            errors.append("count - IF came out as %d, not %d" % (result, (count - IF) % (1 << 24)))
        return row, errors
    finally:
        shutil.rmtree(work)


def check_second_band(calc):
    work = tempfile.mkdtemp(prefix="cadrimo-gpsim-")
    try:
        shutil.copy(os.path.join(HERE, "second_band_gate.asm"), work)
        bands = shown_bands(calc, work, SECOND_BAND_ARGS)
        if len(bands) != 2:
            raise Failure("cadrimo-calc showed %d bands for VHF_UHF/256" % len(bands))
        c = bands[1]
        cod, labels = assemble(work, "second_band_gate.asm")
        at = timed_run(work, cod, labels, [])[0]
        gate = at["gate_close"] - at["gate_open"]
        formula = led_gate(c["T1"], c["T2"], c["T3"], c["Z"], passes=120)
        row = dict(c, gate=gate, formula=formula - c["Z"])
        errors = []
        if gate != formula - c["Z"]:
            errors.append("the second-band gate lasted %d cycles, the formula less Z gives %d"
                          % (gate, formula - c["Z"]))
        return row, errors
    finally:
        shutil.rmtree(work)


def main():
    calc, examples = (os.path.abspath(p) for p in sys.argv[1:3])
    for tool in ("gpsim", "gpasm"):
        if not shutil.which(tool):
            # scripts/setup.sh installs both; a missing one is a broken setup, not a skip.
            print("FAIL: %s is not installed (Debian packages gpsim and gputils)" % tool)
            return 1
    started = time.monotonic()
    failed = 0
    print("%-46s %3s %3s %3s %3s %1s %8s %8s %3s %7s %8s %8s"
          % ("case", "T1", "T2", "T3", "T4", "Z", "gate", "formula", "P", "count", "IF",
             "result"))
    for group, cases in CASES.items():
        for name, example, args, period in cases:
            label = "%s: %s" % (group, name)
            try:
                row, errors = check_case(calc, examples, example, args, period)
            except (Failure, subprocess.TimeoutExpired) as e:
                row, errors = None, [str(e)]
            if row:
                print("%-46s %3d %3d %3d %3s %1d %8d %8d %3d %7d %8d %8d"
                      % (label, row["T1"], row["T2"], row["T3"], row.get("T4", "-"), row["Z"],
                         row["gate"], row["formula"], period, row["count"], row["IF"],
                         row["result"]))
            for e in errors:
                print("FAIL: %s: %s" % (label, e))
            failed += bool(errors)
    label = "VHF_UHF/256: second band, formula less Z"
    try:
        row, errors = check_second_band(calc)
    except (Failure, subprocess.TimeoutExpired) as e:
        row, errors = None, [str(e)]
    if row:
        print("%-46s %3d %3d %3d %3s %1s %8d %8d" % (label, row["T1"], row["T2"], row["T3"], "-",
                                                    row["Z"], row["gate"], row["formula"]))
    for e in errors:
        print("FAIL: %s: %s" % (label, e))
    failed += bool(errors)
    print("%.2f s" % (time.monotonic() - started))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
