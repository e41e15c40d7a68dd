// The parts of the posting that look beyond the period's days one by one: its
// totals against the period before's, its busiest day and its top ten links
// by bytes.
//
// Implementation details: a difference and a change are rounded once, from
// the exact quotients ChangeOf gives (so the difference of two busy shares is
// not that of their rounded figures), and take their sign from the figure
// they are rounded to: a change that rounds to 0.0% has none. A figure before
// of 0 gives no percentage: "n/a".
#include <cstdint>

#include "summary/posting.h"

namespace vornex {
namespace posting {

namespace {

// The places of a figure, a difference and a change in their columns, each
// between blanks.
constexpr std::size_t kFigureWidth = 11, kDifferenceWidth = 12, kChangeWidth = 8;

// A percentage to decimals places, or in whole percents (with k, M, ... as
// it takes) where that is too wide.
std::string Percent(Share share, int decimals, std::size_t width) {
  std::string text = RoundedDecimal(share.value, share.divisor, decimals) + "%";
  return text.size() <= width ? text : FitPercent(share, width);
}

// The magnitude of a figure of its kind, in width places or fewer; a
// percentage to decimals places.
std::string Magnitude(FigureKind kind, Share value, int decimals, std::size_t width) {
  if (value.value < 0) value.value = -value.value;
  switch (kind) {
    case FigureKind::kSeconds:
      return Trimmed(FitDuration(value, width));
    case FigureKind::kPercent:
      return Percent(value, decimals, width);
    case FigureKind::kCount:
    case FigureKind::kBytes:
      break;
  }
  return FitNumber(value, width);
}

// A figure with its sign, "+" too, in width places, right-aligned.
std::string Signed(FigureKind kind, Share value, int decimals, std::size_t width) {
  const std::string magnitude = Magnitude(kind, value, decimals, width - 1);
  return Right(SignOf(value.value < 0, magnitude) + magnitude, width);
}

// A figure of the period or the period before, in width places.
std::string Shown(FigureKind kind, Share value, std::size_t width) {
  if (kind == FigureKind::kPercent) return Right(Percent(value, kBusyDecimals, width), width);
  return Figure(kind, value, width);
}

void AddComparedRow(std::string& out, const Table& t, const ComparedTotal& c, const Summary& s) {
  const Comparison figures = Compare(s, c);
  std::string percent = ChangeInPercent(figures.change);
  percent = percent.size() <= kChangeWidth
                ? Right(percent, kChangeWidth)
                : Signed(FigureKind::kPercent, figures.change.percent, kChangeDecimals, kChangeWidth);
  AddLine(out, Row(t, {" " + std::string(c.label), " " + Shown(c.kind, figures.now, kFigureWidth) + " ",
                       " " + Shown(c.kind, figures.before, kFigureWidth) + " ",
                       " " + Signed(c.kind, figures.change.difference, kBusyDecimals, kDifferenceWidth) + " ",
                       " " + percent + " "}));
}

}  // namespace

void ComparisonTable(std::string& out, const Summary& s) {
  AddTitle(out, "                     *** Against the Period Before ***");
  AddWrapped(out, "   Period before : ", PreviousPeriodWords(s, ShortDate));
  if (!s.previous.reached) return;
  AddLine(out, "");
  const Table t{{19, 13, 13, 14, 10}};
  AddLine(out, Top(t));
  AddLine(
      out,
      Row(t, {" Total", " " + Right("This", kFigureWidth) + " ", " " + Right("Before", kFigureWidth) + " ",
              " " + Right("Difference", kDifferenceWidth) + " ", " " + Right("Change", kChangeWidth) + " "}));
  AddLine(out, Below(t));
  for (const ComparedTotal& c : kComparedTotals) AddComparedRow(out, t, c, s);
  AddLine(out, Bottom(t));
}

void AddBusiestDay(std::string& out, const Summary& s) {
  const DayFigures* d = BusiestDay(s);
  if (d == nullptr) {
    AddWrapped(out, "   Busiest day   : ", "none, no day was on line");
    return;
  }
  AddWrapped(out, "   Busiest day   : ",
             ShortDate(d->date) + ", on line " + Trimmed(Hours(d->seconds_total)) + ", busy " +
                 Number(d->busy_percent) + "%, " +
                 Number(int64_t{d->calls_in} + d->calls_terminal + d->calls_out) + " calls, " +
                 Number(d->failed_calls) + " failed, " + Number(d->sessions) + " mail sessions, " +
                 Number(d->bytes_received) + " bytes received, " + Number(d->bytes_sent) + " bytes sent");
}

void TopBytesTable(std::string& out, const Summary& s) {
  const Table t{{5, 17, 13, 13, 13, 7}};
  int64_t all = 0;
  for (const PeriodLink& l : s.links) all += l.bytes_received + l.bytes_sent;
  AddTableHead(out, t, "                      *** Top Ten Links by Bytes ***",
               {{" No.", " Station", "  Bytes rcvd ", "  Bytes sent ", " Rcvd + sent", " Share"}});
  int rank = 0;
  for (const PeriodLink* l : TopLinksByBytes(s, 10)) {
    const int64_t bytes = l->bytes_received + l->bytes_sent;
    std::vector<std::string> station = StationLines(l->address, 16);
    // Of all the links' bytes; a sum too large for a hundredfold in 64 bits is taken in hundredths.
    Share share{0, 1};
    if (all > 0) share = all > INT64_MAX / 100 ? Share{bytes, all / 100} : Share{100 * bytes, all};
    AddLine(out, Row(t, {Right(Number(++rank), 3) + ". ", " " + station[0],
                         Right(FitNumber(l->bytes_received, 12), 12) + " ",
                         Right(FitNumber(l->bytes_sent, 12), 12) + " ", Right(FitNumber(bytes, 12), 12) + " ",
                         Right(FitPercent(share, 6), 6) + " "}));
    if (station.size() > 1) AddLine(out, Row(t, {"", " " + station[1]}));
  }
  AddLine(out, Bottom(t));
}

}  // namespace posting
}  // namespace vornex
