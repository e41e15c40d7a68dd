#!/usr/bin/env python3
"""The summary as its readers take it: the JSON valid against docs/summary.schema.json (checked with
python3-jsonschema) and read by the json module, each CSV table read with the csv module giving the
JSON's numbers, the text a posting of code page 437 lines with CR LF of at most 75 columns whose box
lines are 75 wide, and the page UTF-8 with the node (the JSON's) and the log's name in its title and heading. The log's name
is read as code page 437 in every format that is UTF-8. The averages and shares of the posting and
the JSON are the period's totals over its days, rounded to the nearest with halves away from zero.
The posting's totals against the period before are the JSON's totals and previous, with their
difference and change rounded once (n/a for a figure before of 0), or the posting says the period
before is not reached; --utf8 is the posting in UTF-8 after a byte order mark, which iconv turns
back into the posting's bytes.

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
    return -result if value < 0 and whole else result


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
    h, m, s = text.lstrip("+-").split(":")
    return sign * (int(h) * 3600 + int(m) * 60 + int(s))


# The rows of the table against the period before, the posting's and the page's, in order: the
# total each shows ("calls" is all of them; the busy share is of the seconds on line).
COMPARED = ["calls", "calls_in", "calls_terminal", "calls_out", "failed_calls", "failed_in", "failed_out",
            "sessions", "terminal_sessions", "seconds_total", "seconds_in", "seconds_out", "seconds_terminal",
            "busy_percent", "bytes_received", "bytes_sent"]


def compared(key, totals, previous, days):
    """A total against the period before's from the JSON: this, before and the difference (the busy
    shares rounded once, to two places, from the periods' seconds over their own days), and the
    change in percent, exactly (None for a figure before of 0)."""
    def value(of):
        return of["calls_in"] + of["calls_terminal"] + of["calls_out"] if key == "calls" else \
            of["seconds_total"] if key == "busy_percent" else of[key]
    now, before = value(totals), value(previous)
    if key == "busy_percent":
        share_now = fractions.Fraction(100 * now, 86400 * days)
        share_before = fractions.Fraction(100 * before, 86400 * previous["days"])
        shown = [rounded(share_now, 2), rounded(share_before, 2), rounded(share_now - share_before, 2)]
        return shown, (share_now - share_before) / abs(share_before) * 100 if before else None
    return [now, before, now - before], fractions.Fraction(100 * (now - before), abs(before)) if before else None


def figure_of(text):
    """A figure of the comparison as shown in full (a count, h:mm:ss or x.xx%), as a number; None for
    one shortened to fit (k, M, ..., whole hours)."""
    if re.fullmatch(r"[+-]?[0-9]+", text):
        return int(text)
    if re.fullmatch(r"[+-]?[0-9]+:[0-9]{2}:[0-9]{2}", text):
        return seconds_of(text)
    if re.fullmatch(r"[+-]?[0-9]+\.[0-9]+%", text):
        return decimal.Decimal(text[:-1])
    return None


def signed(value, decimals):
    """A rounded figure as the comparison writes it: "+" before one above zero, none before zero."""
    text = str(rounded(value, decimals)) if decimals else str(rounded(value))
    return text if text.startswith("-") or not re.search("[1-9]", text) else "+" + text


def check_comparison(check, lines, document):
    """The posting's totals against the period before's, against the JSON's."""
    at = next((i for i, line in enumerate(lines) if "*** Against the Period Before ***" in line), None)
    check("the posting has its comparison", True, at is not None)
    if at is None:
        return
    previous, totals, days = document["previous"], document["totals"], document["period"]["days"]
    if previous is None:
        check("the period before is said to be not reached", True, "not reached" in " ".join(lines[at:at + 5]))
        return
    check("the JSON's period before has the totals' keys and its own dates",
          set(totals) | {"from", "to", "days"}, set(previous))
    rows = []
    for line in lines[at:]:
        if line.startswith("╚"):
            break
        if line.startswith("║") and not line.startswith("║ Total "):
            rows.append([cell.strip() for cell in line.strip("║").split("│")])
    check("one row of the comparison for each total", len(COMPARED), len(rows))
    for key, row in zip(COMPARED, rows):
        shown, change = compared(key, totals, previous, days)
        for what, cell, want in zip(("this", "before", "difference"), row[1:4], shown):
            if figure_of(cell) is not None:
                check(f"comparison {key} {what}", want, figure_of(cell))
        if figure_of(row[3]) is not None:
            check(f"comparison {key}: a rise has its plus", figure_of(row[3]) > 0, row[3].startswith("+"))
        if change is None:
            check(f"comparison {key}: no percentage of a figure before of 0", "n/a", row[4])
        elif re.fullmatch(r"[+-]?[0-9]+\.[0-9]%", row[4]):
            check(f"comparison {key} change", signed(change, 1) + "%", row[4])


class PageFigures(html.parser.HTMLParser):
    """What the page shows against the period before and beside it: the words on the period before,
    the rows of the table (each its total's key and its cells as attributes and text), the busiest
    day's line, and the bars of the top links by bytes (each its station and its data-v)."""

    def __init__(self):
        super().__init__()
        self.period_before, self.busiest, self.rows, self.top_bytes = "", "", [], []
        self.into, self.in_row, self.cell, self.in_top_bytes = None, False, None, False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if attrs.get("id") in ("period-before", "busiest-day"):
            self.into = attrs["id"]
        elif tag == "tr" and "data-key" in attrs:
            self.rows.append((attrs["data-key"], []))
            self.in_row = True
        elif tag in ("th", "td") and self.in_row:
            self.cell = [attrs, ""]
        elif tag == "svg":
            self.in_top_bytes = attrs.get("id") == "top-bytes"
        elif tag == "g" and self.in_top_bytes:
            self.top_bytes.append(["", int(attrs["data-v"])])
        elif tag == "text" and self.in_top_bytes and self.top_bytes and self.top_bytes[-1][0] == "":
            self.into = "station"

    def handle_endtag(self, tag):
        if tag in ("p", "text"):
            self.into = None
        elif tag == "tr":
            self.in_row = False
        elif tag in ("th", "td") and self.cell is not None:
            self.rows[-1][1].append(tuple(self.cell))
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell[1] += data
        elif self.into == "period-before":
            self.period_before += data
        elif self.into == "busiest-day":
            self.busiest += data
        elif self.into == "station":
            self.top_bytes[-1][0] += data


def check_page_comparison(check, page, document):
    """The page's totals against the period before's, its busiest day and its top links by bytes,
    against the JSON's: each figure in full, a count by its thousands, a time as h:mm:ss, bytes with
    their exact number on hover; a difference with its sign; the change as the posting has it."""
    figures = PageFigures()
    figures.feed(page)
    previous, totals, days = document["previous"], document["totals"], document["period"]["days"]
    if previous is None:
        lines = document["log_lines"]
        covers = f"the log's dated lines run from {lines['from']} to {lines['to']}" if lines else \
            "the log holds no dated line"
        check("the page: the period before not reached, and the days the log covers", True,
              figures.period_before.endswith("not reached: " + covers))
        check("the page: no table against a period before not reached", [], figures.rows)
    else:
        check("the page: the period before", f"Period before: {previous['from']} to {previous['to']} "
              f"({previous['days']} day{'' if previous['days'] == 1 else 's'})", figures.period_before)
        check("the page: a row against the period before for each total", COMPARED, [k for k, _ in figures.rows])
    for key, cells in figures.rows:
        shown, change = compared(key, totals, previous, days)
        texts = [text.replace("\u202f", "") for _, text in cells[1:]]
        kind = "busy" if key == "busy_percent" else key.split("_")[0]
        for what, (attrs, _), text, want in zip(("this", "before", "difference"), cells[1:4], texts, shown):
            at = f"the page: {key} {what}"
            sign = "+" if what == "difference" and want > 0 else ""
            if kind == "busy":
                check(at, f"{sign}{want}%", text)
                continue
            check(at, want, int(attrs.get("data-v")))
            if kind == "seconds":
                clock = re.fullmatch(r"[+-]?[0-9]+:[0-9]{2}:[0-9]{2}", text)
                check(at + " as h:mm:ss", (True, want), (bool(clock), seconds_of(text) if clock else None))
            elif kind == "bytes":
                check(at + " on hover", f"{sign}{want} bytes", attrs.get("title", "").replace("\u202f", ""))
                unit = re.fullmatch(r"[+-]?([0-9]+ B|[0-9]+\.[0-9] [KMGTPE]B)", text)
                check(at + " in its unit", True, bool(unit) and text.startswith("-" if want < 0 else sign))
            else:
                check(at, f"{sign}{want}", text)
        check(f"the page: {key} change", "n/a" if change is None else signed(change, 1) + "%", texts[3])

    busiest = document["busiest_day"]
    check("the page's busiest day", "Busiest day: " + (busiest["date"] + ", on line " if busiest else "none"),
          figures.busiest[:len("Busiest day: ") + (len(busiest["date"]) + 10 if busiest else 4)])
    top = [(link["address"] or "Undefined node", link["bytes_received"] + link["bytes_sent"])
           for link in document["top_by_bytes"]]
    check("the page's top links by bytes", top, [tuple(bar) for bar in figures.top_bytes])


# The glyphs code page 437 shows for the bytes 1 to 31 and 127, which iconv's code page 437 gives
# to the control characters of those numbers.
CONTROL_GLYPHS = {ord(g): b for b, g in enumerate("☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼", start=1)}
CONTROL_GLYPHS[ord("⌂")] = 127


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
    check_comparison(check, lines, document)

    utf8 = run("--utf8")
    check("--utf8 begins with a byte order mark", b"\xef\xbb\xbf", utf8[:3])
    check("--utf8 keeps CR LF", utf8.count(b"\n"), utf8.count(b"\r\n"))
    back = subprocess.run(["iconv", "-f", "UTF-8", "-t", "CP437"], capture_output=True,
                          input=utf8[3:].decode("utf-8").translate(CONTROL_GLYPHS).encode("utf-8"))
    check("iconv of --utf8 is the posting", (0, text), (back.returncode, back.stdout))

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
    check_page_comparison(check, page, document)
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
