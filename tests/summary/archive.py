#!/usr/bin/env python3
"""The pages of the nightly job's archive: --links and --index, as files in a folder give them.

--links: the page links index.html; for a month the month before (with -o, when its page stands
beside the output; with standard output, always) and the month after (once it has begun); and each
day of the period whose page YYYY-MM-DD.html stands beside the output (a folder of that name is no
page; with standard output, none). Other periods link no month.

--index FOLDER: of fifteen months' days tables (and names that are no month's), the newest twelve,
newest first, each row's figures the sums of its CSV (sessions, seconds on line, bytes received +
sent with the exact number on hover, busy % of the CSV's days to one decimal), linking YYYY-MM.html
and YYYY-MM.utf8.txt; the CSVs that vornex-summary writes read as they are, the index's row equal
to that month's JSON totals; a CSV that is not that table status 2 with its name, and no page; a
missing folder status 2.

    archive.py VORNEX_SUMMARY EXAMPLE_LOG
"""
import html
import json
import os
import random
import re
import subprocess
import sys
import tempfile

os.environ["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))

FIELDS = ["calls_in", "calls_out", "calls_terminal", "sessions", "failed_calls", "failed_in", "failed_out",
          "seconds_in", "seconds_out", "seconds_terminal", "seconds_total", "busy_percent", "bytes_received",
          "bytes_sent"]
failures = 0


def check(name, expected, actual):
    global failures
    if expected == actual:
        print("ok   " + name)
    else:
        failures += 1
        print("FAIL %s\n     expected: %r\n     actual:   %r" % (name, expected, actual))


def run(summary, args, today="2026-03-15", cwd=None):
    p = subprocess.run(["faketime", today + " 12:00:00", summary] + args, capture_output=True, cwd=cwd)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8", "replace")


def nav(page):
    m = re.search(r'<nav id="archive">(.*?)</nav>', page)
    return re.findall(r'href="([^"]+)"', m.group(1)) if m else None


def day_links(page):
    days = re.search(r'<table class="sortable" id="days">(.*?)</table>', page, re.S).group(1)
    return re.findall(r'<td><a href="([^"]+)">', days)


def check_links(summary, log, work):
    folder = os.path.join(work, "links")
    os.mkdir(folder)
    out = os.path.join(folder, "2026-03.html")
    status, page, _ = run(summary, ["--month", "03", "--format", "html", "--links", log])
    check("--links to standard output: status 0", 0, status)
    check("standard output, the current month: the index and the month before; the month after has not begun",
          ["index.html", "2026-02.html"], nav(page))
    check("standard output: no day's page", [], day_links(page))

    run(summary, ["--month", "03", "--format", "html", "--links", "-o", out, log])
    check("-o in an empty folder: the index alone", ["index.html"], nav(open(out).read()))
    for name in ["2026-02.html", "2026-03-11.html", "2026-03-13.html", "2026-03-01.html"]:
        open(os.path.join(folder, name), "w").close()
    os.mkdir(os.path.join(folder, "2026-03-12.html"))
    run(summary, ["--month", "03", "--format", "html", "--links", "-o", out, log])
    page = open(out).read()
    check("-o: the month before whose page is there", ["index.html", "2026-02.html"], nav(page))
    check("-o: the days whose pages are there (a folder is no page)",
          ["2026-03-01.html", "2026-03-11.html", "2026-03-13.html"], day_links(page))

    status, page, _ = run(summary, ["--month", "02", "--format", "html", "--links", log])
    check("a month before the current one: the month after too", ["index.html", "2026-01.html", "2026-03.html"],
          nav(page))
    status, page, _ = run(summary, ["--month", "12", "--format", "html", "--links", log])
    check("December: the months across New Year", ["index.html", "2025-11.html", "2026-01.html"], nav(page))
    status, page, _ = run(summary, ["--from", "10/03", "--to", "14/03", "--format", "html", "--links", "-o",
                                    os.path.join(folder, "week.html"), log])
    page = open(os.path.join(folder, "week.html")).read()
    check("a period of days: the index, no month", ["index.html"], nav(page))
    check("a period of days: its days whose pages are there", ["2026-03-11.html", "2026-03-13.html"],
          day_links(page))
    status, page, _ = run(summary, ["--month", "03", "--format", "html", log])
    check("without --links: no link", (None, []), (nav(page), day_links(page)))

    status, out_text, err = run(summary, ["--links", log])
    check("--links of the posting: status 1, one line, nothing written", (1, 1, ""),
          (status, len(err.splitlines()), out_text))


def month_csv(rng, year, month):
    """A month's days table with figures of the test's own, and its sums."""
    days = 28 if month == 2 else 30 if month in (4, 6, 9, 11) else 31
    chosen = sorted(rng.sample(range(1, days + 1), rng.randint(1, days)))
    lines = ["date," + ",".join(FIELDS)]
    sums = {"days": len(chosen), "sessions": 0, "seconds": 0, "bytes": 0}
    for day in chosen:
        row = {f: rng.randint(0, 50) for f in FIELDS}
        row["seconds_total"] = rng.randint(0, 86400)
        row["bytes_received"] = rng.randint(0, 3 << 30)
        row["bytes_sent"] = rng.randint(0, 1 << 20)
        sums["sessions"] += row["sessions"]
        sums["seconds"] += row["seconds_total"]
        sums["bytes"] += row["bytes_received"] + row["bytes_sent"]
        lines.append("%04d-%02d-%02d," % (year, month, day) + ",".join(str(row[f]) for f in FIELDS))
    return "\r\n".join(lines) + "\r\n", sums


def rounded_tenth(numerator, denominator):
    tenths, rest = divmod(10 * numerator, denominator)
    if 2 * rest >= denominator:
        tenths += 1
    return "%d.%d" % divmod(tenths, 10)


def index_rows(page):
    rows = []
    for row in re.findall(r"<tr><td><a.*?</tr>", page):
        cells = re.findall(r"<td[^>]*>(.*?)</td>", row)
        links = re.findall(r'href="([^"]+)"', row)
        exact = re.search(r'title="([^"]+) bytes"', row).group(1)
        rows.append({"links": links, "days": int(html.unescape(cells[2]).replace("\u202f", "")),
                     "sessions": int(html.unescape(cells[3]).replace("\u202f", "")),
                     "time": cells[4], "exact": int(html.unescape(exact).replace("\u202f", "")),
                     "shown": re.sub(r"<[^>]+>", "", cells[5]), "busy": cells[6]})
    return rows


def check_index(summary, log, work):
    folder = os.path.join(work, "archive")
    os.mkdir(folder)
    rng = random.Random(28)
    months = [(2025 + (m - 1) // 12, (m - 1) % 12 + 1) for m in range(1, 16)]  # 2025-01 to 2026-03
    sums = {}
    for year, month in months:
        text, sums[(year, month)] = month_csv(rng, year, month)
        with open(os.path.join(folder, "%04d-%02d.csv" % (year, month)), "w", newline="") as f:
            f.write(text)
    # Names that are no month's days table, and one that is no plain file.
    for name in ["notes.csv", "2026-13.csv", "2026-3.csv", "2026-04.CSV", "index.html"]:
        with open(os.path.join(folder, name), "w") as f:
            f.write("no table\r\n")
    os.mkdir(os.path.join(folder, "2026-02.csv.d"))
    # A month after today's (2026-03) is no month of the archive yet.
    with open(os.path.join(folder, "2026-04.csv"), "w", newline="") as f:
        f.write(month_csv(rng, 2026, 4)[0])
    status, page, err = run(summary, ["--index", folder])
    check("--index: status 0, nothing on standard error", (0, ""), (status, err))
    rows = index_rows(page)
    newest = list(reversed(months))[:12]
    check("the newest twelve of fifteen months, newest first",
          [["%04d-%02d.html" % m, "%04d-%02d.utf8.txt" % m] for m in newest], [r["links"] for r in rows])
    for (year, month), row in zip(newest, rows):
        s = sums[(year, month)]
        name = "%04d-%02d" % (year, month)
        check(name + ": days, sessions and bytes are the sums of its CSV",
              (s["days"], s["sessions"], s["bytes"]), (row["days"], row["sessions"], row["exact"]))
        check(name + ": time on line", "%d:%02d:%02d" % (s["seconds"] // 3600, s["seconds"] // 60 % 60,
                                                         s["seconds"] % 60), row["time"])
        check(name + ": busy % of its days", rounded_tenth(100 * s["seconds"], 86400 * s["days"]), row["busy"])
        check(name + ": bytes shown in KB, MB or GB", True, re.fullmatch(r"\d+\.\d [KMG]B", row["shown"]) is not None)

    out = os.path.join(work, "index.html")
    status, _, _ = run(summary, ["--index", folder, "-o", out])
    check("--index -o: the same page in the file", (0, page), (status, open(out).read()))

    # The CSV that vornex-summary writes, read back: the row is the month's JSON totals.
    real = os.path.join(work, "real")
    os.mkdir(real)
    run(summary, ["--month", "03", "--format", "csv", "--table", "days", "-o", os.path.join(real, "2026-03.csv"), log])

    _, text, _ = run(summary, ["--month", "03", "--format", "json", log])
    totals = json.loads(text)["totals"]
    status, page, err = run(summary, ["--index", real])
    rows = index_rows(page)
    check("a CSV of vornex-summary: its row is the month's totals", (0, 1, 14, totals["sessions"],
                                                                        totals["bytes_received"] + totals["bytes_sent"]),
          (status, len(rows), rows[0]["days"] if rows else None, rows[0]["sessions"] if rows else None,
           rows[0]["exact"] if rows else None))

    # A broken CSV among the twelve: status 2, its name, no page; one older than the twelve is not read.
    with open(os.path.join(folder, "2025-01.csv"), "w") as f:
        f.write("broken\r\n")
    status, _, _ = run(summary, ["--index", folder])
    check("a broken CSV older than the newest twelve is not read", 0, status)
    for name, text in [("2026-02.csv", "date,calls_in\r\n2026-02-01,3\r\n"),
                       ("2026-02.csv", "date," + ",".join(FIELDS) + "\r\n2026-02-01" + ",x" * len(FIELDS) + "\r\n"),
                       ("2025-09.csv", "")]:
        saved = open(os.path.join(folder, name), "rb").read()
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)
        out = os.path.join(work, "broken.html")
        status, page, err = run(summary, ["--index", folder, "-o", out])
        check("a broken %s: status 2, one line naming it, no page" % name, (2, 1, True, False),
              (status, len(err.splitlines()), os.path.join(folder, name) + ": " in err, os.path.exists(out)))
        with open(os.path.join(folder, name), "wb") as f:
            f.write(saved)
    status, _, err = run(summary, ["--index", os.path.join(work, "missing")])
    check("a missing folder: status 2 with the host's words", (2, True), (status, "No such file or directory" in err))
    empty = os.path.join(work, "empty")
    os.mkdir(empty)
    status, page, _ = run(summary, ["--index", empty])
    check("an archive without a month yet: a page that says so", (0, True, 0),
          (status, "No month is summed up" in page, len(index_rows(page))))
    status, out_text, err = run(summary, ["--index", folder, log])
    check("--index with a log: status 1, one line, nothing written", (1, 1, ""),
          (status, len(err.splitlines()), out_text))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: archive.py VORNEX_SUMMARY EXAMPLE_LOG")
    summary, log = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory(prefix="vornex-archive.") as work:
        check_links(summary, log, work)
        check_index(summary, log, work)
    if failures:
        sys.exit("archive.py: %d failed" % failures)


main()
