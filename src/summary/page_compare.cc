// Implementation details: the figures against the period before are those of
// the posting's table (Compare, ChangeInPercent, SignOf), written as the
// page writes every figure: counts grouped by thousands, times as h:mm:ss,
// bytes in KB, MB or GB with the exact number on hover; in full, as a page
// has the room. Each row carries its total's JSON key and each exact figure
// its value, so that a reader's script (or a test) can take them up.
#include "summary/page_compare.h"

#include <algorithm>
#include <vector>

#include "summary/page_parts.h"

namespace vornex {

namespace {

int64_t Magnitude(int64_t value) { return value < 0 ? -value : value; }

// A figure of the period or the period before, as its kind is shown.
std::string FigureCell(FigureKind kind, Share figure) {
  switch (kind) {
    case FigureKind::kSeconds:
      return DurationCell(figure.value);
    case FigureKind::kBytes:
      return ByteCell(figure.value);
    case FigureKind::kPercent:
      return "<td class=\"n\">" + RoundedDecimal(figure.value, figure.divisor, kBusyDecimals) + "%</td>";
    case FigureKind::kCount:
      break;
  }
  return NumberCell(figure.value);
}

// A difference with its sign: the busy share's rounded once, to two decimals.
std::string DifferenceCell(FigureKind kind, Share difference) {
  if (kind == FigureKind::kPercent) {
    const std::string magnitude =
        RoundedDecimal(Magnitude(difference.value), difference.divisor, kBusyDecimals);
    return "<td class=\"n\">" + std::string(SignOf(difference.value < 0, magnitude)) + magnitude + "%</td>";
  }
  const int64_t value = RoundedQuotient(difference.value, difference.divisor);
  const std::string sign = SignOf(value < 0, Number(Magnitude(value)));
  std::string cell = "<td class=\"n\" data-v=\"" + Number(value) + "\"";
  switch (kind) {
    case FigureKind::kSeconds:
      return cell + ">" + sign + PlainDuration(Magnitude(value)) + "</td>";
    case FigureKind::kBytes:
      return cell + " title=\"" + sign + Grouped(Magnitude(value)) + " bytes\">" + sign +
             ByteSize(Magnitude(value)) + "</td>";
    case FigureKind::kCount:
    case FigureKind::kPercent:
      break;
  }
  return cell + ">" + sign + Grouped(Magnitude(value)) + "</td>";
}

std::string ComparedRow(const Summary& s, const ComparedTotal& c) {
  const Comparison figures = Compare(s, c);
  // A part of the total above it is indented, its label without the blanks.
  const std::string label = c.label;
  const bool part = label.compare(0, 2, "  ") == 0;
  return std::string("<tr data-key=\"") + c.key + "\"" + (part ? " class=\"part\"" : "") + "><th>" +
         HtmlEscape(part ? label.substr(2) : label) + "</th>" + FigureCell(c.kind, figures.now) +
         FigureCell(c.kind, figures.before) + DifferenceCell(c.kind, figures.change.difference) +
         "<td class=\"n\">" + ChangeInPercent(figures.change) + "</td></tr>\n";
}

// A bar for each link on a scale up to the longest, its parts side by side
// from the left, its figure after it and all its figures on hover.
struct LinkBar {
  const PeriodLink* link;
  int64_t parts[2];
  std::string figure, title;
};

std::string LinkBars(const char* id, const char* title, const std::vector<LinkBar>& bars,
                     const char* const (&colours)[2]) {
  const double left = 130, bar = 20, width = 520;
  int64_t most = 1;
  for (const LinkBar& b : bars)
    most = std::max(most, std::max<int64_t>(b.parts[0], 0) + std::max<int64_t>(b.parts[1], 0));
  std::string out = SvgStart(id, left + width + 90, bar * static_cast<double>(bars.size()) + 6, title);
  for (std::size_t i = 0; i < bars.size(); ++i) {
    const LinkBar& b = bars[i];
    const double y = bar * static_cast<double>(i) + 2;
    out += "<g class=\"top-link\" data-v=\"" + Number(b.parts[0] + b.parts[1]) + "\">";
    if (!b.title.empty()) out += "<title>" + b.title + "</title>";
    out += "<text x=\"" + Fixed(left - 6, 0) + "\" y=\"" + Fixed(y + 14, 0) + "\" text-anchor=\"end\">" +
           StationHtml(b.link->address) + "</text>";
    double x = left;
    for (int k = 0; k < 2; ++k) {
      if (b.parts[k] <= 0) continue;
      const double w = width * static_cast<double>(b.parts[k]) / static_cast<double>(most);
      out += "<rect x=\"" + Fixed(x, 1) + "\" y=\"" + Fixed(y, 0) + "\" width=\"" + Fixed(w, 1) +
             "\" height=\"" + Fixed(bar - 4, 0) + "\" fill=\"" + colours[k] + "\"/>";
      x += w;
    }
    out += "<text x=\"" + Fixed(x + 6, 1) + "\" y=\"" + Fixed(y + 14, 0) + "\">" + b.figure + "</text></g>\n";
  }
  return ChartBox(out + "</svg>", left + width + 90);
}

}  // namespace

std::string ComparisonSection(const Summary& s) {
  std::string out =
      "<h2>Against the period before</h2>\n<p class=\"sub\" id=\"period-before\">Period before: " +
      HtmlEscape(PreviousPeriodWords(s, IsoDate)) + "</p>\n";
  if (!s.previous.reached) return out;
  out +=
      "<div class=\"scroll\"><table id=\"compare\"><thead><tr><th>Total</th><th>This period</th>"
      "<th>Period before</th><th>Difference</th><th>Change</th></tr></thead><tbody>\n";
  for (const ComparedTotal& c : kComparedTotals) out += ComparedRow(s, c);
  return out + "</tbody></table></div>\n";
}

std::string BusiestDayLine(const Summary& s, const PageLinks& links) {
  const DayFigures* d = BusiestDay(s);
  std::string out = "<p id=\"busiest-day\"><strong>Busiest day:</strong> ";
  if (d == nullptr) return out + "none, no day was on line.</p>\n";
  std::string date = IsoDate(d->date);
  const auto i = static_cast<std::size_t>(d - s.days.data());
  if (links.shown && i < links.day_pages.size() && links.day_pages[i]) {
    date = "<a href=\"" + date + ".html\">" + date + "</a>";
  }
  return out + date + ", on line " + PlainDuration(d->seconds_total) + ", busy " + Number(d->busy_percent) +
         "%, " + Grouped(int64_t{d->calls_in} + d->calls_terminal + d->calls_out) + " calls, " +
         Grouped(d->failed_calls) + " failed, " + Grouped(d->sessions) + " mail sessions, " +
         ByteFigure(d->bytes_received) + " received, " + ByteFigure(d->bytes_sent) + " sent.</p>\n";
}

std::string TopTimeChart(const Summary& s) {
  std::vector<LinkBar> bars;
  for (const PeriodLink* l : TopLinks(s, 10))
    bars.push_back({l, {l->seconds, 0}, PlainDuration(l->seconds), ""});
  static constexpr const char* kColours[2] = {kIncomingColour, kIncomingColour};
  return LinkBars("top-links", "The links with the most time on line", bars, kColours);
}

std::string TopBytesChart(const Summary& s) {
  std::vector<LinkBar> bars;
  for (const PeriodLink* l : TopLinksByBytes(s, 10)) {
    bars.push_back({l,
                    {l->bytes_received, l->bytes_sent},
                    ByteSize(l->bytes_received + l->bytes_sent),
                    StationHtml(l->address) + ": " + Grouped(l->bytes_received) + " bytes received, " +
                        Grouped(l->bytes_sent) + " sent"});
  }
  static constexpr const char* kColours[2] = {kIncomingColour, kOutgoingColour};
  return Legend({{kIncomingColour, "Received"}, {kOutgoingColour, "Sent"}}) +
         LinkBars("top-bytes", "The links with the most bytes received and sent", bars, kColours);
}

}  // namespace vornex
