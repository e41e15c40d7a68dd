#!/usr/bin/env python3
"""The summary as its readers take it: the JSON valid against docs/summary.schema.json (checked with
python3-jsonschema) and read by the json module, each CSV table read with the csv module giving the
JSON's numbers, the text a posting of code page 437 lines with CR LF of at most 75 columns whose box
lines are 75 wide, and the page UTF-8 with the node (the JSON's) and the log's name in its title and heading. The log's name
is read as code page 437 in every format that is UTF-8. The averages and shares of the posting and
the JSON are the period's totals over its days, rounded to the nearest with halves away from zero.

    formats.py VORNEX_SUMMARY SCHEMA LOG TODAY PERIOD-OPTIONS...

check_formats() is the same for other scripts (odd_logs.py), with the log's name as bytes.
"""
import csv
import decimal
import fractions
import html.parser
import io
import json
import os
import re
import subprocess
import sys

import jsonschema

# faketime's preload comes before any sanitizer runtime; tell ASan not to mind.
os.environ["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))


def rounded(value, decimals=0):
    """A fraction to decimals places, halves away from zero, as a Decimal."""
    scaled = abs(value) * 10 ** decimals
    whole = scaled.numerator // scaled.denominator
    if 2 * (scaled - whole) >= 1:
        whole += 1
    result = decimal.Decimal(whole).scaleb(-decimals)
    return -result if value < 0 else result


# What the CSV's text means in the JSON: an empty field is null, a number a number.
def csv_value(text, key):
    if text == "":
        return None
    if key in ("date", "start", "end", "direction", "address", "password"):
        return text
    return int(text)


class Headings(html.parser.HTMLParser):
    """The text of the page's first <title> (the charts' own come later) and <h1>, references
    resolved."""

    def __init__(self):
        super().__init__()
        self.texts, self.open, self.seen = {"title": "", "h1": ""}, None, set()

    def handle_starttag(self, tag, attrs):
        self.open = tag if tag in self.texts and tag not in self.seen else None

    def handle_endtag(self, tag):
        if tag == self.open:
            self.seen.add(tag)
        self.open = None

    def handle_data(self, data):
        if self.open:
            self.texts[self.open] += data


def seconds_of(text):
    sign = -1 if text.startswith("-") else 1
    h, m, s = text.lstrip("-").split(":")
    return sign * (int(h) * 3600 + int(m) * 60 + int(s))


def check_formats(summary, schema_path, log, today, period):
    """The failures of the summary of log (a path, str or bytes) over the period, in every format."""
    failures = []
    log = os.fsencode(log)

    def check(what, expected, actual):
        if expected != actual:
            failures.append(f"{what}: expected {expected!r}, got {actual!r}")

    def run(*options):
        done = subprocess.run([b"faketime", (today + " 12:00:00").encode(), os.fsencode(summary),
                               *(os.fsencode(p) for p in period), *(o.encode() for o in options), log],
                              capture_output=True)
        check(f"{options} status", 0, done.returncode)
        check(f"{options} standard error", b"", done.stderr)
        return done.stdout

    raw = run("--format", "json")
    try:
        document = json.loads(raw.decode("utf-8"))
    except ValueError as e:  # not UTF-8, or not JSON
        failures.append(f"the JSON does not read: {e}")
        return failures, None
    exact = json.loads(raw, parse_float=decimal.Decimal)
    with open(schema_path) as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    errors = sorted(jsonschema.Draft202012Validator(schema).iter_errors(document), key=lambda e: list(e.path))
    for e in errors[:10]:
        failures.append(f"schema: {list(e.path)}: {e.message}")
    check("the schema finds a wrong document wrong", False,
          jsonschema.Draft202012Validator(schema).is_valid({**document, "days": [{"date": "24/12"}]}))
    name = log.decode("cp437")
    check("the log's name in the JSON", name, document["log"])

    # The averages and the busy share from the totals, exactly.
    days = len(document["days"])
    totals = document["totals"]
    for key, value in exact["daily_average"].items():
        check(f"daily average {key}", rounded(fractions.Fraction(totals[key], days), 2), value)
    busy = fractions.Fraction(100 * totals["seconds_total"], 86400 * days)
    check("the period's busy share", rounded(busy, 2), exact["totals"]["busy_percent"])

    for table in ("days", "links", "sessions"):
        raw = run("--format", "csv", "--table", table)
        check(f"{table}: CSV lines end CR LF", raw.count(b"\n"), raw.count(b"\r\n"))
        rows = list(csv.DictReader(io.StringIO(raw.decode("utf-8"), newline="")))
        expected = [{k: v for k, v in row.items() if k != "terminal_sessions"} for row in document[table]]
        got = [{k: csv_value(v, k) for k, v in row.items()} for row in rows]
        check(f"{table}: rows of the CSV", len(expected), len(got))
        for i, (want, have) in enumerate(zip(expected, got)):
            check(f"{table} row {i + 1}", want, have)

    text = run()
    check("the text ends its lines CR LF", text.count(b"\n"), text.count(b"\r\n"))
    wide = [line for line in text.split(b"\r\n") if len(line) > 75]
    check("lines of the text wider than 75 columns", [], [line.decode("cp437") for line in wide])
    lines = text.decode("cp437").split("\r\n")
    rules = [line for line in lines if line and line[0] in "╔╟╠╚"]
    check("the tables' rules are 75 wide", {75}, {len(line) for line in rules})
    day_rows = [line for line in lines if re.match(r"^║ [0-9]{2}/[0-9]{2}/[0-9]{2} │", line)]
    check("one row per day in the days table", days, len(day_rows))
    check("the days' rows are 75 wide", {75}, {len(line) for line in day_rows})
    # The row "Per day", where its figures are shown in full.
    per_day = next(line for line in lines if line.startswith("║ Per day"))
    cells = per_day.strip("║").split("│")
    shown = dict(zip(("calls_in", "calls_out", "calls_terminal"), cells[1].split()))
    shown.update(zip(("sessions", "failed_calls"), cells[2].split()))
    shown.update(zip(("bytes_received", "bytes_sent"), cells[5].split()))
    for key, figure in shown.items():
        if re.fullmatch(r"-?[0-9]+", figure):
            check(f"per day {key} in the text", rounded(fractions.Fraction(totals[key], days)), int(figure))
    if re.fullmatch(r"-?[0-9]+:[0-9]{2}:[0-9]{2}", cells[3].strip()):
        check("per day on line in the text", rounded(fractions.Fraction(totals["seconds_total"], days)),
              seconds_of(cells[3].strip()))
    if re.fullmatch(r"-?[0-9]+%", cells[4].strip()):
        check("per day busy in the text", rounded(busy), int(cells[4].strip()[:-1]))

    try:
        page = run("--format", "html").decode("utf-8")
    except UnicodeDecodeError as e:
        failures.append(f"the page is not UTF-8: {e}")
        return failures, document
    headings = Headings()
    headings.feed(page)
    # The node's address, where the log names it, as the JSON gives it.
    node = f"{document['node']} ({name})" if document["node"] is not None else name
    title = f"Vornex summary of {node}, {document['period']['from']} to {document['period']['to']}"
    check("the page's title", title, headings.texts["title"])
    check("the page's heading", title, headings.texts["h1"])
    return failures, document


if __name__ == "__main__":
    summary_program, schema_file, log_file, today_date = sys.argv[1:5]
    found, summed = check_formats(summary_program, schema_file, log_file, today_date, sys.argv[5:])
    if found:
        print("\n".join(found[:40]))
        print(f"formats.py: {len(found)} failures")
        sys.exit(1)
    print(f"formats.py: the JSON is valid, the CSV tables give its numbers, the text is a posting "
          f"({len(summed['days'])} days, {len(summed['links'])} links, {len(summed['sessions'])} sessions)")
