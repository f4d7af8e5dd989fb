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

Usage: doc_examples.py --bin DIR [--source DIR] FILE...  (exit 1 when an example's output differs)
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

NEEDS = r"(?: \(needs ([^)]*)\))?"
ROFF_MARK = re.compile(r'^\.\\" example' + NEEDS + r"(?::\s*(.*))?$")
MARKDOWN_MARK = re.compile(r"^<!-- example" + NEEDS + r"(?::\s*(.*?))? -->$")
# The roff escapes the examples use; any other would show up as a difference.
ROFF_ESCAPES = [(r"\-", "-"), (r"\(dq", '"'), (r"\e", "\\")]


class Example:
    def __init__(self, path, line, mark, lines):
        self.where = f"{path}:{line}"
        needs, setup = mark
        self.needs = needs.split() if needs else []
        self.setup = setup or ""
        self.steps = []  # (command, expected output)
        for text in lines:
            if text.startswith("$ ") and not self._continues():
                self.steps.append([text[2:], ""])
            elif self.steps and self._continues():
                self.steps[-1][0] += "\n" + text
            elif self.steps:
                self.steps[-1][1] += text + "\n"
            else:
                raise ValueError(f"{self.where}: the example does not start with a command")

    def _continues(self):
        return bool(self.steps) and self.steps[-1][1] == "" and self.steps[-1][0].endswith("\\")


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
        yield Example(path, number, mark.groups(), body)


def examples_of(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if path.endswith(".md"):
        return list(markdown_examples(path, lines))
    return list(roff_examples(path, lines))


def run(example, env):
    """The differences of one example from what its commands print, as text; empty when none."""
    with tempfile.TemporaryDirectory() as folder:
        os.mkdir(os.path.join(folder, "firmware"))
        if example.setup:
            setup = subprocess.run(["sh", "-c", example.setup], cwd=folder, env=env,
                                   capture_output=True, text=True)
            if setup.returncode != 0:
                return f"its set-up failed: {setup.stdout}{setup.stderr}"
        problems = ""
        for command, expected in example.steps:
            shown = subprocess.run(["sh", "-c", command + " 2>&1"], cwd=folder, env=env,
                                   stdout=subprocess.PIPE, text=True).stdout
            if shown != expected:
                problems += (f"$ {command}\n--- the example shows\n{expected}"
                             f"--- the command prints\n{shown}")
        return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="folder of the cadrimo-calc under test")
    parser.add_argument("--source", default="", help="the source tree, for CADRIMO_SOURCE")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    env = dict(os.environ, LC_ALL="C.UTF-8",
               PATH=os.path.abspath(args.bin) + os.pathsep + os.environ.get("PATH", ""),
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
            problems = run(example, env)
            if problems:
                failed += 1
                print(f"{example.where}: the output differs\n{problems}")
    print(f"{failed} of {total} examples differ" + (f", {skipped} skipped" if skipped else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
