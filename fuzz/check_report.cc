/*
 * Walks a finished report from top to bottom with one shared ReportLines cursor and returns the
 * first fault as text, or an empty string. CheckReport calls the histogram, sessions, links and
 * footer checks in that order, as far as the console facts switch them on; each must leave the
 * cursor just behind its own last line for the next one to start right. ReportFacts carries the
 * busy time from the histogram to the sessions check, and the parsed session rows go on to the
 * links check. The two row helpers return only a short reason, to which their callers add the line
 * number and the row.
 */
#include <algorithm>
#include <set>

#include "fuzz/check.h"
#include "fuzz/check_fields.h"

// Implementation details: the checks read the files back the way a person or
// a batch job would, by their visible layout, and never call the program's own
// formatting code. Table rows are taken apart at their box characters; every
// field must then be the canonical text of a number laid out in its field,
// which makes a row exactly 75 characters unless some number is too long for
// its field, and puts its borders under those of the heading lines. Totals are
// compared with the wrapped sums of the rows, and the sections with each other.

namespace vornex::fuzz {

namespace {

// Collects the 18 lines of the chart and its side panel first, because the bars are read by column
// and the panel at fixed positions. The busy time goes into facts only when the total is shown
// uncut.
std::string CheckHistogram(ReportLines& lines, const ConsoleFacts& console, ReportFacts& facts) {
  // 18 lines and the empty one after them. The count of the whole report will do, since the
  // histogram comes first and nothing has been taken yet.
  if (lines.all().size() < 19) return "report too short for the histogram";
  std::vector<std::string_view> sheet;
  for (int i = 0; i < 18; ++i) {
    std::string_view line = lines.Take();
    if (line.size() != kTableWidth) return AtLine(lines, Quote("histogram line is not 75 wide", line));
    if (!IsPanelFrame(line[57]) || !IsPanelFrame(line[74]))
      return AtLine(lines, Quote("panel frame broken", line));
    sheet.push_back(line);
  }
  // Each bar, from its bottom cell up: outgoing, incoming, terminal, blank.
  for (std::size_t column = 6; column < 54; ++column) {
    // The rank may only stay or grow on the way up. Ranks 0 0 2 3 pass, 1 followed by 0 fails, and
    // an unknown byte gets -1, which is below any rank and fails too.
    int rank = 0;
    for (int cell = 15; cell >= 0; --cell) {
      char c = sheet[static_cast<std::size_t>(cell)][column];
      int r = c == kOutgoingCell ? 0 : c == kIncomingCell ? 1 : c == kTerminalCell ? 2 : c == ' ' ? 3 : -1;
      if (r < rank) return "histogram column at position " + std::to_string(column + 1) + " is not stacked";
      rank = r;
    }
  }
  facts.panel_date = std::string(sheet[1].substr(62, 10));
  int32_t seconds[4] = {0, 0, 0, 0};
  bool known[4] = {false, false, false, false};
  for (int k = 0; k < 4; ++k) {
    std::string_view time = sheet[static_cast<std::size_t>(3 + 4 * k)].substr(65, 8);
    // "100:00:00" has nine characters and arrives as "100:00:0". ParseTime refuses that and
    // IsCutTime accepts it, so the entry passes but its seconds stay unknown.
    known[k] = ParseTime(time, seconds[k]);
    // A time too long for the panel is cut to its first 8 characters.
    if (!known[k] && !IsCutTime(time)) return Quote("histogram panel time", time);
    std::string_view busy = sheet[static_cast<std::size_t>(4 + 4 * k)].substr(67, 7);
    std::size_t percent_sign = busy.find('%');
    uint64_t percent = 0;
    // Only blanks may follow the percent sign. The limit is 65535 because DayPercent wraps to 16
    // bits: -864 seconds, minus one percent, gives 65535.
    if (percent_sign == std::string_view::npos ||
        !ParseUnsigned(busy.substr(0, percent_sign), 65535, percent) ||
        busy.find_first_not_of(' ', percent_sign + 1) != std::string_view::npos) {
      return Quote("histogram panel percentage", busy);
    }
    // Worked out again from the time beside it: 1296 seconds are 1.5% of a day, so 2 must be
    // shown. A cut time has lost digits and cannot be used for this.
    if (known[k] && percent != DayPercent(seconds[k]))
      return Quote("percentage does not match its time", busy);
    if (k == 0 && percent != console.busy_percent) return "console busy percentage differs from the panel's";
  }
  // One cut time is enough to make the sum unknowable, so all four must have been read in full.
  // The additions wrap at 32 bits.
  if (known[0] && known[1] && known[2] && known[3] &&
      seconds[0] != AddWrap(AddWrap(seconds[1], seconds[2]), seconds[3])) {
    return "histogram total time is not the sum of the three directions";
  }
  if (known[0]) {
    // CheckSessions compares its own sum with this value, and ExpectedStatus needs it when there
    // is no sessions table.
    facts.busy_seconds_known = true;
    facts.busy_seconds = seconds[0];
  }
  return ExactLine(lines, "", "empty line after the histogram");
}

// What one row of the sessions table shows. For a terminal call the byte counts stay 0 and the
// station stays empty, since the row does not show them.
struct SessionRow {
  bool terminal = false;
  int32_t duration = 0;
  int32_t received = 0;
  int32_t sent = 0;
  std::string station;
};

// Returns the reason a row is wrong, or an empty string. The row is filled on the way, so its
// values count only when the result is empty.
std::string SessionRowFault(std::string_view line, SessionRow& row) {
  std::vector<std::string_view> cells;
  if (!Cells(line, cells) || cells.size() != 5) return "not a session row";
  std::string_view times = cells[0];
  // A blank, "hh:mm-hh:mm" and a blank make 13. More is allowed because Clock also accepts parts
  // of three digits.
  if (times.size() < 13 || times.front() != ' ' || times.back() != ' ') return "start and stop";
  std::string_view span = times.substr(1, times.size() - 2);
  std::size_t dash = span.find('-');
  if (dash == std::string_view::npos || !Clock(span.substr(0, dash)) || !Clock(span.substr(dash + 1))) {
    return "start and stop";
  }
  std::string_view who = cells[1];
  // 21 is a blank, two characters of direction, at least 16 of station, the password mark and a
  // blank.
  if (who.size() < 21 || who.front() != ' ' || who.back() != ' ') return "station field";
  std::string_view direction = who.substr(1, 2);
  std::string_view station = who.substr(3, who.size() - 5);
  char password = who[who.size() - 2];
  if (std::string_view("*!? ").find(password) == std::string_view::npos) return "password mark";
  std::size_t text_end = station.find_last_not_of(' ');
  if (text_end == std::string_view::npos) return "empty station";
  std::string text(station.substr(0, text_end + 1));
  // The text is padded to 16 and keeps at least one blank behind it: 11 characters fill 16, while
  // 16 characters need 17.
  if (station.size() != std::max<std::size_t>(16, text.size() + 1)) return "station padding";
  // A blank direction is what marks a terminal call, and such a row must then name "Human caller".
  row.terminal = direction == "  ";
  if (row.terminal) {
    if (text != "Human caller") return "terminal call without \"Human caller\"";
  } else {
    Address a;
    if ((direction != "i " && direction != "o ") || !ParseAddressText(text, false, a)) return "station";
    // ParseAddressText accepts only the canonical form, so this text equals what AddressKey gives
    // for the same address. CheckLinks relies on that when it compares the two lists as strings.
    row.station = text;
  }
  if (!TimeCell(cells[2], row.duration)) return "duration";
  if (row.terminal) {
    // 20 blanks are the width of a byte cell, 1 + 8 + 2 + 8 + 1, and six that of a rate cell.
    if (cells[3] != std::string(20, ' ') || cells[4] != "      ")
      return "terminal call shows bytes or a rate";
    return "";
  }
  if (!BytesCell(cells[3], row.received, row.sent)) return "byte counts";
  bool blank = false;
  int64_t rate = 0;
  if (!RateCell(cells[4], blank, rate, false)) return "rate";
  // A duration of 0 must not reach the division and counts as no rate. 30000 bytes received and
  // 6000 sent in 20 seconds must show 1800; a quotient of 0 or less must show blanks.
  int32_t q = row.duration == 0 ? 0 : DivWrap(AddWrap(row.received, row.sent), row.duration);
  if (blank != (q <= 0) || (!blank && rate != q)) return "rate is not bytes per second";
  return "";
}

// Reads the title, the heading, the rows and the totals, adding up the rows on the way. The rows
// are handed back for CheckLinks to match against its stations.
std::string CheckSessions(ReportLines& lines, ReportFacts& facts, std::vector<SessionRow>& rows) {
  std::string fault;
  if (!(fault = ExactLine(lines, "", "empty line before the sessions title")).empty()) return fault;
  if (!(fault = ExactLine(lines, "                        *** Sessions Statistics ***", "sessions title"))
           .empty()) {
    return fault;
  }
  if (!(fault = ExactLine(lines, "", "empty line after the sessions title")).empty()) return fault;
  // The heading is four lines, of which only the width and the first byte are checked: the top
  // border, two lines of text and the divider.
  const char firsts[] = {kTopLeft, kDoubleVertical, kDoubleVertical, kHeadingLeft};
  for (char first : firsts) {
    if (!(fault = FixedLine(lines, first, "sessions heading")).empty()) return fault;
  }
  int32_t duration = 0, received = 0, sent = 0, traffic = 0;
  bool bytes_known = true;
  // Only the first byte ends the rows, so a damaged row is still taken as a row and reported as
  // one. A table without rows goes straight on to the totals.
  while (!lines.AtEnd() && lines.Peek().substr(0, 1) != std::string_view(&kAboveTotalsLeft, 1)) {
    std::string_view line = lines.Take();
    SessionRow row;
    std::string what = SessionRowFault(line, row);
    if (!what.empty()) return AtLine(lines, Quote("session row: " + what, line));
    duration = AddWrap(duration, row.duration);
    // A terminal row hides its byte counts, which still count in the totals.
    if (row.terminal) bytes_known = false;
    received = AddWrap(received, row.received);
    sent = AddWrap(sent, row.sent);
    // Only sessions that moved bytes count towards the time behind the average rate. With 5000
    // bytes in 50 seconds and another 100 seconds without traffic, the average is 100 and not 33.
    if (row.received > 0 || row.sent > 0) traffic = AddWrap(traffic, row.duration);
    rows.push_back(row);
  }
  facts.session_rows = static_cast<uint32_t>(rows.size());
  if (!(fault = FixedLine(lines, kAboveTotalsLeft, "line above the sessions totals")).empty()) return fault;
  if (lines.AtEnd()) return "report ends before the sessions totals";
  std::string_view totals = lines.Take();
  std::vector<std::string_view> cells;
  // This row carries one blank behind its right border. It is removed first because Cells wants
  // the border as the last byte.
  if (totals.size() < 3 || totals.substr(totals.size() - 2) != "\xBA " ||
      !Cells(totals.substr(0, totals.size() - 1), cells) || cells.size() != 4) {
    return AtLine(lines, Quote("sessions totals row", totals));
  }
  // The label spans the first two columns of a row: 15 + 5 + 15 is 35, the same as 13 + 1 + 21
  // with the divider between them.
  std::string label = " Total ....... " + RightAligned(std::to_string(rows.size()), 5) + std::string(15, ' ');
  int32_t shown_duration = 0, shown_received = 0, shown_sent = 0;
  if (cells[0] != label) return AtLine(lines, Quote("sessions count does not match the rows", totals));
  if (!TimeCell(cells[1], shown_duration) || shown_duration != duration) {
    return AtLine(lines, Quote("sessions total time is not the sum of the rows", totals));
  }
  if (!BytesCell(cells[2], shown_received, shown_sent))
    return AtLine(lines, Quote("sessions total bytes", totals));
  bool blank = false;
  int64_t rate = 0;
  if (!RateCell(cells[3], blank, rate, false)) return AtLine(lines, Quote("sessions average rate", totals));
  // With a terminal call among the rows the byte sums cannot be known from the table, so the
  // totals are then checked for layout only.
  if (bytes_known) {
    if (shown_received != received || shown_sent != sent) {
      return AtLine(lines, Quote("sessions total bytes are not the sums of the rows", totals));
    }
    // The guard keeps out a divisor of 0 and also a time that has wrapped below zero.
    int32_t q = traffic > 0 ? DivWrap(AddWrap(received, sent), traffic) : 0;
    if (blank != (q <= 0) || (!blank && rate != q))
      return AtLine(lines, Quote("sessions average rate", totals));
  }
  // Both sections describe the same calls, so their total times must agree. When the histogram's
  // total was cut, there is nothing to compare.
  if (facts.busy_seconds_known && facts.busy_seconds != duration) {
    return "histogram total time is not the sessions' total time";
  }
  // The sum of the rows makes the busy time known even when the histogram could not give it.
  facts.busy_seconds_known = true;
  facts.busy_seconds = duration;
  if (!(fault = FixedLine(lines, kBottomLeft, "sessions bottom line")).empty()) return fault;
  return ExactLine(lines, "", "empty line after the sessions table");
}

// Returns a reason like SessionRowFault and hands the values back through its parameters. A blank
// rate leaves min or max as the caller set it, so the blank flags must be looked at first.
std::string LinkRowFault(std::string_view line, Address& address, int32_t& online, bool& min_blank,
                         int64_t& min, bool& max_blank, int64_t& max) {
  std::vector<std::string_view> cells;
  if (!Cells(line, cells) || cells.size() != 7) return "not a link row";
  if (cells[0].size() != 3 || cells[0][0] != ' ' || cells[0][2] != ' ' ||
      std::string_view("*!? ").find(cells[0][1]) == std::string_view::npos) {
    return "password mark";
  }
  std::string_view who = cells[1];
  if (who.size() < 17 || who.front() != ' ' || who.back() != ' ') return "station field";
  std::string_view station = who.substr(1, who.size() - 2);
  std::size_t text_end = station.find_last_not_of(' ');
  if (text_end == std::string_view::npos) return "empty station";
  std::string_view text = station.substr(0, text_end + 1);
  // Same padding rule as in a session row, with 15 as the smallest width.
  if (station.size() != std::max<std::size_t>(15, text.size() + 1)) return "station padding";
  if (!ParseAddressText(text, false, address)) return "station";
  int32_t received = 0, sent = 0;
  if (!TimeCell(cells[2], online)) return "on-line time";
  if (!BytesCell(cells[3], received, sent)) return "byte counts";
  bool avg_blank = false;
  int64_t avg = 0;
  if (!RateCell(cells[4], min_blank, min, true) || !RateCell(cells[5], max_blank, max, true) ||
      !RateCell(cells[6], avg_blank, avg, true)) {
    return "rates";
  }
  // 65535 stands for no minimum and 0 for no maximum; a minimum comes with a
  // maximum, not the other way round (a lone rate of 65535).
  if ((!min_blank && min == 65535) || (!max_blank && max == 0) || (!min_blank && max_blank) ||
      (!min_blank && min > max)) {
    return "minimum and maximum rates";
  }
  int64_t expected_avg = 0;
  // The average is the low 16 bits of the wrapped quotient: 70000 bytes per second shows as 4464,
  // and exactly 65536 becomes 0 and so shows blank. Without on-line time nothing is divided.
  if (online > 0) expected_avg = static_cast<uint32_t>(DivWrap(AddWrap(received, sent), online)) & 0xFFFFu;
  if (avg_blank != (expected_avg == 0) || (!avg_blank && avg != expected_avg)) return "average rate";
  return "";
}

// Checks the table against itself, and against the sessions list when there is one; a null pointer
// means the report has no such list.
std::string CheckLinks(ReportLines& lines, const std::vector<SessionRow>* sessions, ReportFacts& facts) {
  std::string fault;
  if (!(fault = ExactLine(lines, "", "empty line before the links title")).empty()) return fault;
  if (!(fault = ExactLine(lines, "                          *** Links Statistics ***", "links title"))
           .empty()) {
    return fault;
  }
  if (!(fault = ExactLine(lines, "", "empty line after the links title")).empty()) return fault;
  const char firsts[] = {kTopLeft, kDoubleVertical, kDoubleVertical, kHeadingLeft};
  for (char first : firsts) {
    if (!(fault = FixedLine(lines, first, "links heading")).empty()) return fault;
  }
  int32_t online_sum = 0;
  // The starting values also mean that no rate was seen. LinkRowFault refuses a shown minimum of
  // 65535 and a shown maximum of 0, so no row can be mistaken for that state.
  int64_t lowest = 65535, highest = 0;
  bool first_row = true;
  Address previous;
  while (!lines.AtEnd() && lines.Peek().substr(0, 1) != std::string_view(&kAboveTotalsLeft, 1)) {
    std::string_view line = lines.Take();
    Address address;
    int32_t online = 0;
    bool min_blank = false, max_blank = false;
    int64_t min = 0, max = 0;
    std::string what = LinkRowFault(line, address, online, min_blank, min, max_blank, max);
    if (!what.empty()) return AtLine(lines, Quote("link row: " + what, line));
    // The order must be strict, so a repeated address fails as well. Addresses compare number by
    // number: 2:9/1 comes before 2:10/1, although as text it would come after.
    if (!first_row && !(previous < address))
      return AtLine(lines, Quote("links not in ascending order", line));
    first_row = false;
    previous = address;
    online_sum = AddWrap(online_sum, online);
    if (!min_blank) lowest = std::min(lowest, min);
    if (!max_blank) highest = std::max(highest, max);
    // Kept as canonical text because CheckDebugBlock compares this list with the link entries of
    // the debug log.
    facts.link_stations.push_back(AddressKey(address));
  }
  facts.link_rows = static_cast<uint32_t>(facts.link_stations.size());
  if (!(fault = FixedLine(lines, kAboveTotalsLeft, "line above the links totals")).empty()) return fault;
  if (lines.AtEnd()) return "report ends before the links totals";
  std::string_view totals = lines.Take();
  std::vector<std::string_view> cells;
  if (!Cells(totals, cells) || cells.size() != 6) return AtLine(lines, Quote("links totals row", totals));
  if (cells[0] != " Total ....... " + RightAligned(std::to_string(facts.link_rows), 5) + " ") {
    return AtLine(lines, Quote("links count does not match the rows", totals));
  }
  int32_t online = 0, received = 0, sent = 0;
  bool min_blank = false, max_blank = false, avg_blank = false;
  int64_t min = 0, max = 0, avg = 0;
  if (!TimeCell(cells[1], online) || !BytesCell(cells[2], received, sent) ||
      !RateCell(cells[3], min_blank, min, true) || !RateCell(cells[4], max_blank, max, true) ||
      !RateCell(cells[5], avg_blank, avg, true)) {
    return AtLine(lines, Quote("links totals row", totals));
  }
  // A blank total is right only when no row showed that rate, and a shown one must equal the
  // extreme found in the rows.
  if (min_blank != (lowest == 65535) || (!min_blank && min != lowest) || max_blank != (highest == 0) ||
      (!max_blank && max != highest)) {
    return AtLine(lines, Quote("overall rates are not the links' lowest and highest", totals));
  }
  if (sessions != nullptr) {
    // Every mail session belongs to exactly one link; terminal calls to none.
    int32_t mail_time = 0;
    // Sets, because a station may have several sessions but has one link. Comparing them finds a
    // station missing on either side.
    std::set<std::string> stations;
    for (const SessionRow& row : *sessions) {
      if (row.terminal) continue;
      mail_time = AddWrap(mail_time, row.duration);
      stations.insert(row.station);
    }
    std::set<std::string> links(facts.link_stations.begin(), facts.link_stations.end());
    if (stations != links) return "the links are not the stations of the sessions list";
    if (online != mail_time)
      return AtLine(lines, Quote("links total time is not that of the mail sessions", totals));
  }
  if (!(fault = FixedLine(lines, kBottomLeft, "links bottom line")).empty()) return fault;
  return ExactLine(lines, "", "empty line after the links table");
}

// The last line is ten characters of date, 47 blanks and the program's name with its version, with
// nothing behind it.
std::string CheckFooter(ReportLines& lines, const ConsoleFacts& console) {
  if (lines.AtEnd()) return "report has no footer";
  std::string_view footer = lines.Take();
  std::string tail = std::string(47, ' ') + "Vornex " + std::string(kVersion);
  if (footer.size() != 10 + tail.size() || footer.substr(10) != tail)
    return AtLine(lines, Quote("footer", footer));
  std::string_view date = footer.substr(0, 10);
  if (console.sessions || console.links) {
    // Two blanks and three pairs of digits, as in "  07/11/98". Only the shape is checked, so the
    // digits need not form a real date.
    bool shaped = date.substr(0, 2) == "  " && IsDigits(date.substr(2, 2)) && date[4] == '/' &&
                  IsDigits(date.substr(5, 2)) && date[7] == '/' && IsDigits(date.substr(8, 2));
    if (!shaped) return AtLine(lines, Quote("footer date", footer));
  } else if (date != std::string(10, ' ')) {
    return AtLine(lines, Quote("footer of a histogram-only report has a date", footer));
  }
  return "";
}

}  // namespace

// Resets the facts, checks the line ends, then runs the section checks in the order of the report.
// After a fault the facts hold only what was read up to there.
std::string CheckReport(std::string_view report, const ConsoleFacts& console, ReportFacts& facts) {
  facts = ReportFacts{};
  if (report.empty()) {
    return (console.histogram || console.sessions || console.links) ? "report is empty" : "";
  }
  // Must come before ReportLines, whose constructor steps from one "\r\n" to the next and counts
  // on a last one to end its loop.
  if (report.size() < 2 || report.substr(report.size() - 2) != "\r\n")
    return "report does not end with a line end";
  ReportLines lines(report);
  for (std::string_view line : lines.all()) {
    // The text was split at "\r\n", so either byte still inside a line stood alone in the report.
    if (line.find_first_of("\r\n") != std::string_view::npos)
      return Quote("stray line end in the report", line);
  }
  std::string fault;
  if (console.histogram && !(fault = CheckHistogram(lines, console, facts)).empty()) return fault;
  std::vector<SessionRow> rows;
  if (console.sessions) {
    if (!(fault = CheckSessions(lines, facts, rows)).empty()) return fault;
    if (facts.session_rows != console.session_count) return "console session count is not the rows'";
  }
  if (console.links) {
    // Without a sessions section the pointer is null rather than an empty list, which would claim
    // that there were no stations at all.
    if (!(fault = CheckLinks(lines, console.sessions ? &rows : nullptr, facts)).empty()) return fault;
    if (facts.link_rows != console.link_count) return "console link count is not the rows'";
  }
  if (console.histogram || console.sessions || console.links) {
    if (!(fault = CheckFooter(lines, console)).empty()) return fault;
  }
  // With no section switched on nothing has been taken yet, so any text in the report ends up here
  // as a fault.
  if (!lines.AtEnd()) return AtLine(lines, Quote("report goes on after its end", lines.Peek()));
  return "";
}

}  // namespace vornex::fuzz
