#!/usr/bin/env python3
"""The summary's calls, figure for figure, against a reading of the log of its own.

    calls.py VORNEX_SUMMARY GEN_LOG

Every call start is one call of one kind, counted on the day of its start line: incoming, outgoing,
or terminal when "Human caller." follows an incoming call before any other call start or session
summary. A "Human caller." with no incoming call open is a terminal call of its own line's day (an
outgoing call open fails first). A session summary ends the open call whatever day it carries. A
call that the next call start or the end of the log reaches first has failed, on the day it began;
a failed outgoing call to a node counts on that node's link.

Over two generated logs and a small log made by hand, the JSON of a whole period is checked day by
day, in its totals and in its links' failed calls against the reading below; each day's calls obey
in + terminal + out = its call start lines (and its lone "Human caller." lines), failed in <= in,
failed out <= out, failed = failed in + failed out; and the summary of each day alone gives that
day's calls as the whole period does.
"""
import collections
import datetime
import json
import os
import re
import subprocess
import sys
import tempfile

summary_program, gen_log = (os.path.abspath(p) for p in sys.argv[1:3])
failures = []
# faketime's preload comes before any sanitizer runtime; tell ASan not to mind.
os.environ["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"),
                                                    "verify_asan_link_order=0"]))

FIGURES = ("calls_in", "calls_out", "calls_terminal", "failed_in", "failed_out", "failed_calls")
STAMP = re.compile(r"(\d\d)/(\d\d) \d\d:\d\d:\d\d ")
NODE = re.compile(r"(\d+):(\d+)/(\d+)(?:\.(\d+))?")
MARK = "\xfe "  # code page 437's 254 and a blank: the mailer's own line about a session


def check(what, expected, actual):
    if expected != actual:
        failures.append(f"{what}: expected {expected!r}, got {actual!r}")


# ---- the log read on its own ------------------------------------------------------------------

def dated_lines(data, today):
    """(date, message) of each line with the mailer's stamp, each line in the year nearest
    the line before it and the last one in the latest year not after today."""
    lines = []
    for raw in data.decode("latin-1").split("\n"):
        line = raw[:-1] if raw.endswith("\r") else raw
        m = STAMP.match(line)
        if m:
            lines.append((int(m[1]), int(m[2]), line[15:]))
    if not lines:
        return []
    # Years counted from the first line's, in a calendar of 365 days (the logs hold no 29/02).
    ordinal = [datetime.date(2001, mm, dd).timetuple().tm_yday for dd, mm, _ in lines]
    years, year = [], 0
    for k, day in enumerate(ordinal):
        if k:
            before = year * 365 + ordinal[k - 1]
            year = min((year - 1, year, year + 1), key=lambda y: abs(y * 365 + day - before))
        years.append(year)
    dd, mm, _ = lines[-1]
    last = today.year if (mm, dd) <= (today.month, today.day) else today.year - 1
    return [(datetime.date(last - years[-1] + y, mm, dd), message)
            for y, (dd, mm, message) in zip(years, lines)]


def called_node(message):
    """The node an outgoing call's message names, as the links table writes it; None for a
    phone number or an address without zone, net and node."""
    m = NODE.match(message[message.index("Outgoing call:") + len("Outgoing call:"):].lstrip(" "))
    if not m:
        return None
    zone, net, node = int(m[1]), int(m[2]), int(m[3])
    if zone == 0 or net == 0 or (node == 0 and m[3] != "0"):
        return None
    point = int(m[4]) if m[4] else 0
    return f"{zone}:{net}/{node}" + (f".{point}" if point else "")


class Call:
    def __init__(self, kind, day, node=None):
        self.kind, self.day, self.node = kind, day, node  # kind: in, out, terminal
        self.failed = False
        self.ended_by = None  # summary, human, start, end
        self.ended_on = None  # the day of the line that ended it
        self.lone = False  # a "Human caller." with no incoming call before it


def read_calls(data, today):
    """Every call of the log, and each day's call start lines."""
    calls, starts, open_call = [], collections.Counter(), None

    def end(by, day, failed):
        nonlocal open_call
        if open_call is not None:
            open_call.ended_by, open_call.ended_on, open_call.failed = by, day, failed
        open_call = None

    for day, message in dated_lines(data, today):
        session_line = message.startswith(MARK)
        if session_line and ("Incoming call:" in message or "Outgoing call:" in message):
            end("start", day, True)
            starts[day] += 1
            if "Incoming call:" in message:
                open_call = Call("in", day)
            else:
                open_call = Call("out", day, called_node(message))
            calls.append(open_call)
        elif session_line and "bytes" in message and "time" in message:
            end("summary", day, False)
        elif not session_line and "Human caller." in message:
            if open_call is not None and open_call.kind == "in":
                open_call.kind = "terminal"
                end("human", day, False)
            else:
                end("human", day, True)
                lone = Call("terminal", day)
                lone.ended_by, lone.ended_on, lone.lone = "human", day, True
                calls.append(lone)
    end("end", None, True)
    return calls, starts


def day_figures(calls):
    """By day: the JSON's call figures, and the failed outgoing calls of each node."""
    days = collections.defaultdict(collections.Counter)
    nodes = collections.defaultdict(collections.Counter)
    for c in calls:
        d = days[c.day]
        d["calls_" + c.kind] += 1
        if c.failed:
            d["failed_" + c.kind] += 1
            d["failed_calls"] += 1
            if c.node is not None:
                nodes[c.day][c.node] += 1
    return days, nodes


def shapes(calls, last=None):
    """How many calls of each shape the checks go through."""
    count = collections.Counter()
    for c in calls:
        across = c.ended_on is not None and c.ended_on != c.day
        count["terminal calls across midnight"] += c.kind == "terminal" and not c.lone and across
        count["terminal calls within the day"] += c.kind == "terminal" and not c.lone and not across
        count["lone Human caller. lines"] += c.lone
        count["failed incoming calls"] += c.failed and c.kind == "in"
        count["failed outgoing calls"] += c.failed and c.kind == "out"
        count["failed outgoing calls to a node"] += c.failed and c.kind == "out" and c.node is not None
        count["failed outgoing calls to a phone number"] += c.failed and c.kind == "out" and c.node is None
        count["calls failed by the next call start"] += c.ended_by == "start"
        count["calls failed after midnight"] += c.failed and across
        count["sessions across midnight"] += c.ended_by == "summary" and across
        count["sessions of the period's last day after midnight"] += (c.ended_by == "summary" and across
                                                                      and c.day == last)
    return count


# ---- the summary against it -------------------------------------------------------------------

def summary_json(folder, today, log, *period):
    done = subprocess.run(["faketime", today.isoformat() + " 12:00:00", summary_program, *period,
                           "--format", "json", log], cwd=folder, capture_output=True)
    check(f"{log} {period}: status", 0, done.returncode)
    return json.loads(done.stdout) if done.returncode == 0 else {"days": [], "links": [], "totals": {}}


def failed_links(summary):
    return {l["address"]: l["failed_calls"] for l in summary["links"] if l["failed_calls"]}


def check_period(where, summary, days, nodes, starts, lone, first, last):
    dates = [first + datetime.timedelta(days=k) for k in range((last - first).days + 1)]
    check(f"{where}: the days", [f"{d}" for d in dates], [d["date"] for d in summary["days"]])
    for d in summary["days"]:
        date = datetime.date.fromisoformat(d["date"])
        at, mine = f"{where} {date}", days.get(date, collections.Counter())
        check(f"{at}: calls", {f: mine[f] for f in FIGURES}, {f: d[f] for f in FIGURES})
        check(f"{at}: in + terminal + out are the call start lines and the lone Human caller. lines",
              starts[date] + lone[date], d["calls_in"] + d["calls_terminal"] + d["calls_out"])
        check(f"{at}: failed in within in", True, d["failed_in"] <= d["calls_in"])
        check(f"{at}: failed out within out", True, d["failed_out"] <= d["calls_out"])
        check(f"{at}: failed calls are in and out", d["failed_in"] + d["failed_out"], d["failed_calls"])
    check(f"{where}: totals", {f: sum(days.get(d, {}).get(f, 0) for d in dates) for f in FIGURES},
          {f: summary["totals"].get(f) for f in FIGURES})
    failed = collections.Counter()
    for d in dates:
        failed.update(nodes.get(d, {}))
    check(f"{where}: links' failed calls", dict(failed), failed_links(summary))


def check_log(folder, log, today, first, last, period):
    """The period's summary against the reading, then each day of it alone against both."""
    with open(os.path.join(folder, log), "rb") as f:
        calls, starts = read_calls(f.read(), today)
    days, nodes = day_figures(calls)
    lone = collections.Counter(c.day for c in calls if c.lone)
    whole = summary_json(folder, today, log, *period)
    check_period(f"{log} {first}..{last}", whole, days, nodes, starts, lone, first, last)
    by_date = {datetime.date.fromisoformat(d["date"]): d for d in whole["days"]}
    # Each day of the log or the period that --from dd/mm names: the latest such day before today.
    one_days = sorted(d for d in set(days) | set(by_date) if d < today < d.replace(year=d.year + 1))
    for date in one_days:
        alone = summary_json(folder, today, log, "--from", f"{date:%d/%m}", "--to", f"{date:%d/%m}")
        check_period(f"{log} {date} alone", alone, days, nodes, starts, lone, date, date)
        if date in by_date and alone["days"]:
            check(f"{log} {date}: alone as in the period", {f: by_date[date][f] for f in FIGURES},
                  {f: alone["days"][0][f] for f in FIGURES})
    return calls, len(one_days)


def generated(work, size, seed):
    """A generated log read on the day after its last; the period as long as the log, at most 366
    days."""
    folder = os.path.join(work, f"log-{size}-{seed}")
    os.mkdir(folder)
    log = os.path.join(folder, "T-MAIL.LOG")
    subprocess.run([gen_log, log, size, str(seed)], check=True, capture_output=True)
    with open(log, "rb") as f:
        lines = dated_lines(f.read(), datetime.date(2026, 12, 31))  # its last day in 2026
    last = lines[-1][0]
    first = max(lines[0][0], last - datetime.timedelta(days=365))
    if (last - first).days == 365:
        period = ("--days", "366")
    else:
        period = ("--from", f"{first:%d/%m}", "--to", f"{last:%d/%m}")
    calls, compared = check_log(folder, "T-MAIL.LOG", last + datetime.timedelta(days=1), first, last, period)
    count = shapes([c for c in calls if first <= c.day <= last])
    print(f"{size} seed {seed}, {first}..{last}, {compared} days alone: "
          + ", ".join(f"{n} {what}" for what, n in count.items()))
    return compared


# The hand-made log: 09/03 to 15/03 2026, read on 16/03; the period 10/03 to 14/03, 13/03 a day
# without a line. Each shape is here at least once, some on the period's edges.
HAND = [
    ("09/03 08:00:00", "Mailer started, address 2:5020/400@fidonet, line 1"),
    ("09/03 10:00:00", MARK + "Incoming call: CONNECT 33600/ARQ/V34"),
    ("09/03 10:00:20", "2:5020/77, using Vesta/1.31/OS2"),
    ("09/03 10:04:30", MARK + "2:5020/77, bytes 1200/3400, time 0:04:10"),
    ("09/03 20:00:00", MARK + "Outgoing call: 2:5020/0"),  # a net's host; fails before the period
    ("09/03 20:00:05", "Dialing 7-095-1111111"),
    ("09/03 20:00:40", "NO CARRIER"),
    ("09/03 23:58:00", MARK + "Incoming call: CONNECT 28800/ARQ/V34"),  # fails by the next one
    ("09/03 23:59:40", MARK + "Incoming call: CONNECT 33600/ARQ/V34"),  # a terminal call of 09/03
    ("10/03 00:00:10", "Human caller."),
    ("10/03 00:00:20", "! Running BBS.BAT"),
    ("10/03 00:20:00", "Returned to T-Mail with errorlevel 0"),
    ("10/03 09:00:00", MARK + "Outgoing call: 2:5020/0"),  # fails by the next call start
    ("10/03 09:00:05", "Dialing 7-095-1111111"),
    ("10/03 09:00:40", "NO CARRIER"),
    ("10/03 09:01:00", MARK + "Outgoing call: 7-095-2222222"),  # a phone number, fails
    ("10/03 09:01:40", "BUSY"),
    ("10/03 09:10:00", MARK + "Incoming call: CONNECT 33600/ARQ/V34"),
    ("10/03 09:10:05", "Human caller."),  # a terminal call, not an incoming one
    ("10/03 09:10:10", "! Running BBS.BAT"),
    ("10/03 09:40:00", "Returned to T-Mail with errorlevel 0"),
    ("10/03 12:00:00", MARK + "Incoming call: CONNECT 33600/ARQ/V34"),
    ("10/03 12:00:30", "Traffic: 1200 bytes, time 0:01:00"),  # no session line: no summary
    ("10/03 12:00:40", MARK + "Incoming call: CONNECT 31200/ARQ/V34"),
    ("10/03 12:00:45", MARK + "Traffic prognosis: Mail: 500  bytes"),  # bytes and no time
    ("10/03 12:01:00", MARK + "Outgoing call: 2:463/68.5"),
    ("10/03 12:01:05", "Dialing 7-095-3333333"),
    ("10/03 12:01:30", "NO CARRIER"),
    ("10/03 23:59:00", MARK + "Outgoing call: 2:5020/100"),  # its summary after midnight
    ("10/03 23:59:30", "CONNECT 33600/ARQ/V34"),
    ("11/03 00:04:00", MARK + "2:5020/100, bytes 3000/4000, time 0:04:30"),
    ("11/03 11:00:00", MARK + "Outgoing call: 2:5020/0"),
    ("11/03 11:00:05", "Dialing 7-095-1111111"),
    ("11/03 11:00:30", "Human caller."),  # the outgoing call fails, a terminal call of its own
    ("11/03 11:00:40", "! Running BBS.BAT"),
    ("11/03 11:30:00", "Returned to T-Mail with errorlevel 0"),
    ("11/03 11:31:00", MARK + "2:5020/0, bytes 0/0, time 0:00:10"),  # no call open: ends none
    ("11/03 14:00:00", MARK + "Incoming call: CONNECT 33600/ARQ/V34"),
    ("11/03 14:00:30", MARK + "2:463/68.5, bytes 0/0, time 0:00:30"),
    ("11/03 14:01:00", "Human caller."),  # after the summary: a terminal call of its own
    ("11/03 14:30:00", "Returned to T-Mail with errorlevel 0"),
    ("11/03 23:59:50", MARK + "Incoming call: CONNECT 33600/ARQ/V34"),
    ("12/03 00:00:05", "Human caller."),  # a terminal call of 11/03
    ("12/03 00:10:00", "Returned to T-Mail with errorlevel 0"),
    ("12/03 10:00:00", MARK + "Outgoing call: 0:5020/12"),  # zone 0: no node
    ("12/03 10:00:30", "NO CARRIER"),
    ("12/03 10:01:00", MARK + "Outgoing call: 2:463/68.5"),
    ("12/03 10:01:30", "BUSY"),
    ("12/03 10:02:00", MARK + "Outgoing call: 2:5020/100"),
    ("12/03 10:02:30", "CONNECT 33600/ARQ/V34"),
    ("12/03 10:05:00", MARK + "2:5020/100, bytes 10/20, time 0:03:00"),
    ("12/03 23:59:30", MARK + "Incoming call: CONNECT 33600/ARQ/V34"),  # fails two days later
    ("14/03 08:00:00", "Mailer started, address 2:5020/400@fidonet, line 1"),
    ("14/03 09:00:00", MARK + "Outgoing call: 2:5020/0"),
    ("14/03 09:00:40", "NO CARRIER"),
    ("14/03 09:05:00", MARK + "Incoming call: CONNECT 33600/ARQ/V34"),
    ("14/03 09:06:00", MARK + "2:5020/77, bytes 500/600, time 0:01:00"),
    ("14/03 23:58:00", MARK + "Outgoing call: 2:463/68.5"),  # answered after the period
    ("14/03 23:58:30", "CONNECT 33600/ARQ/V34"),
    ("15/03 00:03:00", MARK + "2:463/68.5, bytes 100/200, time 0:05:00"),
    ("15/03 10:00:00", MARK + "Incoming call: CONNECT 33600/ARQ/V34"),
    ("15/03 10:00:02", "Human caller."),
    ("15/03 10:30:00", "Returned to T-Mail with errorlevel 0"),
    ("15/03 12:00:00", MARK + "Outgoing call: 2:5020/100"),  # the end of the log comes first
    ("15/03 12:00:30", "NO CARRIER"),
]


def hand_made(work):
    folder = os.path.join(work, "hand")
    os.mkdir(folder)
    with open(os.path.join(folder, "T-MAIL.LOG"), "wb") as f:
        f.write(b"".join((stamp + " " + message).encode("latin-1") + b"\r\n" for stamp, message in HAND))
    first, last, today = datetime.date(2026, 3, 10), datetime.date(2026, 3, 14), datetime.date(2026, 3, 16)
    calls, compared = check_log(folder, "T-MAIL.LOG", today, first, last,
                                ("--from", f"{first:%d/%m}", "--to", f"{last:%d/%m}"))
    count = shapes([c for c in calls if first <= c.day <= last], last)
    for what, n in count.items():
        check(f"hand-made log: {what} in the period", True, n > 0)
    print(f"hand-made, {first}..{last}, {compared} days alone: "
          + ", ".join(f"{n} {what}" for what, n in count.items()))
    return compared


with tempfile.TemporaryDirectory(prefix="vornex-calls.") as work:
    compared = hand_made(work)
    # The logs strong.py reads: 256 days, and 420 (a year and two months) of which the last 366.
    compared += generated(work, "1M", 3)
    compared += generated(work, "2M", 7)

if failures:
    print("\n".join(failures[:40]))
    print(f"calls.py: {len(failures)} disagreements")
    sys.exit(1)
print(f"calls.py: the calls of {compared} days agree")
