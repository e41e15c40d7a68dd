/*
 * Runs MakeSessionsList over sessions built in memory and compares the section with the exact text
 * expected. Mail and Terminal build the records; Make writes a report from them, closes it and
 * reads it back, leaving the returned row count in the fixture. Rows and TotalsRow cut their part
 * out of those lines by position, so they depend on the fixed number of lines around the session
 * rows. Two parameterised suites then check single rows and totals rows.
 */
#include "report/sessions_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/cp437.h"
#include "report/report_test_support.h"

namespace vornex {
namespace {

// The times are cut from "HH:MM" text by positions counted from 1, so "12:10" gives 12 from
// position 1 and 10 from position 4. The duration is passed apart and not worked out from the
// times, so a case may pair 23:59-00:01 with 10 seconds.
SessionRecord Mail(uint8_t direction, NodeAddress address, uint8_t password, int32_t received, int32_t sent,
                   int32_t duration, const char* start = "12:00", const char* end = "12:10") {
  SessionRecord r;
  r.Direction = direction;
  r.PasswordStatus = password;
  r.Address = address;
  r.StartHour = static_cast<uint8_t>(TextToNumber(Copy(start, 1, 2)));
  r.StartMinute = static_cast<uint8_t>(TextToNumber(Copy(start, 4, 2)));
  r.EndHour = static_cast<uint8_t>(TextToNumber(Copy(end, 1, 2)));
  r.EndMinute = static_cast<uint8_t>(TextToNumber(Copy(end, 4, 2)));
  r.BytesReceived = received;
  r.BytesSent = sent;
  r.Duration = duration;
  return r;
}

// A terminal call as the session builder leaves it.
SessionRecord Terminal(int32_t duration, const char* start = "10:15", const char* end = "10:42") {
  // HumanCaller is what makes the row a terminal call; the same undefined address with Incoming or
  // Outgoing is expected as "Undefined node".
  return Mail(HumanCaller, UndefinedAddress, NotReported, 0, 0, duration, start, end);
}

// A last part of 0 is not printed: this one shows as 1:2/3, the next as 1:2/3.4.
const NodeAddress k123{1, 2, 3, 0};
const NodeAddress k1234{1, 2, 3, 4};

class SessionsListTest : public ReportFolderTest {
 protected:
  // The section's lines as UTF-8, without their CR LF, read from the report
  // once it is in place.
  std::vector<std::string> Make(const std::vector<SessionRecord>& records) {
    // The list's nodes live inside day, so it has to stay in scope until MakeSessionsList has
    // walked them.
    Day day(records);
    Report report;
    CreateReport(report, Folder(), "T-MAIL");
    count = MakeSessionsList(report, day.list);
    // The report takes its name only on closing, so the file must be closed before it is read
    // back. A second Make in the same test replaces the first report.
    CloseReport(report);
    std::vector<std::string> lines = ReadLines(dir_ / "T-MAIL.VRX");
    return lines;
  }

  // Only the session rows: between the heading border and the line above the totals.
  std::vector<std::string> Rows(const std::vector<SessionRecord>& records) {
    std::vector<std::string> lines = Make(records);
    // The section has 11 lines besides its rows: seven before them (blank, title, blank, top
    // border, two headings, border) and four after (separator, totals, bottom border, blank). With
    // fewer than 12 lines there is no row to cut out, and the two iterators could cross, so the
    // lines are returned whole.
    if (lines.size() < 12) return lines;
    return std::vector<std::string>(lines.begin() + 7, lines.end() - 4);
  }

  std::string TotalsRow(const std::vector<SessionRecord>& records) {
    std::vector<std::string> lines = Make(records);
    // The totals row is third from the end, before the bottom border and the closing blank line; a
    // shorter section gives an empty string instead of an index below zero.
    return lines.size() < 3 ? "" : lines[lines.size() - 3];
  }

  // Set by each Make, and so by Rows and TotalsRow too; it holds the result of the latest one.
  uint32_t count = 0;
};

// Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 only continuation bytes
// have. A border such as ║ takes three bytes but counts once.
std::size_t Characters(const std::string& utf8) {
  std::size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The first row's rate is (10240 + 2048) / 415 = 29.6, cut to 29. The total time is 415 + 1620 +
// 25 = 2060 seconds, 0:34:20, yet the average is still 29, because the terminal call and the
// session without bytes add no seconds to the divisor. The totals row alone ends in a blank after
// its border.
TEST_F(SessionsListTest, ThreeSessionsWholeSection) {
  std::vector<std::string> lines =
      Make({Mail(Outgoing, k123, Protected, 10240, 2048, 415, "00:05", "00:12"), Terminal(1620),
            Mail(Incoming, k1234, NotReported, 0, 0, 25, "23:01", "23:02")});
  const std::vector<std::string> expected = {
      "",
      "                        *** Sessions Statistics ***",
      "",
      "╔═════════════╤═════════════════════╤═════════╤════════════════════╤══════╗",
      "║   Session   │Dir  Station      Pwd│ On-Line │    Bytes     Bytes │ CPS  ║",
      "║ start  stop │                     │         │    rcvd      sent  │      ║",
      "╠═════════════╪═════════════════════╪═════════╪════════════════════╪══════╣",
      "║ 00:05-00:12 │ o 1:2/3           * │ 0:06:55 │    10240      2048 │   29 ║",
      "║ 10:15-10:42 │   Human caller      │ 0:27:00 │                    │      ║",
      "║ 23:01-23:02 │ i 1:2/3.4           │ 0:00:25 │        0         0 │      ║",
      "╟─────────────┴─────────────────────┼─────────┼────────────────────┼──────╢",
      "║ Total .......     3               │ 0:34:20 │    10240      2048 │   29 ║ ",
      "╚═══════════════════════════════════╧═════════╧════════════════════╧══════╝",
      "",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(count, 3);
}

// With no rows, the separator at index 7 directly follows the heading border at index 6, and the
// totals show zeros with a blank rate.
TEST_F(SessionsListTest, EmptyListHasTheSeparatorRightAfterTheHeadings) {
  std::vector<std::string> lines = Make({});
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[6], "╠═════════════╪═════════════════════╪═════════╪════════════════════╪══════╣");
  EXPECT_EQ(lines[7], "╟─────────────┴─────────────────────┼─────────┼────────────────────┼──────╢");
  EXPECT_EQ(lines[8], "║ Total .......     0               │ 0:00:00 │        0         0 │      ║ ");
  EXPECT_EQ(lines[9], "╚═══════════════════════════════════╧═════════╧════════════════════╧══════╝");
  EXPECT_EQ(lines[10], "");
  EXPECT_EQ(count, 0);
}

struct RowCase {
  const char* name;
  SessionRecord record;
  const char* row;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RowCase; without it a failing case would be printed as raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface is added to the fixture, not TestWithParam, because SessionsListTest already
// derives from ::testing::Test and a second such base would make the class ambiguous.
class SessionRowTest : public SessionsListTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(SessionRowTest, WritesTheRow) {
  const RowCase& c = GetParam();
  std::vector<std::string> rows = Rows({c.record});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], c.row);
}

// Rates are whole quotients of both byte counts over the seconds: 985 / 19 gives 51 and 123456790
// / 100000 gives 1234. A quotient of zero or less is blank, as with 10 / 11 and -50 / 10, while
// -990 / -10 shows 99. A value too long for its field pushes the rest of the row to the right and
// is never cut: a station of 15 characters still fits, one of 16 moves the password mark by a
// column.
INSTANTIATE_TEST_SUITE_P(
    Rows, SessionRowTest,
    ::testing::Values(
        RowCase{"NoPasswordMark",
                Mail(Incoming, {2, 5020, 1042, 0}, NoPassword, 735, 250, 19, "09:54", "09:55"),
                "║ 09:54-09:55 │ i 2:5020/1042     ! │ 0:00:19 │      735       250 │   51 ║"},
        RowCase{"WrongPasswordMark",
                Mail(Outgoing, {2, 463, 68, 0}, WrongPassword, 0, 1000, 10, "23:59", "00:01"),
                "║ 23:59-00:01 │ o 2:463/68        ? │ 0:00:10 │        0      1000 │  100 ║"},
        RowCase{"RateOfTenThousandWidensTheRow", Mail(Outgoing, k123, Protected, 1000000, 0, 100),
                "║ 12:00-12:10 │ o 1:2/3           * │ 0:01:40 │  1000000         0 │ 10000 ║"},
        RowCase{"NineDigitByteCountWidensTheRow", Mail(Incoming, k123, NotReported, 123456789, 1, 100000),
                "║ 12:00-12:10 │ i 1:2/3             │27:46:40 │ 123456789         1 │ 1234 ║"},
        RowCase{"FifteenCharacterStation", Mail(Incoming, {1, 23456, 12345, 6}, Protected, 0, 0, 0),
                "║ 12:00-12:10 │ i 1:23456/12345.6 * │ 0:00:00 │        0         0 │      ║"},
        RowCase{"SixteenCharacterStationWidensTheRow",
                Mail(Incoming, {1, 23456, 12345, 67}, Protected, 0, 0, 0),
                "║ 12:00-12:10 │ i 1:23456/12345.67 * │ 0:00:00 │        0         0 │      ║"},
        RowCase{"UndefinedNodeIncoming",
                Mail(Incoming, UndefinedAddress, NotReported, 0, 0, 2100, "00:00", "00:35"),
                "║ 00:00-00:35 │ i Undefined node    │ 0:35:00 │        0         0 │      ║"},
        RowCase{"UndefinedNodeOutgoing", Mail(Outgoing, UndefinedAddress, Protected, 0, 0, 60),
                "║ 12:00-12:10 │ o Undefined node  * │ 0:01:00 │        0         0 │      ║"},
        RowCase{"TrafficWithoutDurationHasNoRate", Mail(Incoming, k123, Protected, 735, 250, 0),
                "║ 12:00-12:10 │ i 1:2/3           * │ 0:00:00 │      735       250 │      ║"},
        RowCase{"FewerBytesThanSecondsHasNoRate", Mail(Incoming, k123, Protected, 10, 0, 11),
                "║ 12:00-12:10 │ i 1:2/3           * │ 0:00:11 │       10         0 │      ║"},
        RowCase{"NegativeQuotientHasNoRate", Mail(Incoming, k123, Protected, -100, 50, 10),
                "║ 12:00-12:10 │ i 1:2/3           * │ 0:00:10 │     -100        50 │      ║"},
        RowCase{"LargestAddress", Mail(Incoming, {65535, 65535, 65535, 65534}, NotReported, 0, 0, 0),
                "║ 12:00-12:10 │ i 65535:65535/65535.65534   │ 0:00:00 │        0         0 │      ║"},
        RowCase{"NegativeDurationStillDivides", Mail(Incoming, k123, Protected, -1000, 10, -10),
                "║ 12:00-12:10 │ i 1:2/3           * │-0:00:10 │    -1000        10 │   99 ║"},
        RowCase{"TerminalCallWithNegativeDuration", Terminal(-300, "00:00", "23:55"),
                "║ 00:00-23:55 │   Human caller      │-0:05:00 │                    │      ║"}),
    [](const ::testing::TestParamInfo<RowCase>& param) { return std::string(param.param.name); });

struct TotalsCase {
  const char* name;
  std::vector<SessionRecord> records;
  const char* totals;
};
// Needed beside the one for RowCase, since the overload is chosen by the parameter's own type.
void PrintTo(const TotalsCase& c, std::ostream* os) { *os << c.name; }

class SessionTotalsTest : public SessionsListTest, public ::testing::WithParamInterface<TotalsCase> {};

TEST_P(SessionTotalsTest, WritesTheTotalsRow) {
  const TotalsCase& c = GetParam();
  std::string totals = TotalsRow(c.records);
  EXPECT_EQ(totals, c.totals);
  // The table is 75 characters wide, and the trailing blank makes 76; bytes would not do here, as
  // each border takes three.
  EXPECT_EQ(Characters(totals), 76u);
  // Guards the next line, where size() - 5 would wrap round for a shorter string. The five bytes
  // are a blank, the three of ║ and a blank.
  ASSERT_GE(totals.size(), 5u);
  EXPECT_EQ(totals.substr(totals.size() - 5), " ║ ");
}

// In the first case the bytes are 10875 + 2348 = 13223 and the seconds with traffic 0 + 415 + 10 =
// 425, so the average is 31; the time column still adds up all five rows to 2070 seconds, 0:34:30.
// In BytesEitherWayAreTraffic, 1500 / 20 gives 75.
INSTANTIATE_TEST_SUITE_P(
    Totals, SessionTotalsTest,
    ::testing::Values(
        // The average divides by the seconds of the rows with traffic only; the
        // traffic without duration adds its bytes but no seconds.
        TotalsCase{
            "AverageOverRowsWithTraffic",
            {Mail(Incoming, k123, Protected, 735, 250, 0), Mail(Incoming, k1234, NotReported, 0, 0, 25),
             Mail(Outgoing, k123, Protected, 10240, 2048, 415),
             Mail(Incoming, k123, NotReported, -100, 50, 10), Terminal(1620)},
            "║ Total .......     5               │ 0:34:30 │    10875      2348 │   31 ║ "},
        TotalsCase{"TrafficWithoutSecondsHasNoAverage",
                   {Mail(Incoming, k123, Protected, 100, 0, 0)},
                   "║ Total .......     1               │ 0:00:00 │      100         0 │      ║ "},
        TotalsCase{"NegativeAverageIsBlank",
                   {Mail(Incoming, k123, Protected, -1000, 10, 10)},
                   "║ Total .......     1               │ 0:00:10 │    -1000        10 │      ║ "},
        TotalsCase{
            "BytesEitherWayAreTraffic",
            {Mail(Incoming, k123, Protected, 1000, 0, 10), Mail(Outgoing, k1234, Protected, 0, 500, 10)},
            "║ Total .......     2               │ 0:00:20 │     1000       500 │   75 ║ "},
        // Not from a log: traffic over a negative time. The row divides, the
        // totals do not.
        TotalsCase{"NegativeTrafficSecondsHasNoAverage",
                   {Mail(Incoming, k123, Protected, -1000, 10, -10)},
                   "║ Total .......     1               │-0:00:10 │    -1000        10 │      ║ "},
        TotalsCase{"OnlyTerminalCalls",
                   {Terminal(1620), Terminal(-300)},
                   "║ Total .......     2               │ 0:22:00 │        0         0 │      ║ "}),
    [](const ::testing::TestParamInfo<TotalsCase>& param) { return std::string(param.param.name); });

// The count returned, the number of lines and the figure in the totals row must agree. The figure
// is right-aligned in five places, so 13 is expected as three blanks and two digits.
TEST_F(SessionsListTest, SessionCountIsTheRowsWritten) {
  struct Case {
    std::size_t rows;
    const char* shown;
  };
  const Case cases[] = {{0, "    0"}, {2, "    2"}, {13, "   13"}};
  for (const Case& c : cases) {
    std::vector<std::string> lines =
        Make(std::vector<SessionRecord>(c.rows, Mail(Incoming, k123, Protected, 0, 0, 1)));
    EXPECT_EQ(count, c.rows);
    ASSERT_EQ(lines.size(), 11u + c.rows);
    std::string shown = std::string("║ Total ....... ") + c.shown + " ";
    EXPECT_EQ(lines[lines.size() - 3].substr(0, shown.size()), shown) << c.rows;
  }
}

}  // namespace
}  // namespace vornex
