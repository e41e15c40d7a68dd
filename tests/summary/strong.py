#!/usr/bin/env python3
"""A summary of one day agrees with the day report of that day, and a period's figures are the sums
of its days', over generated logs of many days.

    strong.py VORNEX VORNEX_SUMMARY GEN_LOG

Each log is generated in a folder of its own and read under faketime on a fixed date. For each day
of the log (a day it holds in two years is its later one, for both programs), `vornex -Tdd/mm`
writes the day's report and `vornex-summary --from dd/mm --to dd/mm` the day's JSON and text; every
figure both show must agree: the histogram's times and busy percentages and its chart line for line,
each row of the sessions list and of the links statistics, and the totals rows. Then one summary of
the whole log's period must give each day as the one-day summaries do, and its totals and links must
be the sums over the days.
"""
import datetime
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from report import read_report  # noqa: E402

vornex, summary_program, gen_log = (os.path.abspath(p) for p in sys.argv[1:4])
failures = []
# faketime's preload comes before any sanitizer runtime; tell ASan not to mind.
os.environ["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))


def check(what, expected, actual):
    if expected != actual:
        failures.append(f"{what}: expected {expected!r}, got {actual!r}")


def run(folder, today, *command):
    done = subprocess.run(["faketime", today + " 12:00:00", *command], cwd=folder, capture_output=True)
    return done


def dates_in_order(log):
    """The date texts of the log's stamped lines, each once, in the order of their first line; and
    the ones that come back after other dates came between (a second year); and the last one."""
    seen, order, back, last = set(), [], set(), None
    with open(log, "rb") as f:
        for line in f:
            date = line[:5].decode("latin-1")
            if len(line) < 16 or date[2:3] != "/" or date == last:
                continue
            if date in seen:
                back.add(date)
            else:
                seen.add(date)
                order.append(date)
            last = date
    return order, back, last


def summary_json(folder, today, *period):
    done = run(folder, today, summary_program, *period, "--format", "json", "T-MAIL.LOG")
    check(f"summary {period} status", 0, done.returncode)
    return json.loads(done.stdout)


def one_day(folder, today, date, day_json):
    done = run(folder, today, vornex, "-T" + date, "T-MAIL.LOG")
    with open(os.path.join(folder, "T-MAIL.VRX"), "rb") as f:
        report = read_report(f.read())
    day = day_json["days"][0]
    where = f"{folder} {date}"
    check(f"{where}: the day", 1, len(day_json["days"]))
    panel = report["panel"]
    check(f"{where}: total time", panel["total"], day["seconds_total"])
    check(f"{where}: incoming time", panel["in"], day["seconds_in"])
    check(f"{where}: terminal time", panel["terminal"], day["seconds_terminal"])
    check(f"{where}: outgoing time", panel["out"], day["seconds_out"])
    check(f"{where}: busy percent", panel["total_percent"], day["busy_percent"])
    check(f"{where}: sessions", report["sessions"], [{k: v for k, v in s.items() if k != "date"}
                                                    for s in day_json["sessions"]])
    total = report["sessions_total"]
    check(f"{where}: session count", total["count"], day["sessions"] + day["terminal_sessions"])
    check(f"{where}: bytes received", total["bytes_received"], day["bytes_received"])
    check(f"{where}: bytes sent", total["bytes_sent"], day["bytes_sent"])
    # The links of the day's sessions, as the report lists them; a node that
    # only outgoing calls that failed reached is the summary's alone.
    session_links = [l for l in day_json["links"] if l["days"] > 0]
    check(f"{where}: links", report["links"],
          [{k: v for k, v in l.items() if k not in ("sessions", "days", "failed_calls")} for l in session_links])
    check(f"{where}: link count", report["links_count"], len(session_links))
    check(f"{where}: a link's sessions are the day's mail sessions with it",
          sum(1 for s in day_json["sessions"] if s["direction"] != "terminal"),
          sum(l["sessions"] for l in day_json["links"]))
    # The text's average day of one day is the day's own chart; only the label differs.
    text = run(folder, today, summary_program, "--from", date, "--to", date, "T-MAIL.LOG").stdout.decode("cp437")
    lines = text.split("\r\n")
    at = next(i for i, l in enumerate(lines) if "*** The Average Day" in l) + 2
    chart = lines[at:at + 18]
    for k in range(18):
        if k != 1:
            check(f"{where}: chart line {k + 1}", report["chart"][k], chart[k])
    return done.returncode


def period_sums(folder, today, dates, days):
    """The whole period in one summary: each day as alone, totals and links as the sums."""
    whole = summary_json(folder, today, "--from", dates[0], "--to", dates[-1])
    by_date = {d["date"]: d for d in whole["days"]}
    for one in days:
        check(f"{folder}: {one['days'][0]['date']} within the period", one["days"][0],
              by_date.get(one["days"][0]["date"]))
    for key in ("calls_in", "calls_out", "calls_terminal", "sessions", "failed_calls", "seconds_total",
                "bytes_received", "bytes_sent"):
        check(f"{folder}: period total {key}", sum(d[key] for d in whole["days"]), whole["totals"][key])
    links = {}
    for one in days:
        for l in (l for l in one["links"] if l["days"] > 0):
            s = links.setdefault(l["address"], {"sessions": 0, "seconds": 0, "bytes_received": 0,
                                                "bytes_sent": 0, "days": 0, "password": None,
                                                "cps_min": None, "cps_max": None})
            for key in ("sessions", "seconds", "bytes_received", "bytes_sent"):
                s[key] += l[key]
            s["days"] += 1
            s["password"] = l["password"]
            if l["cps_min"] is not None:
                s["cps_min"] = l["cps_min"] if s["cps_min"] is None else min(s["cps_min"], l["cps_min"])
            if l["cps_max"] is not None:
                s["cps_max"] = l["cps_max"] if s["cps_max"] is None else max(s["cps_max"], l["cps_max"])
    summed = {l["address"]: {k: l[k] for k in ("sessions", "seconds", "bytes_received", "bytes_sent", "days",
                                               "password", "cps_min", "cps_max")}
              for l in whole["links"] if l["days"] > 0}
    check(f"{folder}: the period's links are the days' added up", links, summed)
    if len(days) == len(whole["days"]):
        check(f"{folder}: period sessions", sum(len(d["sessions"]) for d in days), len(whole["sessions"]))


def one_log(work, size, seed, every):
    folder = os.path.join(work, f"log-{size}-{seed}")
    os.mkdir(folder)
    subprocess.run([gen_log, os.path.join(folder, "T-MAIL.LOG"), size, str(seed)], check=True,
                   capture_output=True)
    order, _, last_date = dates_in_order(os.path.join(folder, "T-MAIL.LOG"))
    # Today is the day after the log's last: the log's days are those up to yesterday.
    last = datetime.date(2026, int(last_date[3:5]), int(last_date[:2]))
    today = (last + datetime.timedelta(days=1)).isoformat()
    # A date of the day after the log's last is today's, which the log does not hold.
    run_of_days = [d for d in order if d != today[8:10] + "/" + today[5:7]]
    days = []
    for date in run_of_days[::every]:
        day_json = summary_json(folder, today, "--from", date, "--to", date)
        one_day(folder, today, date, day_json)
        days.append(day_json)
    if every == 1:
        period_sums(folder, today, run_of_days, days)
    return len(days)


with tempfile.TemporaryDirectory(prefix="vornex-strong.") as work:
    # 256 days of one year, every day, and the period over all of them.
    compared = one_log(work, "1M", 3, 1)
    # 420 days, a year and two months (the first two months twice): every fifth day.
    compared += one_log(work, "2M", 7, 5)

if failures:
    print("\n".join(failures[:40]))
    print(f"strong.py: {len(failures)} disagreements")
    sys.exit(1)
print(f"strong.py: {compared} days agree with their day reports")
