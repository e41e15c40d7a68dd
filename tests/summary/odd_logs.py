#!/usr/bin/env python3
"""The summary's formats (formats.py's checks) over logs made to be hard on them: names with code
page 437 letters and with what JSON and HTML escape, stamps whose figures are not digits (whose
sessions must show as the day report shows them), days whose byte totals wrap past 32 bits (and
so averages below zero), and a year of the widest figures a log can give.

    odd_logs.py VORNEX VORNEX_SUMMARY SCHEMA EXAMPLE_LOG
"""
import datetime
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from formats import check_formats  # noqa: E402
from report import read_report  # noqa: E402

vornex, summary, schema, example = (os.path.abspath(p) for p in sys.argv[1:5])
TODAY = "2026-03-15"
SESSION = "\u25a0"  # the mailer's mark of a session's lines, byte 0xFE


def session(date, start, end, address, received, sent, time, direction="in"):
    """The lines of one mail session of the day date (dd/mm), its stamps hh:mm:ss."""
    call = "Incoming call: CONNECT 33600" if direction == "in" else f"Outgoing call: {address}"
    return [f"{date} {start} {SESSION} {call}",
            f"{date} {start} Password protected session",
            f"{date} {end} {SESSION} {address}, bytes {received}/{sent}, time {time}"]


def odd_stamps():
    # "-1" in the hour or the minute reads as 255, as in the day report.
    return (["14/03 08:00:00 Waiting for calls"]
            + session("14/03", "-1:59:00", "-1:59:30", "2:5020/1", 100, 200, "0:00:30")
            + session("14/03", "10:-1:00", "10:-1:40", "2:5020/2", 300, 400, "0:00:40", "out")
            + session("14/03", "-9:-9:00", "23:00:00", "2:5020/3", 500, 600, "0:00:50"))


def wrapped_bytes():
    # 10/03: 2 x (2^31 - 1) received is -2 in 32 bits, 2^31 - 1 + 2^31 - 2 sent is -3; three
    # empty days after it: averages of -0.5 and -0.75.
    big = 2 ** 31 - 1
    return (session("10/03", "09:00:00", "09:10:00", "2:5020/1", big, big, "0:10:00")
            + session("10/03", "10:00:00", "10:10:00", "2:5020/1", big, big - 1, "0:10:00")
            + ["13/03 23:00:00 Waiting for calls"])


def widest_year():
    # Every day of a year: sessions of the longest addresses (65535:65535/65535.65535 would be no
    # node's), of 2^31 - 1 bytes and of 99:59:59 each, so that a day is on line for more than 99
    # hours at a rate of five digits.
    big = 2 ** 31 - 1
    lines = []
    first = datetime.date(2025, 3, 14)
    for n in range(366):
        date = (first + datetime.timedelta(days=n)).strftime("%d/%m")
        lines += session(date, "01:00:00", "01:30:00", "65535:65535/65535.65534", big, 0, "99:59:59")
        lines += session(date, "02:00:00", "02:30:00", "32767:32767/32767.32767", 0, big, "99:59:59", "out")
        lines += [f"{date} 03:00:00 {SESSION} Incoming call: CONNECT 2400", f"{date} 03:00:01 Human caller.",
                  f"{date} 20:00:00 Returned to T-Mail with errorlevel 0"]
    return lines


def example_lines():
    with open(example, "rb") as f:
        return f.read()


def write_log(path, lines):
    with open(path, "wb") as f:
        f.write(lines if isinstance(lines, bytes) else "".join(line + "\r\n" for line in lines).encode("cp437"))


# The log's name (bytes), its lines, the period, and the day whose sessions the day report must show
# as the summary does.
FIXTURES = [
    (b"T-MAIL \x82\xff.LOG", example_lines(), ["--from", "10/03", "--to", "14/03"], None),
    (b'a\\b "q" <i>&amp; T.LOG', example_lines(), ["--from", "10/03", "--to", "14/03"], None),
    (b"T-MAIL.LOG", odd_stamps(), ["--from", "14/03", "--to", "14/03"], "14/03"),
    (b"T-MAIL.LOG", wrapped_bytes(), ["--from", "10/03", "--to", "13/03"], None),
    (b"T-MAIL.LOG", widest_year(), ["--days", "366"], None),
]


def day_report_times(folder, day):
    """The start and end of each session of the day's report, as its sessions list shows them."""
    subprocess.run(["faketime", TODAY + " 12:00:00", vornex, "-T" + day, "T-MAIL.LOG"], cwd=folder,
                   capture_output=True)
    with open(os.path.join(folder, "T-MAIL.VRX"), "rb") as f:
        return [(s["start"], s["end"]) for s in read_report(f.read())["sessions"]]


failures = []
for number, (name, lines, period, day) in enumerate(FIXTURES):
    with tempfile.TemporaryDirectory() as folder:
        log = os.path.join(os.fsencode(folder), name)
        write_log(log, lines)
        found, document = check_formats(summary, schema, log, TODAY, period)
        failures += [f"log {number + 1} ({name!r}): {f}" for f in found]
        if day is None or document is None:
            continue
        times = day_report_times(folder, day)
        if not any(len(start) > 5 for start, _ in times):
            failures.append(f"log {number + 1}: no stamp of three digits in the day report: {times}")
        summary_times = [(s["start"], s["end"]) for s in document["sessions"]]
        if times != summary_times:
            failures.append(f"log {number + 1}: the day report's sessions at {times}, the summary's at {summary_times}")

if failures:
    print("\n".join(failures[:40]))
    print(f"odd_logs.py: {len(failures)} failures")
    sys.exit(1)
print(f"odd_logs.py: {len(FIXTURES)} logs, every format as its readers take it")
