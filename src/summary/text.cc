// The summary as a posting for an echo area: code page 437 lines of at most
// 75 columns with CR LF, in the house style of the day report: the days with
// their average and the busiest of them, the totals against the period
// before, the links, the top ten links by time and by bytes, and the average
// day's chart. The columns are those of one day; how a figure fits its
// column, the lines and the tables are posting.h's.
#include <algorithm>
#include <cstdint>

#include "report/cp437.h"
#include "report/histogram.h"
#include "summary/formats.h"
#include "summary/posting.h"

namespace vornex {

namespace {

using namespace posting;  // NOLINT: the posting's lines and tables are this file's matter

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
  AddBusiestDay(out, s);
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
  ComparisonTable(out, s);
  LinksTable(out, s);
  TopTable(out, s);
  TopBytesTable(out, s);
  AverageDay(out, s);
  AddLine(out, "");
  AddLogName(out, s.log_name);
  return out;
}

std::string SummaryTextUtf8(const Summary& s) {
  const std::string posting = SummaryText(s);
  std::string out = "\xEF\xBB\xBF";  // the byte order mark, U+FEFF
  // The posting's CR and LF are its line ends (it holds no other).
  for (char c : posting) {
    if (c == '\r' || c == '\n') {
      out += c;
    } else {
      AppendUtf8(out, Cp437Glyph(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

}  // namespace vornex
