#!/usr/bin/env python3
"""The summary as its readers take it: the JSON valid against docs/summary.schema.json (checked with
python3-jsonschema), each CSV table read with the csv module giving the JSON's numbers, the text a
posting of code page 437 lines with CR LF whose box lines are 75 wide.

    formats.py VORNEX_SUMMARY SCHEMA LOG TODAY PERIOD-OPTIONS...
"""
import csv
import io
import json
import os
import re
import subprocess
import sys

import jsonschema

summary, schema_path, log, today = sys.argv[1:5]
period = sys.argv[5:]
failures = []
# faketime's preload comes before any sanitizer runtime; tell ASan not to mind.
os.environ["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))


def check(what, expected, actual):
    if expected != actual:
        failures.append(f"{what}: expected {expected!r}, got {actual!r}")


def run(*options):
    done = subprocess.run(["faketime", today + " 12:00:00", summary, *period, *options, log], capture_output=True)
    check(f"{options} status", 0, done.returncode)
    check(f"{options} standard error", b"", done.stderr)
    return done.stdout


document = json.loads(run("--format", "json"))
with open(schema_path) as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
errors = sorted(jsonschema.Draft202012Validator(schema).iter_errors(document), key=lambda e: list(e.path))
for e in errors[:10]:
    failures.append(f"schema: {list(e.path)}: {e.message}")
check("the schema finds a wrong document wrong", False,
      jsonschema.Draft202012Validator(schema).is_valid({**document, "days": [{"date": "24/12"}]}))

# What the CSV's text means in the JSON: an empty field is null, a number a number.
def value(text, key):
    if text == "":
        return None
    if key in ("date", "start", "end", "direction", "address", "password"):
        return text
    return int(text)


for table in ("days", "links", "sessions"):
    raw = run("--format", "csv", "--table", table)
    check(f"{table}: CSV lines end CR LF", raw.count(b"\n"), raw.count(b"\r\n"))
    rows = list(csv.DictReader(io.StringIO(raw.decode("utf-8"), newline="")))
    expected = [{k: v for k, v in row.items() if k != "terminal_sessions"} for row in document[table]]
    got = [{k: value(v, k) for k, v in row.items()} for row in rows]
    check(f"{table}: rows of the CSV", len(expected), len(got))
    for i, (want, have) in enumerate(zip(expected, got)):
        check(f"{table} row {i + 1}", want, have)

text = run()
check("the text ends its lines CR LF", text.count(b"\n"), text.count(b"\r\n"))
lines = text.decode("cp437").split("\r\n")
rules = [line for line in lines if line and line[0] in "╔╟╠╚"]
check("the tables' rules are 75 wide", {75}, {len(line) for line in rules})
day_rows = [line for line in lines if re.match(r"^║ [0-9]{2}/[0-9]{2}/[0-9]{2} │", line)]
check("one row per day in the days table", len(document["days"]), len(day_rows))
check("the days' rows are 75 wide", {75}, {len(line) for line in day_rows})

if failures:
    print("\n".join(failures[:40]))
    print(f"formats.py: {len(failures)} failures")
    sys.exit(1)
print(f"formats.py: the JSON is valid, the CSV tables give its numbers, the text is a posting "
      f"({len(document['days'])} days, {len(document['links'])} links, {len(document['sessions'])} sessions)")
