#!/usr/bin/env python3
"""Every kind of document cadrimo-calc --json prints is valid under docs/cadrimo-calc.schema.json,
and the schema refuses documents that break it.

Usage: json_schema_test.py CADRIMO_CALC SCHEMA
"""
import copy
import json
import os
import subprocess
import sys
import tempfile

import jsonschema

# name, arguments, what to put into the folder first, exit status, the document's kind
# Stands for the first index past the project table, asked of the program.
PAST_THE_TABLE = object()

CASES = [
    ("a solved run", [], None, 0, "run"),
    ("two bands", ["--project", "VHF_UHF/128", "--xtal", "9"], None, 0, "run"),
    ("LCD", ["--project", "All LCD"], None, 0, "run"),
    ("an input notice", ["--xtal", ""], None, 1, "run"),
    ("no solution", ["--project", "VHF_UHF/256", "--xtal", "12"], None, 1, "run"),
    ("an error from a field", ["--predivider", "2.5"], None, 2, "run"),
    ("an error about a file", [], "folder z4led.inc", 2, "run"),
    ("a text that is no UTF-8", ["--xtal", b"10\xb5".decode("utf-8", "surrogateescape"),
                                 "--expected", "5"], None, 1, "run"),
    ("a dry run", ["--project", "1", "--dry-run"], None, 0, "run"),
    ("a dry run that would fail", ["--dry-run"], "folder z4led.inc", 2, "run"),
    ("a current check", ["--check"], "current files", 0, "run"),
    ("a stale check with its diff", ["--xtal", "4", "--diff"], "current files", 1, "run"),
    ("a check with nothing compared", ["--check", "--xtal", ""], None, 3, "run"),
    ("the project list", ["--list"], None, 0, "projectList"),
    ("the version", ["--version"], None, 0, "version"),
    ("an unknown option", ["--bogus"], None, 64, "usageError"),
    ("an unknown project", ["--project", PAST_THE_TABLE], None, 64, "usageError"),
    ("options that do not combine", ["--print", "z4led.inc"], None, 64, "usageError"),
]

# Documents the schema must refuse: a change to a real one, and what it breaks.

def project_count(calc):
    listed = subprocess.run([calc, "--list", "--json"], check=True, capture_output=True)
    return len(json.loads(listed.stdout)["projects"])


def broken_documents(documents):
    run = documents["a current check"]
    wrong_version = dict(run, schemaVersion=2)
    without_check = {k: v for k, v in run.items() if k != "check"}
    stray_member = dict(documents["the version"], extra=True)
    bad_input = copy.deepcopy(documents["an error from a field"])
    bad_input["error"]["input"] = "--predivider"
    unfound_with_constants = copy.deepcopy(documents["no solution"])
    unfound_with_constants["bands"][1]["T1"] = 5
    target_without_count = copy.deepcopy(documents["two bands"])
    del target_without_count["bands"][0]["target"]["count"]
    return [("another schema version", wrong_version),
            ("a check without its check member", without_check),
            ("a member the schema does not name", stray_member),
            ("an input named by its option", bad_input),
            ("a band without a solution that has constants", unfound_with_constants),
            ("a target without its count", target_without_count)]


def prepare(folder, calc, what):
    if what == "folder z4led.inc":
        os.mkdir(os.path.join(folder, "z4led.inc"))
    elif what == "current files":
        subprocess.run([calc], cwd=folder, check=True, capture_output=True)


def main():
    calc, schema_path = os.path.abspath(sys.argv[1]), sys.argv[2]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    env = dict(os.environ, LC_ALL="C.UTF-8")
    failures = []
    documents = {}
    past_the_table = str(project_count(calc))
    for name, args, what, status, kind in CASES:
        args = [past_the_table if a is PAST_THE_TABLE else a for a in args]
        with tempfile.TemporaryDirectory() as folder:
            prepare(folder, calc, what)
            argv = [calc, "--json"] + [a.encode("utf-8", "surrogateescape") for a in args]
            result = subprocess.run(argv, cwd=folder, env=env, capture_output=True)
        if result.returncode != status:
            failures.append(f"{name}: exit status {result.returncode}, expected {status}")
            continue
        document = json.loads(result.stdout)
        documents[name] = document
        for error in validator.iter_errors(document):
            failures.append(f"{name}: {error.message} at {list(error.absolute_path)}")
        # The document is of the kind expected, and of no other.
        subschema = {"$ref": f"#/$defs/{kind}", "$defs": schema["$defs"]}
        if not jsonschema.Draft202012Validator(subschema).is_valid(document):
            failures.append(f"{name}: not a {kind} document")
    for name, document in broken_documents(documents):
        if validator.is_valid(document):
            failures.append(f"the schema takes {name}")
    for failure in failures:
        print(failure)
    print(f"{len(CASES)} documents checked, {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
