#!/usr/bin/env python3
"""Runs the marked examples of a manual page or a Markdown text and compares their output.

An example is marked by a comment line just before it, with the commands that set up its folder
after a colon where it needs any:
  roff      .\\" example: cadrimo-calc -q --xtal 7 -C firmware
            followed by .nf ... .fi
  Markdown  <!-- example: cadrimo-calc -q --xtal 7 -C firmware -->
            followed by a fenced block (both indented alike inside a list item)
An example that needs other programs names them in parentheses after "needs", before the colon:
  <!-- example (needs gpasm gpsim make): cp -r "$CADRIMO_SOURCE"/docs/example/led/. . -->
and is skipped, with a line that says so, where one of them is not on PATH.
In the example, a line that starts with "$ " is a command (a line ending in a backslash goes on
in the next), and the lines up to the next command are what it prints, standard output and
standard error together, as a terminal shows them. Each example runs in a folder of its own that
holds an empty folder "firmware", with the cadrimo-calc under test first on PATH and
CADRIMO_SOURCE naming the source tree given with --source (the firmware examples' sources are
there).

A Windows command prompt's example is marked "example cmd" (<!-- example cmd: SET-UP -->), and
its commands follow a prompt that names a folder on drive C: ("C:\\project> cadrimo-calc ...").
It runs under wine (--wine, the command that starts wine64 in a prefix, as
tests/windows/doc_examples.sh makes it) as the lines of one batch file for cmd, set-up first,
in the folder of its first prompt, made afresh with an empty "firmware" in it; cadrimo-calc.exe
(--exe) is installed as the installer installs it, in %LOCALAPPDATA%\\Programs\\Cadrimo, which
is first on PATH. cmd's CR LF line ends count as LF. As in a batch file, a literal % would have
to be written %%: the examples use only variables.

Usage: doc_examples.py [--bin DIR] [--source DIR] [--exe CADRIMO-CALC.exe --wine COMMAND] FILE...
       (exit 1 when an example's output differs)
"""
import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

NEEDS = r"(?: \(needs ([^)]*)\))?"
ROFF_MARK = re.compile(r'^\.\\" example' + NEEDS + r"(?::\s*(.*))?$")
MARKDOWN_MARK = re.compile(r"^<!-- example( cmd)?" + NEEDS + r"(?::\s*(.*?))? -->$")
# The roff escapes the examples use; any other would show up as a difference.
ROFF_ESCAPES = [(r"\-", "-"), (r"\(dq", '"'), (r"\e", "\\")]
# A command's line: after "$ " for sh, after a prompt such as "C:\project> " for cmd.
PROMPTS = {"sh": re.compile(r"^()\$ (.*)$"), "cmd": re.compile(r"^([Cc]:\\[^>]*)> (.*)$")}


class Example:
    def __init__(self, path, line, mark, lines, shell="sh"):
        self.where = f"{path}:{line}"
        needs, setup = mark
        self.needs = needs.split() if needs else []
        self.setup = setup or ""
        self.shell = shell
        self.folder = None  # cmd: the folder of the first prompt
        self.steps = []  # (command, expected output)
        prompt = PROMPTS[shell]
        for text in lines:
            command = prompt.match(text)
            if command and not self._continues():
                self.folder = self.folder or command.group(1)
                self.steps.append([command.group(2), ""])
            elif self.steps and self._continues():
                self.steps[-1][0] += "\n" + text
            elif self.steps:
                self.steps[-1][1] += text + "\n"
            else:
                raise ValueError(f"{self.where}: the example does not start with a command")

    def _continues(self):
        # cmd has no line that goes on in the next one here.
        return (self.shell == "sh" and bool(self.steps) and self.steps[-1][1] == ""
                and self.steps[-1][0].endswith("\\"))


def roff_text(line):
    for escape, text in ROFF_ESCAPES:
        line = line.replace(escape, text)
    return line


def roff_examples(path, lines):
    for number, line in enumerate(lines, 1):
        mark = ROFF_MARK.match(line)
        if not mark:
            continue
        start = next(i for i in range(number, len(lines)) if lines[i] == ".nf")
        end = next(i for i in range(start, len(lines)) if lines[i] == ".fi")
        body = [roff_text(text) for text in lines[start + 1 : end]]
        yield Example(path, number, (mark.group(1), mark.group(2) and roff_text(mark.group(2))),
                      body)


def markdown_examples(path, lines):
    for number, line in enumerate(lines, 1):
        mark = MARKDOWN_MARK.match(line.strip())
        if not mark:
            continue
        fence = lines[number]
        indent = fence[: len(fence) - len(fence.lstrip())]
        if not fence.lstrip().startswith("```"):
            raise ValueError(f"{path}:{number}: no fenced block after the mark")
        end = next(i for i in range(number + 1, len(lines))
                   if lines[i].lstrip().startswith("```"))
        # A block inside a list item is indented as the item is.
        body = [text[len(indent):] if text.startswith(indent) else text
                for text in lines[number + 1 : end]]
        yield Example(path, number, (mark.group(2), mark.group(3)), body,
                      "cmd" if mark.group(1) else "sh")


def examples_of(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if path.endswith(".md"):
        return list(markdown_examples(path, lines))
    return list(roff_examples(path, lines))


def differences(example, printed):
    """Each step whose output is not the one shown, as text; empty when none."""
    prompt = f"{example.folder}> " if example.shell == "cmd" else "$ "
    problems = ""
    for (command, expected), shown in zip(example.steps, printed):
        if shown != expected:
            problems += (f"{prompt}{command}\n--- the example shows\n{expected}"
                         f"--- the command prints\n{shown}")
    return problems


def run(example, env):
    """The differences of one example from what its commands print, as text; empty when none."""
    with tempfile.TemporaryDirectory() as folder:
        os.mkdir(os.path.join(folder, "firmware"))
        if example.setup:
            setup = subprocess.run(["sh", "-c", example.setup], cwd=folder, env=env,
                                   capture_output=True, text=True)
            if setup.returncode != 0:
                return f"its set-up failed: {setup.stdout}{setup.stderr}"
        printed = [subprocess.run(["sh", "-c", command + " 2>&1"], cwd=folder, env=env,
                                  stdout=subprocess.PIPE, text=True).stdout
                   for command, _ in example.steps]
        return differences(example, printed)


# Between the parts of a batch file's output: what its set-up and each command printed.
STEP_MARK = "@@cadrimo-doc-example-step@@"


def windows_path(path):
    """A Linux path as wine's drive Z: gives it."""
    return "Z:" + path.replace("/", "\\")


def batch_file(example, exe):
    """The lines for cmd that run `example` as doc_examples.py's docstring says."""
    installed = r"%LOCALAPPDATA%\Programs\Cadrimo"
    folder = example.folder
    lines = ["@echo off",
             f'if not exist "{installed}" mkdir "{installed}"',
             f'copy /y "{windows_path(exe)}" "{installed}\\" >nul',
             f"set PATH={installed};%PATH%",
             f'if exist "{folder}" rd /s /q "{folder}"',
             f'mkdir "{folder}"',
             f'mkdir "{folder}\\firmware"',
             f'cd /d "{folder}"',
             f"echo {STEP_MARK}"]
    if example.setup:
        lines += [example.setup, f"if errorlevel 1 echo {STEP_MARK}-failed"]
    for command, _ in example.steps:
        lines += [f"echo {STEP_MARK}", command]
    return "\r\n".join(lines) + "\r\n"


def run_cmd(example, exe, wine):
    """As run, for an example of cmd, through `wine` (a list: the command that starts wine64)."""
    with tempfile.NamedTemporaryFile("w", suffix=".bat", dir=os.path.dirname(exe),
                                     newline="", delete=False) as batch:
        batch.write(batch_file(example, exe))
    try:
        os.chmod(batch.name, 0o644)  # the prefix's user reads it
        shown = subprocess.run(wine + ["cmd", "/c", windows_path(batch.name)],
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, timeout=300).stdout
    finally:
        os.remove(batch.name)
    text = shown.decode("utf-8", "replace").replace("\r\n", "\n")
    parts = text.split(STEP_MARK + "\n")
    if len(parts) != len(example.steps) + 2 or parts[0]:
        return f"cmd did not run the batch file as written:\n{text}"
    if STEP_MARK + "-failed" in parts[1]:
        return f"its set-up failed: {parts[1]}"
    return differences(example, parts[2:])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", help="folder of the cadrimo-calc under test")
    parser.add_argument("--source", default="", help="the source tree, for CADRIMO_SOURCE")
    parser.add_argument("--exe", help="cadrimo-calc.exe, where the prefix's user may read it")
    parser.add_argument("--wine", help="the command, shell-quoted, that starts wine64 in a prefix")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    env = dict(os.environ, LC_ALL="C.UTF-8",
               PATH=os.path.abspath(args.bin or ".") + os.pathsep + os.environ.get("PATH", ""),
               CADRIMO_SOURCE=os.path.abspath(args.source) if args.source else "")
    total = 0
    failed = 0
    skipped = 0
    for path in args.files:
        found = examples_of(path)
        if not found:
            print(f"{path}: no marked example")
            return 1
        for example in found:
            total += 1
            missing = [name for name in example.needs if not shutil.which(name, path=env["PATH"])]
            if missing:
                skipped += 1
                print(f"{example.where}: skipped: needs {' '.join(missing)}, not on PATH")
                continue
            if example.shell == "cmd" and not (args.exe and args.wine):
                problems = "an example for cmd, run only with --exe and --wine"
            elif example.shell == "cmd":
                problems = run_cmd(example, os.path.abspath(args.exe), shlex.split(args.wine))
            elif not args.bin:
                problems = "an example for sh, run only with --bin"
            else:
                problems = run(example, env)
            if problems:
                failed += 1
                print(f"{example.where}: the output differs\n{problems}")
    print(f"{failed} of {total} examples differ" + (f", {skipped} skipped" if skipped else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
