/*
 * Checks the usage histogram through the report file itself: Make builds a day from session
 * records, has the chart written, closes the report and reads its lines back. The tests then
 * compare whole lines, single columns or the panel's part as glyphs, along with the busy figures
 * returned. Two parameterized suites split the work, one for the bars, which follow the clock
 * times, and one for the panel, which follows the durations. The year calculation needs no file
 * and is tested directly.
 */
#include "report/histogram.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "report/cp437.h"
#include "report/report_test_support.h"

namespace vornex {
namespace {

// Clock times and duration are set independently and need not agree, which lets a case move the
// bars without the panel or the other way round. Hours are not checked, so 24 or 25 can stand for
// a time past midnight.
SessionRecord Session(uint8_t direction, int start_hour, int start_minute, int end_hour, int end_minute,
                      int32_t duration) {
  SessionRecord r;
  r.Direction = direction;
  r.PasswordStatus = NotReported;
  r.Address = direction == HumanCaller ? UndefinedAddress : NodeAddress{2, 5020, 1042, 0};
  r.StartHour = static_cast<uint8_t>(start_hour);
  r.StartMinute = static_cast<uint8_t>(start_minute);
  r.EndHour = static_cast<uint8_t>(end_hour);
  r.EndMinute = static_cast<uint8_t>(end_minute);
  r.Duration = duration;
  return r;
}

// The glyph is a string because these characters take several bytes in UTF-8; count is in glyphs,
// not bytes.
std::string Repeat(const std::string& glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

struct Histogram {
  std::vector<std::string> lines;  // code page 437, without their CR LF
  // Both figures start at values that no case expects, so one that Make failed to fill in would
  // show up as a mismatch.
  uint16_t busyPercent = 0xBEEF;
  int32_t busySeconds = 0x0BADBEEF;

  // Cells of column i (0 to 47) from the bottom up, as glyphs, without the
  // blanks above the top cell.
  std::string Column(int i) const {
    std::string cells;
    for (int k = 1; k <= 16; ++k)
      cells += lines[static_cast<std::size_t>(16 - k)][static_cast<std::size_t>(i + 6)];
    // In a blank column find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
    // string is erased. A blank below the top cell stays in and would fail the comparison.
    cells.erase(cells.find_last_not_of(' ') + 1);
    return Glyphs(cells);
  }
  // The panel's 18 characters of a line (1 to 18).
  std::string Panel(int line) const { return Glyphs(lines[static_cast<std::size_t>(line - 1)].substr(57)); }
};

class HistogramTest : public ReportFolderTest {
 protected:
  // Runs one day through the complete path, from records to the lines of the finished file. The
  // default date suits the tests that do not look at the label; its year is passed in directly, so
  // ReportedYear plays no part here.
  Histogram Make(const std::vector<SessionRecord>& records, const char* target_date = "05/03",
                 uint16_t year = 1996) {
    Day day(records);
    Report report;
    CreateReport(report, Folder(), "T-MAIL");
    Histogram h;
    BusyFigures busy = MakeUsageHistogram(report, day.list, target_date, year);
    h.busyPercent = busy.busyPercent;
    h.busySeconds = busy.busySeconds;
    // The report is closed before it is read back, so that the lines come from the finished file.
    CloseReport(report);
    h.lines = ReadLines(dir_ / "T-MAIL.VRX", true);
    EXPECT_EQ(h.lines.size(), 19u);
    // A failed EXPECT does not end the test, so the vector is brought to 19 entries: the 18 chart
    // lines and the blank one remain valid indices even when the file is short.
    h.lines.resize(19);
    return h;
  }
};

// One picture of the whole chart. 10:00 to 10:45 puts 30 minutes into slot 20 and 15 into slot 21,
// which makes 16 cells and (240 + 15) / 30 = 8 cells. The panel's 2700 seconds are 3.125 percent
// of a day, shown as 3% for the total and for incoming.
TEST_F(HistogramTest, OneIncomingSessionFromTenToTenFortyFive) {
  Histogram h = Make({Session(Incoming, 10, 0, 10, 45, 2700)});
  const char* const expected[18] = {
      "100%─┬                    ░                              ╔════════════════╗",
      "     │                    ░                              ║ ♦  05/03/96  ♦ ║",
      "     │                    ░                              ╟────────────────╢",
      "     │                    ░                              ║ Total  0:45:00 ║",
      "75% ─┼                    ░                              ║  Busy   3%     ║",
      "     │                    ░                              ╠════════════════╣",
      "     │                    ░                              ║ ░░ Incoming ░░ ║",
      "     │                    ░                              ║ Time   0:45:00 ║",
      "50% ─┼                    ░░                             ║  Busy   3%     ║",
      "     │                    ░░                             ╟────────────────╢",
      "     │                    ░░                             ║ ▓▓ Terminal ▓▓ ║",
      "     │                    ░░                             ║ Time   0:00:00 ║",
      "25% ─┼                    ░░                             ║  Busy   0%     ║",
      "     │                    ░░                             ╟────────────────╢",
      "     │                    ░░                             ║ ██ Outgoing ██ ║",
      "     │                    ░░                             ║ Time   0:00:00 ║",
      "   ──┼─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─  ║  Busy   0%     ║",
      "     0   2   4   6   8  10  12  14  16  18  20  22  24   ╚════════════════╝",
  };
  for (int i = 0; i < 18; ++i) {
    // The width is measured on the code page 437 bytes, one a character; after Glyphs the same
    // line is longer in bytes.
    EXPECT_EQ(h.lines[static_cast<std::size_t>(i)].size(), 75u) << "line " << i + 1;
    EXPECT_EQ(Glyphs(h.lines[static_cast<std::size_t>(i)]), expected[i]) << "line " << i + 1;
  }
  EXPECT_EQ(h.lines[18], "");
  EXPECT_EQ(h.busySeconds, 2700);
  EXPECT_EQ(h.busyPercent, 3);
}

// The bars: which columns a day's sessions fill, and with what. Columns not
// listed must be blank.
struct BarsCase {
  // Also becomes the last part of the test's name, so it must be unique within its suite and use
  // letters, digits and underscores only.
  const char* name;
  std::vector<SessionRecord> sessions;
  std::map<int, std::string> columns;  // bottom-up cells of the filled columns
};
// GoogleTest finds this overload by argument type and prints the case's name in messages in place
// of its raw bytes.
void PrintTo(const BarsCase& c, std::ostream* os) { *os << c.name; }

// Deriving from HistogramTest as well gives each parameterized case its Make and a report folder.
class HistogramBarsTest : public HistogramTest, public ::testing::WithParamInterface<BarsCase> {};

TEST_P(HistogramBarsTest, FillsExactlyTheseColumns) {
  const BarsCase& c = GetParam();
  Histogram h = Make(c.sessions);
  for (int i = 0; i < 48; ++i) {
    auto it = c.columns.find(i);
    EXPECT_EQ(h.Column(i), it == c.columns.end() ? "" : it->second) << "column " << i;
  }
}

const std::string kIn = "░", kTerm = "▓", kOut = "█";

// Heights are (16 * minutes + 15) / 30. In OneMinuteEachSideOfTheBoundary each slot gets 31 / 30 =
// 1 cell. SameDirectionAddsUp shows that minutes are summed before rounding: 20 minutes make 11
// cells, where two bars of 10 minutes would make 5 + 5. The stacking case lists its sessions in
// the reverse of the drawn order, so the order of the list cannot explain the result. In
// EndPastMidnightFillsOnlyTheLastSlots the 70 minutes after 24:00 have no slot and vanish.
INSTANTIATE_TEST_SUITE_P(
    Sessions, HistogramBarsTest,
    ::testing::Values(
        BarsCase{"EmptyDay", {}, {}},
        BarsCase{"HalfHourOnItsOwn", {Session(Incoming, 10, 30, 10, 40, 600)}, {{21, Repeat(kIn, 5)}}},
        BarsCase{"OneMinuteEachSideOfTheBoundary",
                 {Session(Incoming, 10, 29, 10, 31, 120)},
                 {{20, kIn}, {21, kIn}}},
        BarsCase{"SameMinuteAddsNoCell", {Session(Outgoing, 10, 5, 10, 5, 40)}, {}},
        BarsCase{"ThreeSlots",
                 {Session(Outgoing, 10, 15, 11, 20, 3900)},
                 {{20, Repeat(kOut, 8)}, {21, Repeat(kOut, 16)}, {22, Repeat(kOut, 11)}}},
        BarsCase{"OutgoingAtTheBottomThenIncomingThenTerminal",
                 {Session(HumanCaller, 8, 10, 8, 15, 300), Session(Incoming, 8, 5, 8, 10, 300),
                  Session(Outgoing, 8, 0, 8, 5, 300)},
                 {{16, Repeat(kOut, 3) + Repeat(kIn, 3) + Repeat(kTerm, 3)}}},
        // 1 + 1 + 15 cells: the top terminal cell is lost.
        BarsCase{"SlotCutAtSixteenCells",
                 {Session(Outgoing, 15, 0, 15, 1, 60), Session(Incoming, 15, 1, 15, 2, 60),
                  Session(HumanCaller, 15, 2, 15, 30, 1680)},
                 {{30, kOut + kIn + Repeat(kTerm, 14)}}},
        // Two full half hours in one slot: outgoing fills it, incoming is cut away.
        BarsCase{"OverlapCutsIncomingEntirely",
                 {Session(Incoming, 12, 0, 12, 30, 1800), Session(Outgoing, 12, 0, 12, 30, 1800)},
                 {{24, Repeat(kOut, 16)}}},
        BarsCase{"SameDirectionAddsUp",
                 {Session(Incoming, 12, 0, 12, 10, 600), Session(Incoming, 12, 15, 12, 25, 600)},
                 {{24, Repeat(kIn, 11)}}},
        BarsCase{"EndBeforeStartAddsNoCell", {Session(HumanCaller, 12, 0, 11, 0, -3600)}, {}},
        BarsCase{"EndPastMidnightFillsOnlyTheLastSlots",
                 {Session(Incoming, 23, 0, 25, 10, 600)},
                 {{46, Repeat(kIn, 16)}, {47, Repeat(kIn, 16)}}},
        BarsCase{"StartPastMidnightAddsNoCell", {Session(Incoming, 24, 10, 24, 20, 600)}, {}}),
    [](const ::testing::TestParamInfo<BarsCase>& param) { return std::string(param.param.name); });

// The bars end at 23:59, so the last slot holds 29 minutes and (464 + 15) / 30 = 15 cells. The
// panel still shows a full 24 hours, because it takes the 86400 seconds given and not the clock
// times.
TEST_F(HistogramTest, WholeDayOnLine) {
  Histogram h = Make({Session(Incoming, 0, 0, 23, 59, 86400)});
  for (int i = 0; i < 47; ++i) EXPECT_EQ(h.Column(i), Repeat(kIn, 16)) << "column " << i;
  EXPECT_EQ(h.Column(47), Repeat(kIn, 15));  // 29 minutes
  EXPECT_EQ(h.Panel(4), "║ Total 24:00:00 ║");
  EXPECT_EQ(h.Panel(5), "║  Busy   100%   ║");
  EXPECT_EQ(h.Panel(8), "║ Time  24:00:00 ║");
  EXPECT_EQ(h.Panel(9), "║  Busy   100%   ║");
  EXPECT_EQ(h.busySeconds, 86400);
  EXPECT_EQ(h.busyPercent, 100);
}

// The panel: times and percentages per direction, from the durations alone.
struct PanelCase {
  const char* name;
  std::vector<SessionRecord> sessions;
  const char* times[4];     // total, incoming, terminal, outgoing
  const char* percents[4];  // as written, "%" included
  int32_t busySeconds;
  uint16_t busyPercent;
};
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

class HistogramPanelTest : public HistogramTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(HistogramPanelTest, ShowsTimesAndPercentages) {
  const PanelCase& c = GetParam();
  Histogram h = Make(c.sessions);
  const char* const labels[4] = {"║ Total ", "║ Time  ", "║ Time  ", "║ Time  "};
  for (int k = 0; k < 4; ++k) {
    std::string percent = c.percents[k];
    // The percentage field is seven places wide up to the border. Padding with blanks also checks
    // that nothing is left over behind the percent sign.
    percent.resize(7, ' ');
    EXPECT_EQ(h.Panel(4 + 4 * k), std::string(labels[k]) + c.times[k] + " ║") << "time " << k;
    EXPECT_EQ(h.Panel(5 + 4 * k), "║  Busy   " + percent + "║") << "percentage " << k;
  }
  EXPECT_EQ(h.busySeconds, c.busySeconds);
  EXPECT_EQ(h.busyPercent, c.busyPercent);
}

// Sessions within one minute, so that only the panel changes.
SessionRecord Lasting(uint8_t direction, int32_t seconds) { return Session(direction, 9, 0, 9, 0, seconds); }

// Shares are rounded one by one, each from its own seconds. In PerDirection incoming is 432 + 3723
// = 4155 seconds, or 4.8 percent, shown as 5%, and the total of 5882 seconds is 6.8 percent, shown
// as 7%. Negative shares appear as their low 16 bits: -34200 seconds are -39.6 percent, rounded to
// -40, and 65536 - 40 = 65496. LargestDuration gives 2485513 percent, of which 2485513 - 37 *
// 65536 = 60681 remains.
INSTANTIATE_TEST_SUITE_P(
    Durations, HistogramPanelTest,
    ::testing::Values(
        PanelCase{
            "EmptyDay", {}, {" 0:00:00", " 0:00:00", " 0:00:00", " 0:00:00"}, {"0%", "0%", "0%", "0%"}, 0, 0},
        PanelCase{"PerDirection",
                  {Lasting(Incoming, 432), Lasting(HumanCaller, 431), Lasting(Outgoing, 1296),
                   Lasting(Incoming, 3723)},
                  {" 1:38:02", " 1:09:15", " 0:07:11", " 0:21:36"},
                  {"7%", "5%", "0%", "2%"},
                  5882,
                  7},
        PanelCase{"HalfAPercentRoundsUp",
                  {Lasting(Outgoing, 432)},
                  {" 0:07:12", " 0:00:00", " 0:00:00", " 0:07:12"},
                  {"1%", "0%", "0%", "1%"},
                  432,
                  1},
        PanelCase{"JustBelowHalfRoundsDown",
                  {Lasting(Outgoing, 431)},
                  {" 0:07:11", " 0:00:00", " 0:00:00", " 0:07:11"},
                  {"0%", "0%", "0%", "0%"},
                  431,
                  0},
        PanelCase{"OneAndAHalfRoundsUp",
                  {Lasting(Incoming, 1295), Lasting(HumanCaller, 1296)},
                  {" 0:43:11", " 0:21:35", " 0:21:36", " 0:00:00"},
                  {"3%", "1%", "2%", "0%"},
                  2591,
                  3},
        PanelCase{"SameMinuteStillCounts",
                  {Session(Incoming, 10, 5, 10, 5, 40)},
                  {" 0:00:40", " 0:00:40", " 0:00:00", " 0:00:00"},
                  {"0%", "0%", "0%", "0%"},
                  40,
                  0},
        PanelCase{"EndBeforeStartStillCounts",
                  {Session(Outgoing, 12, 0, 11, 0, 864)},
                  {" 0:14:24", " 0:00:00", " 0:00:00", " 0:14:24"},
                  {"1%", "0%", "0%", "1%"},
                  864,
                  1},
        // A terminal call whose start was on an earlier day.
        PanelCase{"NegativeBelowHalfIsZero",
                  {Lasting(HumanCaller, -431)},
                  {"-0:07:11", " 0:00:00", "-0:07:11", " 0:00:00"},
                  {"0%", "0%", "0%", "0%"},
                  -431,
                  0},
        PanelCase{"NegativeHalfRoundsAwayFromZero",
                  {Lasting(HumanCaller, -432)},
                  {"-0:07:12", " 0:00:00", "-0:07:12", " 0:00:00"},
                  {"65535%", "0%", "65535%", "0%"},
                  -432,
                  65535},
        PanelCase{"NegativeTotalOffsetsPositive",
                  {Lasting(Incoming, 1800), Lasting(HumanCaller, -36000)},
                  {"-9:30:00", " 0:30:00", "-10:00:0", " 0:00:00"},
                  {"65496%", "2%", "65494%", "0%"},
                  -34200,
                  65496},
        // Only the first 8 characters of a time fit; the percentage keeps its low 16 bits.
        PanelCase{"HundredHours",
                  {Lasting(Outgoing, 360000)},
                  {"100:00:0", " 0:00:00", " 0:00:00", "100:00:0"},
                  {"417%", "0%", "0%", "417%"},
                  360000,
                  417},
        PanelCase{"LargestDuration",
                  {Lasting(Incoming, 2147483647)},
                  {"596523:1", "596523:1", " 0:00:00", " 0:00:00"},
                  {"60681%", "60681%", "0%", "0%"},
                  2147483647,
                  60681}),
    [](const ::testing::TestParamInfo<PanelCase>& param) { return std::string(param.param.name); });

// The label takes the target day as given, even 00/12, and adds the year's last two digits padded
// with a zero: 2005 gives 05. With 255/03 and 2026 the text 255/03/26 has nine characters and
// loses the last one.
TEST_F(HistogramTest, DateFieldIsTheTargetDayAndTheYearGiven) {
  struct Case {
    const char* target;
    uint16_t year;
    const char* panel;
  };
  const Case cases[] = {
      {"07/03", 2005, "║ ♦  07/03/05  ♦ ║"},
      {"07/03", 1999, "║ ♦  07/03/99  ♦ ║"},
      {"31/12", 2000, "║ ♦  31/12/00  ♦ ║"},
      {"00/12", 1995, "║ ♦  00/12/95  ♦ ║"},
      // A target day of six characters keeps the label to its eight places.
      {"255/03", 2026, "║ ♦  255/03/2  ♦ ║"},
  };
  for (const Case& c : cases) {
    Histogram h = Make({}, c.target, c.year);
    EXPECT_EQ(h.Panel(2), c.panel) << c.target << " " << c.year;
    // The raw byte is checked as well: the diamond is control byte 4 of the code page and must
    // reach the file as that single byte.
    EXPECT_EQ(h.lines[1][59], '\x04');
  }
}

TEST(ReportedYearTest, TheYearOfTheDayReported) {
  struct Case {
    const char* target;
    uint16_t year, month, day;
    uint16_t reported;
  };
  // The target is compared with the run's month first and then its day. On 5 January 2027, 22/12
  // lies later in the year and gives 2026; on 23 December 2026, 14/03 lies earlier and stays in
  // 2026. The length of the month is not looked at: 31/02 counts as later than 28 February, so
  // 2005 becomes 2004. Days and months out of range, and texts that are not five characters long,
  // return the run's year.
  const Case cases[] = {
      {"05/03", 2005, 1, 1, 2004},    // -T05/03 on 1 January 2005
      {"31/12", 1996, 1, 1, 1995},    // -1 -D+ on 1 January 1996 (the clock read again)
      {"31/12", 1995, 12, 31, 1995},  // -1 on 1 January 1996 (the date stepped back)
      {"22/12", 2027, 1, 5, 2026},   {"14/03", 2026, 12, 23, 2026},
      {"23/12", 2026, 12, 23, 2026},  // the day of the run itself
      {"24/12", 2026, 12, 23, 2025}, {"22/12", 2026, 12, 23, 2026},
      {"01/01", 2000, 1, 1, 2000},   {"31/02", 2005, 2, 28, 2004},  // day 1-31 and month 1-12 are enough
      {"00/12", 1999, 3, 6, 1999},                                  // no such day: the year of the run
      {"32/01", 1999, 1, 1, 1999},   {"05/13", 1999, 1, 1, 1999},
      {"05/00", 1999, 1, 1, 1999},   {"255/03", 1999, 1, 1, 1999},
      {"5/3", 1999, 1, 1, 1999},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReportedYear(c.target, c.year, c.month, c.day), c.reported)
        << c.target << " on " << c.year << "-" << c.month << "-" << c.day;
  }
}

}  // namespace
}  // namespace vornex
