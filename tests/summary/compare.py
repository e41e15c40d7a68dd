#!/usr/bin/env python3
"""The period before, as the summary compares a period with it: its dates for a month after a month
of 28 or 29 days, the current month so far, a number of days and a range; its figures in the JSON
those of a summary of that period alone, run on its own, figure for figure; not reached when the
log begins after its first day (the posting says which days the log covers, the JSON has null);
and a period before of zeros, whose changes the posting gives as n/a. The page says and shows the
same.

    compare.py VORNEX_SUMMARY GEN_LOG
"""
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from formats import PageFigures  # noqa: E402

summary, gen_log = (os.path.abspath(p) for p in sys.argv[1:3])
failures = []
# faketime's preload comes before any sanitizer runtime; tell ASan not to mind.
os.environ["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))


def check(what, expected, actual):
    if expected != actual:
        failures.append(f"{what}: expected {expected!r}, got {actual!r}")


def run(log, today, *options):
    done = subprocess.run(["faketime", today + " 12:00:00", summary, *options, log], capture_output=True)
    check(f"{options} on {today}: status", 0, done.returncode)
    return done.stdout


def document(log, today, *options):
    return json.loads(run(log, today, *options, "--format", "json"))


def page(log, today, *options):
    """The page's figures against the period before."""
    figures = PageFigures()
    figures.feed(run(log, today, *options, "--format", "html").decode("utf-8"))
    return figures


def posting(log, today, *options):
    """The posting's words, its lines joined by one blank."""
    return " ".join(run(log, today, *options).decode("cp437").split())


with tempfile.TemporaryDirectory() as folder:
    log = os.path.join(folder, "T-MAIL.LOG")
    # 01/01 to 13/09: of 2026 on 14/09/2026, of 2024 (a leap year) on 14/09/2024.
    subprocess.run([gen_log, log, "1M", "3"], check=True, capture_output=True)
    cases = [
        ("March after February", "2026-09-14", ["--month", "03"], "2026-02-01", "2026-02-28"),
        ("March after a leap February", "2024-09-14", ["--month", "03"], "2024-02-01", "2024-02-29"),
        ("September so far", "2026-09-14", ["--month", "09"], "2026-08-01", "2026-08-13"),
        ("twenty days", "2026-09-14", ["--days", "20"], "2026-08-05", "2026-08-24"),
        ("a range", "2026-09-14", ["--from", "2026-05-10", "--to", "2026-06-20"], "2026-03-29", "2026-05-09"),
    ]
    for name, today, period, first, last in cases:
        previous = document(log, today, *period)["previous"]
        check(f"{name}: the period before is reached", True, previous is not None)
        if previous is None:
            continue
        check(f"{name}: the period before", (first, last), (previous["from"], previous["to"]))
        alone = document(log, today, "--from", first, "--to", last)
        check(f"{name}: its days", alone["period"]["days"], previous["days"])
        for key, value in alone["totals"].items():
            check(f"{name}: {key} of the period before against its summary alone", value, previous.get(key))
        check(f"{name}: the keys of the period before", set(alone["totals"]) | {"from", "to", "days"}, set(previous))

    # The log cut to begin on 15/02: February is not reached, and the posting says which days it holds.
    with open(log, "rb") as f:
        lines = f.read().split(b"\r\n")
    start = next(i for i, line in enumerate(lines) if line.startswith(b"15/02 "))
    late = os.path.join(folder, "LATE.LOG")
    with open(late, "wb") as f:
        f.write(b"\r\n".join(lines[start:]))
    check("a log from 15/02: the period before in the JSON", None, document(late, "2026-09-14", "--month", "03")["previous"])
    words = posting(late, "2026-09-14", "--month", "03")
    check("a log from 15/02: what the posting says", True,
          "Period before : 01/02/26 to 28/02/26 (28 days), not reached: the log's dated lines run from "
          "15/02/26 to 13/09/26" in words)
    check("a log from 15/02: no comparison table", False, "Difference" in words)
    figures = page(late, "2026-09-14", "--month", "03")
    check("a log from 15/02: what the page says", "Period before: 2026-02-01 to 2026-02-28 (28 days), not "
          "reached: the log's dated lines run from 2026-02-15 to 2026-09-13", figures.period_before)
    check("a log from 15/02: no table on the page", [], figures.rows)

    # A February of lines but no call: every change is n/a, every difference the figure itself.
    quiet = os.path.join(folder, "QUIET.LOG")
    with open(quiet, "wb") as f:
        f.write(b"01/02 10:00:00 Waiting for calls\r\n28/02 10:00:00 Waiting for calls\r\n"
                b"10/03 10:00:00 \xfe Incoming call: CONNECT 33600\r\n"
                b"10/03 10:05:00 \xfe 2:5020/1, bytes 1000/500, time 0:05:00\r\n")
    previous = document(quiet, "2026-04-01", "--month", "03")["previous"]
    check("a quiet February: reached, of zeros", [0],
          sorted({v for k, v in (previous or {"x": 1}).items() if k not in ("from", "to", "days")}))
    text = run(quiet, "2026-04-01", "--month", "03").decode("cp437")
    rows = re.findall(r"^║ (Mail sessions|Bytes received|On-line|Busy) +│([^║]*)║", text, re.M)
    check("a quiet February: the rows", [
        ("Mail sessions", ["1", "0", "+1", "n/a"]),
        ("On-line", ["0:05:00", "0:00:00", "+0:05:00", "n/a"]),
        ("Busy", ["0.01%", "0.00%", "+0.01%", "n/a"]),
        ("Bytes received", ["1000", "0", "+1000", "n/a"]),
    ], [(label, [c.strip() for c in cells.split("│")]) for label, cells in rows])
    rows = page(quiet, "2026-04-01", "--month", "03").rows
    shown = {key: [text for _, text in cells[1:]] for key, cells in rows}
    check("a quiet February: the page's rows", {
        "sessions": ["1", "0", "+1", "n/a"],
        "seconds_total": ["0:05:00", "0:00:00", "+0:05:00", "n/a"],
        "busy_percent": ["0.01%", "0.00%", "+0.01%", "n/a"],
        "bytes_received": ["1000 B", "0 B", "+1000 B", "n/a"],
        "failed_calls": ["0", "0", "0", "n/a"],
    }, {key: shown.get(key) for key in ("sessions", "seconds_total", "busy_percent", "bytes_received",
                                        "failed_calls")})

if failures:
    print("\n".join(failures[:40]))
    print(f"compare.py: {len(failures)} failures")
    sys.exit(1)
print(f"compare.py: {len(cases)} periods against their periods before run alone, one not reached, one of zeros")
