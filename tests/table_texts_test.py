#!/usr/bin/env python3
"""The texts that name the projects list exactly those of cadrimo-calc --list --json: --help's
index range, the manual page's list of short names and its index ranges, and the JSON schema's
index maximum, project count and file names. (The completion's names and files are checked by
the completion's own tests, through bash.)

Usage: table_texts_test.py CADRIMO_CALC MANUAL_PAGE SCHEMA
"""
import json
import re
import subprocess
import sys


def run(calc, *args):
    return subprocess.run([calc, *args], check=True, capture_output=True, text=True).stdout


def roff_argument(line):
    """The text of a .B or .BR line's first argument, unescaped."""
    macro, _, rest = line.partition(" ")
    if rest.startswith('"'):
        text = rest[1:rest.index('"', 1)]
    else:
        text = rest if macro == ".B" else rest.split(" ")[0]
    return text.replace("\\-", "-").replace("\\e", "\\")


def manual_page_problems(page, names, last):
    problems = []
    start = f"The project: an index 0 to {last} or one of the short names\n"
    if start not in page:
        return [f"the manual page's --project does not begin {start.strip()!r}"]
    block = page[page.index(start) + len(start):page.index("Quote the names")]
    listed = [roff_argument(line) for line in block.splitlines() if line.startswith(".B")]
    if listed != names:
        problems.append(f"the manual page lists {listed}")
    ranges = re.findall(r"index\s+\(?0 to (\d+)\b", page)
    if len(ranges) < 2 or any(int(r) != last for r in ranges):
        problems.append(f"the manual page's index ranges end at {ranges}")
    return problems


def schema_problems(schema, count, files):
    problems = []
    index = schema["$defs"]["projectIndex"]
    if (index["minimum"], index["maximum"]) != (0, count - 1):
        problems.append(f"the schema's project index is {index['minimum']} to {index['maximum']}")
    projects = schema["$defs"]["projectList"]["properties"]["projects"]
    if (projects["minItems"], projects["maxItems"]) != (count, count):
        problems.append(f"the schema's project list holds {projects['minItems']} to "
                        f"{projects['maxItems']} items")
    if schema["$defs"]["fileName"]["enum"] != files:
        problems.append(f"the schema's file names are {schema['$defs']['fileName']['enum']}")
    return problems


def main():
    calc, page_path, schema_path = sys.argv[1:4]
    projects = json.loads(run(calc, "--list", "--json"))["projects"]
    names = [p["shortName"] for p in projects]
    last = len(projects) - 1
    files = []
    for project in projects:
        files += [f for f in project["files"] if f not in files]

    problems = []
    if [p["index"] for p in projects] != list(range(len(projects))):
        problems.append("the project list's indexes are not 0, 1, 2 and so on")
    help_line = next(l for l in run(calc, "--help").splitlines() if "--project" in l)
    if f"an index 0 to {last} or a short name such as \"{names[0]}\"" not in help_line:
        problems.append(f"--help says {help_line.strip()!r}")
    with open(page_path, encoding="utf-8") as f:
        problems += manual_page_problems(f.read(), names, last)
    with open(schema_path, encoding="utf-8") as f:
        problems += schema_problems(json.load(f), len(projects), files)
    for problem in problems:
        print(problem)
    print(f"{len(projects)} projects, {len(files)} files: {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
