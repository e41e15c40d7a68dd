// The summary as one self-contained web page: the period's totals, its
// busiest day and its totals against the period before's, a chart of the
// busy share of each day stacked by direction, a heat map of the days by half
// hours with its key, the top links by time on line and by bytes, the days
// table with its total and average, and the links table; with --links, the
// archive around it.
//
// Implementation details: the charts are SVG drawn here, in the page; nothing
// is fetched (the page's content security policy allows no request at all).
// The colours are the Okabe-Ito ones for the three directions, which readers
// with any common colour blindness tell apart and which print as three
// distinct greys (bytes received and sent take those of in and out); the heat
// map is one hue whose strength carries the value, dark on the light theme
// and light on the dark one, so that it reads in grey too. The tables sort by
// a column when its heading is clicked, by a small script (page_parts.cc);
// each cell holds its value as text, so the page reads the same without the
// script.
#include <cstdio>

#include "log/address.h"
#include "summary/formats.h"
#include "summary/page_compare.h"
#include "summary/page_parts.h"

namespace vornex {

namespace {

std::string Num(int64_t value) { return std::to_string(value); }

std::string Cell(const std::string& text) { return "<td>" + text + "</td>"; }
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
  out += item("Bytes received", ByteFigure(t.bytes_received));
  out += item("Bytes sent", ByteFigure(t.bytes_sent));
  out += item("Links", Num(static_cast<int64_t>(s.links.size())));
  return out + "</dl>\n";
}

// The busy share of each day, stacked: incoming at the bottom, then terminal,
// then outgoing, on a scale up to the busiest day (at least 8 %).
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
  std::string out = SvgStart("busy-chart", left + width + 10, top + height + bottom,
                             "Busy share of each day, by direction");
  for (int k = 0; k <= 4; ++k) {
    double y = top + height - height * k / 4;
    out += "<line class=\"grid\" x1=\"" + Fixed(left, 0) + "\" x2=\"" + Fixed(left + width, 0) + "\" y1=\"" +
           Fixed(y, 1) + "\" y2=\"" + Fixed(y, 1) + "\"/><text x=\"" + Fixed(left - 4, 0) + "\" y=\"" +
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
             "\" text-anchor=\"middle\">" + (days > 31 ? std::string(label) : std::to_string(d.date.day)) +
             "</text>";
    }
    out += "\n";
  }
  return ChartBox(out + "</svg>", left + width + 10);
}

// The strength of a heat map cell of minutes on line of 30: even a minute
// shows.
std::string HeatOpacity(uint32_t minutes) {
  double share = minutes >= 30 ? 1.0 : minutes / 30.0;
  return Fixed(0.2 + 0.8 * share, 2);
}

// Days down, half hours across; each cell as strong as the minutes of the
// half hour on line, of 30.
std::string HeatMap(const Summary& s) {
  const double left = 78, top = 18, cell = 14, row = 12;
  const std::size_t days = s.days.size();
  const double width = left + cell * kHalfHours + 10, height = top + row * static_cast<double>(days) + 6;
  std::string out = SvgStart("heat-map", width, height, "Minutes on line in each half hour of each day");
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
      out += "<rect class=\"heat\" x=\"" + Fixed(left + cell * k, 0) + "\" y=\"" + Fixed(y, 0) +
             "\" width=\"" + Fixed(cell - 1, 0) + "\" height=\"" + Fixed(row - 1, 0) + "\" fill-opacity=\"" +
             HeatOpacity(minutes) + "\"><title>" + IsoDate(d.date) + " " + (k / 2 < 10 ? "0" : "") +
             std::to_string(k / 2) + (k % 2 == 0 ? ":00" : ":30") + ": " + std::to_string(minutes) +
             " min</title></rect>";
    }
    out += "</g>\n";
  }
  return ChartBox(out + "</svg>", width);
}

// The heat map's key: no minute, then the strengths of 1 to 30 minutes.
std::string HeatKey() {
  const uint32_t kMinutes[] = {1, 6, 12, 18, 24, 30};
  const double box = 22;
  std::string out = SvgStart("heat-key", 150 + box * 7 + 60, 34, "Key: minutes on line in a half hour");
  out += "<text x=\"0\" y=\"16\">Minutes of 30:</text><rect class=\"none\" x=\"150.5\" y=\"4.5\" width=\"" +
         Fixed(box - 3, 0) + "\" height=\"13\"/><text x=\"" + Fixed(150 + box / 2, 0) +
         "\" y=\"31\" text-anchor=\"middle\">0</text>";
  for (int i = 0; i < 6; ++i) {
    const double x = 150 + box * (i + 1);
    out += "<rect class=\"heat\" x=\"" + Fixed(x, 0) + "\" y=\"4\" width=\"" + Fixed(box - 2, 0) +
           "\" height=\"14\" fill-opacity=\"" + HeatOpacity(kMinutes[i]) + "\"/><text x=\"" +
           Fixed(x + box / 2 - 1, 0) + "\" y=\"31\" text-anchor=\"middle\">" + std::to_string(kMinutes[i]) +
           "</text>";
  }
  return ChartBox(out + "</svg>", 150 + box * 7 + 60);
}

// The days table's foot: the period's totals, and the average day (its
// durations and bytes to the nearest whole, its counts to a tenth; the busy
// share is the period's in both).
std::string DaysFoot(const Summary& s) {
  const PeriodTotals t = TotalsOf(s);
  const auto days = static_cast<int64_t>(s.days.size());
  const Share busy = BusyShare(s, t.seconds_total);
  const std::string busy_cell = "<td class=\"n\">" + RoundedDecimal(busy.value, busy.divisor, 1) + "</td>";
  const int64_t counts[] = {static_cast<int64_t>(t.calls_in), static_cast<int64_t>(t.calls_out),
                            static_cast<int64_t>(t.calls_terminal), static_cast<int64_t>(t.sessions),
                            static_cast<int64_t>(t.failed_calls)};
  const int64_t seconds[] = {t.seconds_in, t.seconds_out, t.seconds_terminal, t.seconds_total};
  std::string total = "<tr id=\"days-total\"><th>Total</th>",
              average = "<tr id=\"days-average\"><th>Per day</th>";
  for (int64_t c : counts) {
    total += NumberCell(c);
    average += "<td class=\"n\">" + RoundedDecimal(c, days, 1) + "</td>";
  }
  for (int64_t c : seconds) {
    total += DurationCell(c);
    average += DurationCell(RoundedQuotient(c, days));
  }
  total += busy_cell + ByteCell(t.bytes_received) + ByteCell(t.bytes_sent) + "</tr>\n";
  average += busy_cell + ByteCell(RoundedQuotient(t.bytes_received, days)) +
             ByteCell(RoundedQuotient(t.bytes_sent, days)) + "</tr>\n";
  return "<tfoot>" + total + average + "</tfoot>";
}

std::string DaysTable(const Summary& s, const PageLinks& links) {
  std::string out =
      "<div class=\"scroll\"><table class=\"sortable\" id=\"days\"><thead><tr><th>Date</th><th>Calls in</th>"
      "<th>Calls out</th><th>Terminal calls</th><th>Mail sessions</th><th>Failed calls</th><th>Time in</th>"
      "<th>Time out</th><th>Time terminal</th><th>Time on line</th><th>Busy %</th><th>Bytes received</th>"
      "<th>Bytes sent</th></tr></thead><tbody>\n";
  for (std::size_t i = 0; i < s.days.size(); ++i) {
    const DayFigures& d = s.days[i];
    std::string date = IsoDate(d.date);
    if (links.shown && i < links.day_pages.size() && links.day_pages[i]) {
      date = "<a href=\"" + date + ".html\">" + date + "</a>";
    }
    out += "<tr>" + Cell(date) + NumberCell(d.calls_in) + NumberCell(d.calls_out) +
           NumberCell(d.calls_terminal) + NumberCell(d.sessions) + NumberCell(d.failed_calls) +
           DurationCell(d.seconds_in) + DurationCell(d.seconds_out) + DurationCell(d.seconds_terminal) +
           DurationCell(d.seconds_total) + NumberCell(d.busy_percent) + ByteCell(d.bytes_received) +
           ByteCell(d.bytes_sent) + "</tr>\n";
  }
  return out + "</tbody>" + DaysFoot(s) + "</table></div>\n";
}

std::string LinksTable(const Summary& s) {
  std::string out =
      "<div class=\"scroll\"><table class=\"sortable\" "
      "id=\"links\"><thead><tr><th>Address</th><th>Password</th>"
      "<th>Days</th><th>Sessions</th><th>Time on line</th><th>Bytes received</th><th>Bytes sent</th>"
      "<th>CPS min</th><th>CPS max</th><th>CPS avg</th><th>Failed calls to it</th></tr></thead><tbody>\n";
  for (const PeriodLink& l : s.links) {
    // Sorted by address, the cell's value is its place in address order.
    out += "<tr><td data-v=\"" + Num(&l - s.links.data()) + "\">" + StationHtml(l.address) + "</td>" +
           Cell(PasswordName(l.password)) + NumberCell(l.days) + NumberCell(l.sessions) +
           DurationCell(l.seconds) + ByteCell(l.bytes_received) + ByteCell(l.bytes_sent) +
           OptionalCell(l.cps_min) + OptionalCell(l.cps_max) + OptionalCell(AverageRate(l)) +
           NumberCell(l.failed_calls) + "</tr>\n";
  }
  return out + "</tbody></table></div>\n";
}

// The index, and the month before and after.
std::string Navigation(const PageLinks& links) {
  if (!links.shown) return std::string();
  std::string out = "<nav id=\"archive\"><a href=\"index.html\">Index of the months</a>";
  auto month = [](const std::string& page) { return HtmlEscape(page.substr(0, page.find(".html"))); };
  if (!links.before.empty()) {
    out += "<a href=\"" + HtmlEscape(links.before) + "\" rel=\"prev\">&larr; " + month(links.before) + "</a>";
  }
  if (!links.after.empty()) {
    out += "<a href=\"" + HtmlEscape(links.after) + "\" rel=\"next\">" + month(links.after) + " &rarr;</a>";
  }
  return out + "</nav>\n";
}

}  // namespace

std::string SummaryHtml(const Summary& s, const PageLinks& links) {
  std::string period = IsoDate(s.from) + " to " + IsoDate(s.to);
  // The log's name and the node's address are code page 437, as every text
  // of the log.
  std::string log = HtmlEscape(Cp437ToUtf8(s.log_name));
  std::string title =
      "Vornex summary of " +
      (s.node_address.empty() ? log : HtmlEscape(Cp437ToUtf8(s.node_address)) + " (" + log + ")") + ", " +
      period;
  std::string out = PageStart(title);
  out += "<h1>" + title + "</h1>\n" + Navigation(links) + "<p class=\"sub\">" +
         Num(static_cast<int64_t>(s.days.size())) +
         " days; every figure as the day reports of these days give it.</p>\n";
  out += Totals(s) + BusiestDayLine(s, links) + ComparisonSection(s);
  out +=
      "<h2>Busy share of each day</h2>\n" +
      Legend({{kIncomingColour, "Incoming"}, {kTerminalColour, "Terminal"}, {kOutgoingColour, "Outgoing"}}) +
      BusyChart(s);
  out += "<h2>Time on line by half hour</h2>\n" + HeatMap(s) + HeatKey();
  out += "<h2>Top links by time on line</h2>\n" + TopTimeChart(s);
  out += "<h2>Top links by bytes</h2>\n" + TopBytesChart(s);
  out += "<h2>Days</h2>\n" + DaysTable(s, links);
  out += "<h2>Links</h2>\n" + LinksTable(s);
  return out + PageEnd();
}

}  // namespace vornex
