// The summary as one self-contained web page: the period's totals, a chart of
// the busy share of each day stacked by direction, a heat map of the days by
// half hours, the top links by time on line, and the days and links tables.
//
// Implementation details: the charts are SVG drawn here, in the page; nothing
// is fetched (the page's content security policy allows no request at all).
// The colours are the Okabe-Ito ones for the three directions, which readers
// with any common colour blindness tell apart and which print as three
// distinct greys; the heat map is one hue from light to dark, so that it reads
// in grey too. The tables sort by a column when its heading is clicked, by a
// small script; each cell holds its value as text, so the page reads the same
// without the script.
#include <cstdio>

#include "log/address.h"
#include "report/html_text.h"
#include "summary/formats.h"

namespace vornex {

namespace {

std::string Escape(std::string_view text) {
  std::string out;
  AppendHtmlText(out, text);
  return out;
}

std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Num(int64_t value) { return std::to_string(value); }

// 1 234 567: thin spaces between the thousands.
std::string Grouped(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += "&#8201;";
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

constexpr const char* kIncomingColour = "#0072B2";
constexpr const char* kTerminalColour = "#E69F00";
constexpr const char* kOutgoingColour = "#009E73";

constexpr const char kStyle[] = R"(
body { font: 15px/1.4 "DejaVu Sans", "Segoe UI", Helvetica, Arial, sans-serif; color: #1a1a1a;
  background: #fff; margin: 1.5em auto; max-width: 1100px; padding: 0 1em; }
h1 { font-size: 1.5em; margin: 0 0 .2em; } h2 { font-size: 1.15em; margin: 1.6em 0 .5em; }
.sub { color: #555; margin: 0 0 1em; }
.totals { display: grid; grid-template-columns: repeat(auto-fill, minmax(11em, 1fr)); gap: .5em; margin: 0;
  padding: 0; }
.totals div { border: 1px solid #ccc; border-radius: 4px; padding: .4em .6em; }
.totals dt { font-size: .8em; color: #555; } .totals dd { margin: 0; font-size: 1.2em; font-weight: bold; }
svg { display: block; max-width: 100%; height: auto; } svg text { font-size: 11px; fill: #333; }
.legend span { display: inline-block; margin-right: 1.2em; } .legend i { display: inline-block; width: .9em;
  height: .9em; margin-right: .3em; vertical-align: -.1em; border: 1px solid #333; }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; margin-bottom: 1em; }
th, td { border: 1px solid #bbb; padding: .15em .5em; } td { white-space: nowrap; } td.n { text-align: right; }
th { background: #eee; } th button { font: inherit; font-weight: bold; background: none; border: 0; padding: 0;
  cursor: pointer; color: inherit; } th[aria-sort] button::after { content: " \2195"; color: #888; }
th[aria-sort="ascending"] button::after { content: " \2191"; color: #000; }
th[aria-sort="descending"] button::after { content: " \2193"; color: #000; }
tbody tr:nth-child(even) { background: #f6f6f6; }
@media print { body { margin: 0; max-width: none; font-size: 11px; } h2 { break-after: avoid; }
  table, svg { break-inside: avoid; } th button::after { content: none !important; } }
)";

// Sorting by a column: numbers by the cell's data-v, else by its text; a
// second click turns the order round.
constexpr const char kScript[] = R"(
(function () {
  document.querySelectorAll("table.sortable").forEach(function (table) {
    var heads = table.tHead.rows[0].cells;
    Array.prototype.forEach.call(heads, function (th, column) {
      var label = th.textContent;
      th.textContent = "";
      var button = document.createElement("button");
      button.type = "button";
      button.textContent = label;
      th.appendChild(button);
      th.setAttribute("aria-sort", "none");
      button.addEventListener("click", function () {
        var descending = th.getAttribute("aria-sort") === "ascending";
        Array.prototype.forEach.call(heads, function (h) { h.setAttribute("aria-sort", "none"); });
        th.setAttribute("aria-sort", descending ? "descending" : "ascending");
        var body = table.tBodies[0], rows = Array.prototype.slice.call(body.rows);
        function key(row) {
          var cell = row.cells[column], v = cell.getAttribute("data-v");
          return v === null ? cell.textContent : Number(v);
        }
        rows.sort(function (a, b) {
          var x = key(a), y = key(b), order = x < y ? -1 : x > y ? 1 : 0;
          return descending ? -order : order;
        });
        rows.forEach(function (row) { body.appendChild(row); });
      });
    });
  });
})();
)";

std::string Cell(const std::string& text) { return "<td>" + text + "</td>"; }
std::string NumberCell(int64_t value) {
  return "<td class=\"n\" data-v=\"" + Num(value) + "\">" + Grouped(value) + "</td>";
}
std::string DurationCell(int64_t seconds) {
  return "<td class=\"n\" data-v=\"" + Num(seconds) + "\">" + PlainDuration(seconds) + "</td>";
}
// A blank where the figure does not apply; it sorts below every number.
std::string OptionalCell(int64_t value) {
  return value <= 0 ? std::string("<td class=\"n\" data-v=\"-1\"></td>") : NumberCell(value);
}

std::string Totals(const Summary& s) {
  PeriodTotals t = TotalsOf(s);
  auto item = [](const std::string& name, const std::string& value) {
    return "<div><dt>" + name + "</dt><dd>" + value + "</dd></div>";
  };
  std::string out = "<dl class=\"totals\" id=\"totals\">";
  out += item("Days", Num(static_cast<int64_t>(s.days.size())));
  out += item("Calls: mail in / terminal / out", Grouped(static_cast<int64_t>(t.calls_in)) + " / " +
                                                     Grouped(static_cast<int64_t>(t.calls_terminal)) + " / " +
                                                     Grouped(static_cast<int64_t>(t.calls_out)));
  out += item("Mail sessions", Grouped(static_cast<int64_t>(t.sessions)));
  out += item("Failed calls in / out", Grouped(static_cast<int64_t>(t.failed_in)) + " / " +
                                           Grouped(static_cast<int64_t>(t.failed_out)));
  out += item("Time on line", PlainDuration(t.seconds_total));
  Share busy = BusyShare(s, t.seconds_total);
  out += item("Line busy", RoundedDecimal(busy.value, busy.divisor, 1) + "%");
  out += item("Bytes received", Grouped(t.bytes_received));
  out += item("Bytes sent", Grouped(t.bytes_sent));
  out += item("Links", Num(static_cast<int64_t>(s.links.size())));
  return out + "</dl>\n";
}

std::string Legend() {
  return std::string("<p class=\"legend\"><span><i style=\"background:") + kIncomingColour +
         "\"></i>Incoming</span><span><i style=\"background:" + kTerminalColour +
         "\"></i>Terminal</span><span><i style=\"background:" + kOutgoingColour +
         "\"></i>Outgoing</span></p>\n";
}

// The busy share of each day, stacked: incoming at the bottom, then terminal,
// then outgoing, on a scale up to the busiest day (at least 10 %).
std::string BusyChart(const Summary& s) {
  const double left = 40, top = 10, height = 220, bottom = 40;
  const std::size_t days = s.days.size();
  const double step = days > 60 ? 8 : days > 31 ? 14 : 24;
  const double width = step * static_cast<double>(days);
  double highest = 0;
  for (const DayFigures& d : s.days) {
    double p = 100.0 * static_cast<double>(d.seconds_total) / 86400.0;
    if (p > highest) highest = p;
  }
  // A scale whose quarters are whole percents.
  double scale = highest <= 8 ? 8 : highest <= 20 ? 20 : highest <= 40 ? 40 : 100;
  std::string out = "<svg id=\"busy-chart\" role=\"img\" viewBox=\"0 0 " + Fixed(left + width + 10, 0) + " " +
                    Fixed(top + height + bottom, 0) + "\" width=\"" + Fixed(left + width + 10, 0) +
                    "\"><title>Busy share of each day, by direction</title>\n";
  for (int k = 0; k <= 4; ++k) {
    double y = top + height - height * k / 4;
    out += "<line x1=\"" + Fixed(left, 0) + "\" x2=\"" + Fixed(left + width, 0) + "\" y1=\"" + Fixed(y, 1) +
           "\" y2=\"" + Fixed(y, 1) + "\" stroke=\"#ccc\"/><text x=\"" + Fixed(left - 4, 0) + "\" y=\"" +
           Fixed(y + 4, 1) + "\" text-anchor=\"end\">" + Fixed(scale * k / 4, 0) + "%</text>\n";
  }
  for (std::size_t i = 0; i < days; ++i) {
    const DayFigures& d = s.days[i];
    double x = left + step * static_cast<double>(i) + 1;
    std::string date = IsoDate(d.date);
    out += "<g class=\"day\" data-date=\"" + date + "\"><title>" + date + ": " +
           std::to_string(d.busy_percent) + "% busy (in " + PlainDuration(d.seconds_in) + ", terminal " +
           PlainDuration(d.seconds_terminal) + ", out " + PlainDuration(d.seconds_out) + ")</title>";
    double y = top + height;
    const std::pair<int32_t, const char*> parts[] = {{d.seconds_in, kIncomingColour},
                                                     {d.seconds_terminal, kTerminalColour},
                                                     {d.seconds_out, kOutgoingColour}};
    for (const auto& part : parts) {
      double h = part.first > 0 ? height * (100.0 * part.first / 86400.0) / scale : 0;
      if (h > y - top) h = y - top;  // a day of more than 100 % (durations that overlap) stops at the top
      y -= h;
      out += "<rect x=\"" + Fixed(x, 1) + "\" y=\"" + Fixed(y, 2) + "\" width=\"" + Fixed(step - 2, 1) +
             "\" height=\"" + Fixed(h, 2) + "\" fill=\"" + part.second + "\"/>";
    }
    out += "</g>";
    if (days <= 31 || d.date.day == 1 || i == 0) {
      char label[16];
      std::snprintf(label, sizeof label, "%02d/%02d", static_cast<int>(d.date.day),
                    static_cast<int>(d.date.month));
      out += "<text x=\"" + Fixed(x + (step - 2) / 2, 1) + "\" y=\"" + Fixed(top + height + 14, 0) +
             "\" text-anchor=\"middle\"" + (days > 31 ? "" : " font-size=\"9\"") + ">" +
             (days > 31 ? std::string(label) : std::to_string(d.date.day)) + "</text>";
    }
    out += "\n";
  }
  return out + "</svg>\n";
}

// Days down, half hours across; each cell shaded by the minutes of the half
// hour on line, of 30.
std::string HeatMap(const Summary& s) {
  const double left = 78, top = 18, cell = 14, row = 12;
  const std::size_t days = s.days.size();
  const double width = left + cell * kHalfHours + 10, height = top + row * static_cast<double>(days) + 6;
  std::string out = "<svg id=\"heat-map\" role=\"img\" viewBox=\"0 0 " + Fixed(width, 0) + " " +
                    Fixed(height, 0) + "\" width=\"" + Fixed(width, 0) +
                    "\"><title>Minutes on line in each half hour of each day</title>\n";
  for (int h = 0; h <= 24; h += 2) {
    out += "<text x=\"" + Fixed(left + cell * 2 * h, 0) + "\" y=\"12\" text-anchor=\"middle\">" +
           std::to_string(h) + "</text>";
  }
  out += "\n";
  for (std::size_t i = 0; i < days; ++i) {
    const DayFigures& d = s.days[i];
    double y = top + row * static_cast<double>(i);
    out += "<g class=\"heat-row\"><text x=\"" + Fixed(left - 6, 0) + "\" y=\"" + Fixed(y + row - 2, 1) +
           "\" text-anchor=\"end\">" + IsoDate(d.date) + "</text>";
    for (int k = 0; k < kHalfHours; ++k) {
      uint32_t minutes = uint32_t{d.usage.minutes[0][k]} + d.usage.minutes[1][k] + d.usage.minutes[2][k];
      if (minutes == 0) continue;
      double share = minutes >= 30 ? 1.0 : minutes / 30.0;
      // From a light to a dark blue, lightness alone carrying the value.
      int red = static_cast<int>(222 - 214 * share), green = static_cast<int>(235 - 187 * share),
          blue = static_cast<int>(247 - 140 * share);
      char colour[16];
      std::snprintf(colour, sizeof colour, "#%02x%02x%02x", red, green, blue);
      out += "<rect x=\"" + Fixed(left + cell * k, 0) + "\" y=\"" + Fixed(y, 0) + "\" width=\"" +
             Fixed(cell - 1, 0) + "\" height=\"" + Fixed(row - 1, 0) + "\" fill=\"" + colour + "\"><title>" +
             IsoDate(d.date) + " " + (k / 2 < 10 ? "0" : "") + std::to_string(k / 2) +
             (k % 2 == 0 ? ":00" : ":30") + ": " + std::to_string(minutes) + " min</title></rect>";
    }
    out += "</g>\n";
  }
  return out + "</svg>\n";
}

std::string Station(const NodeAddress& address) {
  return address == UndefinedAddress ? std::string("Undefined node")
                                     : std::string(AddressToText(address).view());
}

std::string TopChart(const Summary& s) {
  std::vector<const PeriodLink*> top = TopLinks(s, 10);
  const double left = 130, bar = 20, width = 520;
  int64_t most = top.empty() ? 1 : (top.front()->seconds > 0 ? top.front()->seconds : 1);
  double height = bar * static_cast<double>(top.size()) + 6;
  std::string out = "<svg id=\"top-links\" role=\"img\" viewBox=\"0 0 " + Fixed(left + width + 90, 0) + " " +
                    Fixed(height, 0) + "\" width=\"" + Fixed(left + width + 90, 0) +
                    "\"><title>The links with the most time on line</title>\n";
  for (std::size_t i = 0; i < top.size(); ++i) {
    const PeriodLink& l = *top[i];
    double y = bar * static_cast<double>(i) + 2;
    double w = l.seconds > 0 ? width * static_cast<double>(l.seconds) / static_cast<double>(most) : 0;
    out += "<g class=\"top-link\"><text x=\"" + Fixed(left - 6, 0) + "\" y=\"" + Fixed(y + 14, 0) +
           "\" text-anchor=\"end\">" + Escape(Station(l.address)) + "</text><rect x=\"" + Fixed(left, 0) +
           "\" y=\"" + Fixed(y, 0) + "\" width=\"" + Fixed(w, 1) + "\" height=\"" + Fixed(bar - 4, 0) +
           "\" fill=\"" + kIncomingColour + "\"/><text x=\"" + Fixed(left + w + 6, 1) + "\" y=\"" +
           Fixed(y + 14, 0) + "\">" + PlainDuration(l.seconds) + "</text></g>\n";
  }
  return out + "</svg>\n";
}

std::string DaysTable(const Summary& s) {
  std::string out =
      "<table class=\"sortable\" id=\"days\"><thead><tr><th>Date</th><th>Calls in</th><th>Calls out</th>"
      "<th>Terminal calls</th><th>Mail sessions</th><th>Failed calls</th><th>Time in</th><th>Time out</th>"
      "<th>Time terminal</th><th>Time on line</th><th>Busy %</th><th>Bytes received</th><th>Bytes sent</th>"
      "</tr></thead><tbody>\n";
  for (const DayFigures& d : s.days) {
    out += "<tr>" + Cell(IsoDate(d.date)) + NumberCell(d.calls_in) + NumberCell(d.calls_out) +
           NumberCell(d.calls_terminal) + NumberCell(d.sessions) + NumberCell(d.failed_calls) +
           DurationCell(d.seconds_in) + DurationCell(d.seconds_out) + DurationCell(d.seconds_terminal) +
           DurationCell(d.seconds_total) + NumberCell(d.busy_percent) + NumberCell(d.bytes_received) +
           NumberCell(d.bytes_sent) + "</tr>\n";
  }
  return out + "</tbody></table>\n";
}

std::string LinksTable(const Summary& s) {
  std::string out =
      "<table class=\"sortable\" id=\"links\"><thead><tr><th>Address</th><th>Password</th><th>Days</th>"
      "<th>Sessions</th><th>Time on line</th><th>Bytes received</th><th>Bytes sent</th><th>CPS min</th>"
      "<th>CPS max</th><th>CPS avg</th><th>Failed calls to it</th></tr></thead><tbody>\n";
  for (const PeriodLink& l : s.links) {
    // Sorted by address, the cell's value is its place in address order.
    out += "<tr><td data-v=\"" + Num(&l - s.links.data()) + "\">" + Escape(Station(l.address)) + "</td>" +
           Cell(PasswordName(l.password)) + NumberCell(l.days) + NumberCell(l.sessions) +
           DurationCell(l.seconds) + NumberCell(l.bytes_received) + NumberCell(l.bytes_sent) +
           OptionalCell(l.cps_min) + OptionalCell(l.cps_max) + OptionalCell(AverageRate(l)) +
           NumberCell(l.failed_calls) + "</tr>\n";
  }
  return out + "</tbody></table>\n";
}

}  // namespace

std::string SummaryHtml(const Summary& s) {
  std::string period = IsoDate(s.from) + " to " + IsoDate(s.to);
  // The log's name is code page 437, as every text of the log.
  std::string title = "Vornex summary of " + Escape(Cp437ToUtf8(s.log_name)) + ", " + period;
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
      "script-src 'unsafe-inline'\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<title>" + title + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  out += "<h1>" + title + "</h1>\n<p class=\"sub\">" + Num(static_cast<int64_t>(s.days.size())) +
         " days; every figure as the day reports of these days give it.</p>\n";
  out += Totals(s);
  out += "<h2>Busy share of each day</h2>\n" + Legend() + BusyChart(s);
  out += "<h2>Time on line by half hour</h2>\n" + HeatMap(s);
  out += "<h2>Top links by time on line</h2>\n" + TopChart(s);
  out += "<h2>Days</h2>\n" + DaysTable(s);
  out += "<h2>Links</h2>\n" + LinksTable(s);
  out += "<script>" + std::string(kScript) + "</script>\n</body>\n</html>\n";
  return out;
}

}  // namespace vornex
