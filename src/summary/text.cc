// The summary as a posting for an echo area: code page 437 lines of at most
// 75 columns with CR LF, in the house style of the day report: the days with
// their average, the links, the top ten links and the average day's chart.
//
// Implementation details: a line is put together as UTF-8, its glyphs as the
// source writes them, and turned into code page 437 as it is added. The
// columns are those of one day; a figure too wide for its column shows
// shortened (a number in thousands, millions, ... with k, M, G, T, P or E
// after it, a time in whole hours with h), an address too long for its column
// goes on in a second line of the row, and the lines below a table break
// after a comma. So no figure of the types the summary holds makes a line
// wider than an echo area takes.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "log/address.h"
#include "report/cp437.h"
#include "report/histogram.h"
#include "summary/formats.h"

namespace vornex {

namespace {

constexpr std::size_t kLineWidth = 75;

// ---- lines ----------------------------------------------------------------

// The posting's own glyphs are all in the code page; anything else shows as "?".
void AddLine(std::string& out, const std::string& utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    char32_t glyph = byte;
    std::size_t extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    if (extra > 0) glyph = byte & (0x3Fu >> extra);
    for (std::size_t k = 1; k <= extra && i + k < utf8.size(); ++k) {
      glyph = (glyph << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    i += extra + 1;
    out += Cp437ByteOr(glyph, '?');
  }
  out += "\r\n";
}

// The units of a text, each joined to the next by one blank: the parts
// after which it breaks (up to and with a comma), a part too long for a line
// split at its blanks.
std::vector<std::string> BreakUnits(const std::string& text, std::size_t room) {
  std::vector<std::string> parts, units;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t comma = text.find(", ", at);
    std::size_t end = comma == std::string::npos ? text.size() : comma + 1;
    parts.push_back(text.substr(at, end - at));
    at = end + (comma == std::string::npos ? 0 : 1);
  }
  for (const std::string& part : parts) {
    if (part.size() <= room) {
      units.push_back(part);
      continue;
    }
    for (std::size_t at = 0; at < part.size();) {
      std::size_t blank = part.find(' ', at);
      std::size_t end = blank == std::string::npos ? part.size() : blank;
      units.push_back(part.substr(at, end - at));
      at = end + (blank == std::string::npos ? 0 : 1);
    }
  }
  return units;
}

// A sentence below a table: label (19 columns) and the text, which goes on in
// as many lines as it takes under its first, each at most 75 columns.
void AddWrapped(std::string& out, const std::string& label, const std::string& text) {
  const std::size_t room = kLineWidth - label.size();
  std::string line;
  bool first = true;
  for (const std::string& unit : BreakUnits(text, room)) {
    if (!line.empty() && line.size() + 1 + unit.size() > room) {
      AddLine(out, (first ? label : std::string(label.size(), ' ')) + line);
      first = false;
      line.clear();
    }
    line += (line.empty() ? "" : " ") + unit;
  }
  AddLine(out, (first ? label : std::string(label.size(), ' ')) + line);
}

// The log's name is code page 437, as every text of the log: its bytes go in
// as they are, but for CR and LF, which would end the line. A name too long
// for the line goes on in lines of its own, broken after a folder's slash
// where there is one.
void AddLogName(std::string& out, const std::string& name) {
  const std::string lead = "Made by VORNEX-SUMMARY from the log";
  std::string shown = name;
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return c == '\r' || c == '\n'; }, '?');
  if (lead.size() + 1 + shown.size() <= kLineWidth) {
    out += lead + " " + shown + "\r\n";
    return;
  }
  out += lead + "\r\n";
  for (std::size_t at = 0; at < shown.size();) {
    std::size_t n = std::min(kLineWidth, shown.size() - at);
    std::size_t slash = shown.find_last_of("/\\", at + n - 1);
    if (at + n < shown.size() && slash != std::string::npos && slash >= at) n = slash - at + 1;
    out += shown.substr(at, n) + "\r\n";
    at += n;
  }
}

// ---- figures in their columns ---------------------------------------------

// Seconds as the day report writes them, with a minus for a negative time.
std::string Hours(int64_t seconds) {
  if (seconds >= INT32_MIN && seconds <= INT32_MAX) {
    return std::string(SecondsToTimeText(static_cast<int32_t>(seconds)).view());
  }
  return PlainDuration(seconds);
}

std::string Trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string Right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string Left(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// A quotient in width places or fewer, rounded once: as it is, or in
// thousands, millions, ... with the unit's letter after it. Any 64-bit number
// fits in three places.
std::string FitNumber(Share share, std::size_t width) {
  std::string text = Number(RoundedQuotient(share.value, share.divisor));
  for (char unit : std::string_view("kMGTPE")) {
    if (text.size() <= width || share.divisor > INT64_MAX / 1000) break;
    share.divisor *= 1000;
    text = Number(RoundedQuotient(share.value, share.divisor)) + unit;
  }
  return text;
}
std::string FitNumber(int64_t value, std::size_t width) { return FitNumber(Share{value, 1}, width); }

// A time as the day report writes it, or in whole hours when that is too wide.
std::string FitDuration(Share seconds, std::size_t width) {
  std::string text = Hours(RoundedQuotient(seconds.value, seconds.divisor));
  if (text.size() <= width) return text;
  return FitNumber(Share{seconds.value, seconds.divisor * 3600}, width - 1) + "h";
}
std::string FitDuration(int64_t seconds, std::size_t width) { return FitDuration(Share{seconds, 1}, width); }

std::string FitPercent(Share percent, std::size_t width) { return FitNumber(percent, width - 1) + "%"; }

// A figure in width places, right-aligned.
std::string Figure(FigureKind kind, Share value, std::size_t width) {
  switch (kind) {
    case FigureKind::kSeconds:
      return Right(FitDuration(value, width), width);
    case FigureKind::kPercent:
      return Right(FitPercent(value, width), width);
    case FigureKind::kCount:
    case FigureKind::kBytes:
      break;
  }
  return Right(FitNumber(value, width), width);
}

// The address, or "Undefined node", in lines of at most width: one, or two
// broken after the net's slash (neither half is longer than 12).
std::vector<std::string> StationLines(const NodeAddress& address, std::size_t width) {
  std::string station = AddressOf(address);
  if (station.empty()) return {"Undefined node"};
  std::size_t slash = station.find('/');
  if (station.size() <= width || slash == std::string::npos) return {station};
  return {station.substr(0, slash + 1), station.substr(slash + 1)};
}

// ---- tables ---------------------------------------------------------------

// A table of the house style: columns of fixed inner widths between double
// outer and single inner bars.
struct Table {
  std::vector<std::size_t> widths;
};

std::string Rule(const Table& t, const char* left, const char* fill, const char* cross, const char* right) {
  std::string line = left;
  for (std::size_t i = 0; i < t.widths.size(); ++i) {
    if (i > 0) line += cross;
    for (std::size_t k = 0; k < t.widths[i]; ++k) line += fill;
  }
  return line + right;
}

std::string Row(const Table& t, const std::vector<std::string>& cells) {
  std::string line = "║";
  for (std::size_t i = 0; i < t.widths.size(); ++i) {
    if (i > 0) line += "│";
    line += Left(i < cells.size() ? cells[i] : std::string(), t.widths[i]);
  }
  return line + "║";
}

std::string Top(const Table& t) { return Rule(t, "╔", "═", "╤", "╗"); }
std::string Below(const Table& t) { return Rule(t, "╠", "═", "╪", "╣"); }
std::string Between(const Table& t) { return Rule(t, "╟", "─", "┼", "╢"); }
std::string Bottom(const Table& t) { return Rule(t, "╚", "═", "╧", "╝"); }

void AddTitle(std::string& out, const std::string& title) {
  AddLine(out, "");
  AddLine(out, title);
  AddLine(out, "");
}

// A table's title and head: its top border, the heading rows, the border below them.
void AddTableHead(std::string& out, const Table& t, const std::string& title,
                  std::initializer_list<std::vector<std::string>> headings) {
  AddTitle(out, title);
  AddLine(out, Top(t));
  for (const std::vector<std::string>& heading : headings) AddLine(out, Row(t, heading));
  AddLine(out, Below(t));
}

std::string ShortDate(const CivilDate& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", static_cast<int>(d.day), static_cast<int>(d.month),
                static_cast<int>(d.year % 100));
  return text;
}

// ---- the days -------------------------------------------------------------

// Each field's figure, as a quotient to round.
using DayValues = std::array<Share, kDayFieldCount>;

DayValues ValuesOfDay(const DayFigures& d) {
  DayValues values{};
  for (std::size_t i = 0; i < kDayFieldCount; ++i) values[i] = Share{kDayFields[i].of_day(d), 1};
  return values;
}

// The row "Per day": each figure's daily average, and the busy share of the period.
DayValues ValuesPerDay(const Summary& s) {
  const PeriodTotals p = TotalsOf(s);
  const auto days = static_cast<int64_t>(s.days.size());
  DayValues values{};
  for (std::size_t i = 0; i < kDayFieldCount; ++i) {
    const DayField& f = kDayFields[i];
    values[i] = f.kind == FigureKind::kPercent ? BusyShare(s, f.of_totals(p)) : Share{f.of_totals(p), days};
  }
  return values;
}

void AddDayRow(std::string& out, const Table& t, const std::string& label, const DayValues& values) {
  std::vector<std::string> cells(t.widths.size());
  cells[0] = " " + label;
  for (std::size_t i = 0; i < kDayFieldCount; ++i) {
    const DayField& f = kDayFields[i];
    if (f.text_column == 0) continue;
    cells[f.text_column] += std::string(f.text_lead, ' ') + Figure(f.kind, values[i], f.text_width);
  }
  for (std::size_t c = 1; c < cells.size(); ++c) cells[c] += ' ';
  AddLine(out, Row(t, cells));
}

// The period's totals outgrow the columns of a day: they stand below the table.
void AddPeriodTotals(std::string& out, const Summary& s) {
  const PeriodTotals p = TotalsOf(s);
  auto n = [](uint64_t v) { return Number(static_cast<int64_t>(v)); };
  auto hours = [](int64_t seconds) { return Trimmed(Hours(seconds)); };
  Share busy = BusyShare(s, p.seconds_total);
  const std::string indent(19, ' ');
  AddLine(out, "");
  // Each call once: in + terminal + out are all of them.
  AddWrapped(out, "   Period totals : ",
             n(p.calls_in + p.calls_terminal + p.calls_out) + " calls: " + n(p.calls_in) + " mail in, " +
                 n(p.calls_terminal) + " terminal, " + n(p.calls_out) + " out");
  AddWrapped(out, indent,
             n(p.failed_calls) + " failed (" + n(p.failed_in) + " in, " + n(p.failed_out) + " out), " +
                 n(p.sessions) + " mail sessions, " + n(p.terminal_sessions) + " terminal sessions");
  AddWrapped(out, indent,
             "on line " + hours(p.seconds_total) + " (in " + hours(p.seconds_in) + ", out " +
                 hours(p.seconds_out) + ", terminal " + hours(p.seconds_terminal) + "), busy " +
                 Number(RoundedQuotient(busy.value, busy.divisor)) + "%");
  AddWrapped(out, indent,
             Number(p.bytes_received) + " bytes received, " + Number(p.bytes_sent) + " bytes sent");
}

void DaysTable(std::string& out, const Summary& s) {
  Table t{{10, 13, 11, 9, 5, 20}};
  AddTableHead(out, t, "                          *** Days of the Period ***",
               {{"   Day", "    Calls", " Sessions", " On-Line", "Busy", "    Bytes     Bytes"},
                {"", "  in out trm", " mail fail", "", "", "     rcvd      sent"}});
  for (const DayFigures& d : s.days) AddDayRow(out, t, ShortDate(d.date), ValuesOfDay(d));
  AddLine(out, Between(t));
  AddDayRow(out, t, "Per day", ValuesPerDay(s));
  AddLine(out, Bottom(t));
  AddPeriodTotals(out, s);
}

// ---- the links ------------------------------------------------------------

std::string Rate(int64_t rate) { return rate > 0 ? Right(FitNumber(rate, 4), 4) : std::string(4, ' '); }

void AddLinkRow(std::string& out, const Table& t, const PeriodLink& l) {
  std::vector<std::string> station = StationLines(l.address, 14);
  AddLine(out,
          Row(t, {" " + std::string(1, PasswordMark(l.password)) + " " + station[0],
                  Right(FitNumber(l.days, 3), 3) + " ", Right(FitNumber(l.sessions, 4), 4) + " ",
                  Right(FitDuration(l.seconds, 8), 8) + " ",
                  Right(FitNumber(l.bytes_received, 8), 8) + " " + Right(FitNumber(l.bytes_sent, 8), 8) + " ",
                  Rate(l.cps_min) + " " + Rate(l.cps_max) + " " + Rate(AverageRate(l)) + " "}));
  if (station.size() > 1) AddLine(out, Row(t, {"   " + station[1]}));
}

void LinksTable(std::string& out, const Summary& s) {
  Table t{{17, 4, 5, 9, 18, 15}};
  AddTableHead(out, t, "                          *** Links of the Period ***",
               {{"Pwd Station", "Days", " Sess", " On-Line", "   Bytes    Bytes", "      CPS"},
                {"", "", "", " (total)", "    rcvd     sent", "Min. Max. Avg."}});
  int64_t seconds = 0, rx = 0, tx = 0;
  uint64_t sessions = 0;
  for (const PeriodLink& l : s.links) {
    AddLinkRow(out, t, l);
    seconds += l.seconds;
    rx += l.bytes_received;
    tx += l.bytes_sent;
    sessions += l.sessions;
  }
  AddLine(out, Bottom(t));
  AddLine(out, "");
  AddWrapped(out, "   Links total   : ",
             Number(static_cast<int64_t>(s.links.size())) + " links, " +
                 Number(static_cast<int64_t>(sessions)) + " mail sessions, on line " +
                 Trimmed(Hours(seconds)) + " with traffic");
  AddWrapped(out, std::string(19, ' '),
             Number(rx) + " bytes received, " + Number(tx) + " bytes sent" +
                 (seconds > 0 ? ", " + Number((rx + tx) / seconds) + " cps on average" : std::string()));
  // The nodes that outgoing calls failed to reach, with how often.
  std::string failed;
  for (const PeriodLink& l : s.links) {
    if (l.failed_calls == 0) continue;
    failed += (failed.empty() ? "" : ", ") + AddressOf(l.address) + " (" + Number(l.failed_calls) + ")";
  }
  if (!failed.empty()) AddWrapped(out, "   Failed out to : ", failed);
}

void TopTable(std::string& out, const Summary& s) {
  Table t{{5, 17, 10, 7, 6, 23}};
  int64_t all = 0;
  for (const PeriodLink& l : s.links) all += l.seconds;
  AddTableHead(out, t, "                   *** Top Ten Links by Time On-Line ***",
               {{" No.", " Station", "  On-Line", " Share", " Sess ", "  Bytes rcvd and sent"}});
  int rank = 0;
  for (const PeriodLink* l : TopLinks(s, 10)) {
    std::vector<std::string> station = StationLines(l->address, 16);
    Share share{all > 0 ? 100 * l->seconds : 0, all > 0 ? all : 1};
    AddLine(out, Row(t, {Right(Number(++rank), 3) + ". ", " " + station[0],
                         Right(FitDuration(l->seconds, 9), 9) + " ", Right(FitPercent(share, 6), 6) + " ",
                         Right(FitNumber(l->sessions, 5), 5) + " ",
                         Right(FitNumber(l->bytes_received + l->bytes_sent, 22), 22) + " "}));
    if (station.size() > 1) AddLine(out, Row(t, {"", " " + station[1]}));
  }
  AddLine(out, Bottom(t));
}

void AverageDay(std::string& out, const Summary& s) {
  auto days = static_cast<uint32_t>(s.days.size());
  uint8_t heights[3][kHalfHours];
  for (int d = 0; d < 3; ++d) {
    for (int i = 0; i < kHalfHours; ++i) {
      heights[d][i] = static_cast<uint8_t>(CellHeight(s.half_hour_minutes[d][i], days));
    }
  }
  PeriodTotals p = TotalsOf(s);
  auto share = [&](int64_t v) { return static_cast<int32_t>(RoundedQuotient(v, days)); };
  const int32_t shown[4] = {share(p.seconds_total), share(p.seconds_in), share(p.seconds_terminal),
                            share(p.seconds_out)};
  AddTitle(out, "                      *** The Average Day of the Period ***");
  for (const Text& line : DrawUsageHistogram(heights, Text("Avg. day"), shown)) {
    out.append(line.view().data(), line.size());
    out += "\r\n";
  }
}

}  // namespace

std::string SummaryText(const Summary& s) {
  std::string out;
  AddLine(out, "");
  AddLine(out, "         *** Vornex Summary from " + ShortDate(s.from) + " to " + ShortDate(s.to) + " (" +
                   Number(static_cast<int64_t>(s.days.size())) + " days) ***");
  DaysTable(out, s);
  LinksTable(out, s);
  TopTable(out, s);
  AverageDay(out, s);
  AddLine(out, "");
  AddLogName(out, s.log_name);
  return out;
}

}  // namespace vornex
