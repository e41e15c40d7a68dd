"""The day report (.VRX, code page 437) read back into figures, for the summary's tests."""
import re


def seconds_of(text):
    """h:mm:ss as the report writes it (a minus in front of the hours for a negative time)."""
    text = text.strip()
    sign = -1 if text.startswith("-") else 1
    h, m, s = text.lstrip("-").split(":")
    return sign * (int(h) * 3600 + int(m) * 60 + int(s))


def number_or_none(text):
    text = text.strip()
    return int(text) if text else None


PASSWORDS = {"*": "protected", "!": "missing", "?": "wrong", " ": "not reported"}
DIRECTIONS = {"i": "in", "o": "out"}


def read_report(raw):
    """The figures of a report's bytes: panel, chart lines, sessions, links and totals."""
    lines = raw.decode("cp437").split("\r\n")
    report = {"chart": lines[:18]}
    panel = {}
    for name, line in (("total", 3), ("in", 7), ("terminal", 11), ("out", 15)):
        panel[name] = seconds_of(lines[line][65:73])
        panel[name + "_percent"] = int(re.match(r"(\d+)%", lines[line + 1][67:]).group(1))
    report["panel"] = panel

    def rows(title):
        start = next(i for i, l in enumerate(lines) if title in l)
        first = next(i for i in range(start, len(lines)) if lines[i].startswith("╠")) + 1
        end = next(i for i in range(first, len(lines)) if lines[i].startswith("╟"))
        return lines[first:end], lines[end + 1]

    sessions, total = rows("*** Sessions Statistics ***")
    report["sessions"] = []
    for row in sessions:
        f = row.split("│")
        start, end = f[0][2:].strip().split("-")
        terminal = "Human caller" in f[1]
        station = f[1][3:-2].strip()
        report["sessions"].append({
            "start": start, "end": end,
            "direction": "terminal" if terminal else DIRECTIONS.get(f[1][1], "in"),
            "address": None if terminal or station == "Undefined node" else station,
            "password": PASSWORDS[f[1][-2]],
            "seconds": seconds_of(f[2]),
            "bytes_received": number_or_none(f[3][:9]) or 0,
            "bytes_sent": number_or_none(f[3][9:]) or 0,
            "cps": number_or_none(f[4].rstrip(" ║")),
        })
    f = total.split("│")
    count = int(f[0].replace("║ Total .......", "").strip())
    rx_tx = f[2].split()
    report["sessions_total"] = {"count": count, "seconds": seconds_of(f[1]),
                                "bytes_received": int(rx_tx[0]), "bytes_sent": int(rx_tx[1])}

    links, total = rows("*** Links Statistics ***")
    report["links"] = []
    for row in links:
        f = row.split("│")
        station = f[1].strip()
        report["links"].append({
            "password": PASSWORDS[f[0][2]],
            "address": None if station == "Undefined node" else station,
            "seconds": seconds_of(f[2]),
            "bytes_received": int(f[3].split()[0]), "bytes_sent": int(f[3].split()[1]),
            "cps_min": number_or_none(f[4]), "cps_max": number_or_none(f[5]),
            "cps_avg": number_or_none(f[6].rstrip(" ║")),
        })
    report["links_count"] = int(total.split("│")[0].replace("║ Total .......", "").strip())
    return report
