/*
 * Checks the links section by writing real report files and comparing their lines as UTF-8. Tests
 * build session records with Mail, In and Terminal, pass them to the fixture's Make or Rows, and
 * compare the text that comes back, while the returned link count is kept in the fixture. Debug
 * log tests must call StartDebugLog before Make, because the entries arise while the links are
 * built. The expected rows also pin down the 16-bit rate arithmetic, the blank fields and the
 * widening of rows with long values.
 */
#include "report/links.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/heap.h"
#include "report/cp437.h"
#include "report/report_test_support.h"
#include "trace/debug_log.h"

namespace vornex {
namespace {

// The clock fields are the same for each record and do not follow the duration. The section's
// times come from Duration: 10 seconds show as 0:00:10 although the record ends at 12:10.
SessionRecord Mail(uint8_t direction, NodeAddress address, uint8_t password, int32_t received, int32_t sent,
                   int32_t duration) {
  SessionRecord r;
  r.Direction = direction;
  r.PasswordStatus = password;
  r.Address = address;
  r.StartHour = 12;
  r.EndHour = 12;
  r.EndMinute = 10;
  r.BytesReceived = received;
  r.BytesSent = sent;
  r.Duration = duration;
  return r;
}

// The defaults describe a session without traffic or password outcome, which still creates a link
// and adds 10 seconds to the total time.
SessionRecord In(NodeAddress address, int32_t received = 0, int32_t duration = 10,
                 uint8_t password = NotReported) {
  return Mail(Incoming, address, password, received, 0, duration);
}

// A terminal call as the session builder leaves it.
SessionRecord Terminal(int32_t duration) {
  SessionRecord r = Mail(HumanCaller, UndefinedAddress, NotReported, 0, 0, duration);
  r.StartHour = 10;
  return r;
}

// Takes apart a link's debug entry: nine blanks, the heap figures a(b) c(d)
// with at least six digits each, eight blanks and the address.
bool ParseLinkEntry(const std::string& entry, long figures[4], std::string& address) {
  // A shorter entry fails here too, since the compared lengths differ. From then on pos moves only
  // over characters already matched, so it never passes the end of the entry.
  if (entry.compare(0, 9, "         ") != 0) return false;
  std::size_t pos = 9;
  const std::string after[4] = {"(", ") ", "(", ")        "};
  for (int k = 0; k < 4; ++k) {
    std::size_t digits = 0;
    while (pos + digits < entry.size() && std::isdigit(static_cast<unsigned char>(entry[pos + digits])))
      ++digits;
    // Six is a minimum: the loop above takes longer figures whole, and the separator check then
    // follows directly after the last digit.
    if (digits < 6) return false;
    figures[k] = std::stol(entry.substr(pos, digits));
    pos += digits;
    if (entry.compare(pos, after[k].size(), after[k]) != 0) return false;
    pos += after[k].size();
  }
  address = entry.substr(pos);
  // The address must be the rest of the entry, so an extra blank or trailing words make the parse
  // fail.
  return !address.empty() && address.find(' ') == std::string::npos;
}

// The two addresses differ only in the point and must give separate links. Point 0 is left out in
// the rows, as 1:2/3, but written in the debug log, as 1:2/3.0.
const NodeAddress k123{1, 2, 3, 0};
const NodeAddress k1234{1, 2, 3, 4};

class LinksTest : public ReportFolderTest {
 protected:
  void SetUp() override { ReportFolderTest::SetUp(); }
  void TearDown() override {
    // Called after each test, including those that never opened the log, and before the base class
    // cleans up.
    FinishDebugLog();
    ReportFolderTest::TearDown();
  }

  // The section's lines as UTF-8, read from the report once it is in place.
  std::vector<std::string> Make(const std::vector<SessionRecord>& records) {
    Day day(records);
    Report report;
    CreateReport(report, Folder(), "T-MAIL");
    // Each call replaces the count of the one before, so a test that calls Make repeatedly must
    // check it in between.
    count = MakeLinksStatistics(report, day.list);
    CloseReport(report);
    std::vector<std::string> lines = ReadLines(dir_ / "T-MAIL.VRX");
    return lines;
  }

  // The link rows and the totals row, without the borders between them.
  std::vector<std::string> Rows(const std::vector<SessionRecord>& records) {
    std::vector<std::string> lines = Make(records);
    // Seven lines stand before the link rows and four after them, so even a section without links
    // has 11. Anything shorter is returned whole, which keeps the iterators below in range and
    // lets the comparison show what was written.
    if (lines.size() < 11) return lines;
    std::vector<std::string> rows(lines.begin() + 7, lines.end() - 4);
    // The totals row is followed by the bottom border and an empty line. With two links there are
    // 13 lines and it is at index 10.
    rows.push_back(lines[lines.size() - 3]);
    return rows;
  }

  void StartDebugLog() {
    RunDate date;
    OpenDebugLog(Folder(), false, "05/03", date);
  }
  // The entries after the header and its empty line.
  std::vector<std::string> DebugEntries() {
    std::vector<std::string> lines = ReadLines(dir_ / "VORNEX.DBG");
    // Without this check, stepping over the two header lines would go past the end of a missing or
    // shorter log.
    if (lines.size() < 2) return {};
    return std::vector<std::string>(lines.begin() + 2, lines.end());
  }

  uint32_t count = 0;
};

TEST_F(LinksTest, FourSessionsTwoLinksWholeSection) {
  // The sessions of 1:2/3 run at 12288 / 415 = 29 and 6144 / 200 = 30, and together at 18432 / 615
  // = 29. The 25 seconds of 1:2/3.4 appear only in the total time, 615 + 25 = 640 seconds or
  // 0:10:40, and the terminal call's 1620 seconds nowhere.
  std::vector<std::string> lines = Make({Mail(Outgoing, k123, Protected, 10240, 2048, 415), Terminal(1620),
                                         Mail(Incoming, k1234, NotReported, 0, 0, 25),
                                         Mail(Incoming, k123, NotReported, 5120, 1024, 200)});
  const std::vector<std::string> expected = {
      "",
      "                          *** Links Statistics ***",
      "",
      "╔═══╤═════════════════╤═════════╤════════════════════╤════════════════════╗",
      "║Pwd│   Station       │ On-Line │    Bytes     Bytes │        CPS         ║",
      "║   │                 │ (total) │    rcvd      sent  │ Min. │ Max. │ Avg. ║",
      "╠═══╪═════════════════╪═════════╪════════════════════╪══════╪══════╪══════╣",
      "║ * │ 1:2/3           │ 0:10:15 │    15360      3072 │   29 │   30 │   29 ║",
      "║   │ 1:2/3.4         │ 0:00:00 │        0         0 │      │      │      ║",
      "╟───┴─────────────────┼─────────┼────────────────────┼──────┼──────┼──────╢",
      "║ Total .......     2 │ 0:10:40 │    15360      3072 │   29 │   30 │   29 ║",
      "╚═════════════════════╧═════════╧════════════════════╧══════╧══════╧══════╝",
      "",
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(count, 2);
}

TEST_F(LinksTest, NoMailSessionsGiveNoLinks) {
  // A day of terminal calls alone must look just like an empty one, even when a duration is
  // negative.
  const std::vector<std::vector<SessionRecord>> days = {{}, {Terminal(1620), Terminal(-300)}};
  for (const auto& records : days) {
    StartDebugLog();
    std::vector<std::string> lines = Make(records);
    ASSERT_EQ(lines.size(), 11u) << records.size();
    EXPECT_EQ(lines[6], "╠═══╪═════════════════╪═════════╪════════════════════╪══════╪══════╪══════╣");
    EXPECT_EQ(lines[7], "╟───┴─────────────────┼─────────┼────────────────────┼──────┼──────┼──────╢");
    EXPECT_EQ(lines[8], "║ Total .......     0 │ 0:00:00 │        0         0 │      │      │      ║");
    EXPECT_EQ(lines[9], "╚═════════════════════╧═════════╧════════════════════╧══════╧══════╧══════╝");
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(DebugEntries().empty());
  }
}

// Rows come out by zone, net, node and point, compared unsigned, and a row's
// whole content travels with its address.
TEST_F(LinksTest, SortsByAddress) {
  // Net 40000 would be negative as a signed 16-bit number and come before net 50. The undefined
  // address has 65535 in each part and therefore sorts last. The second session of 2:463/1 has no
  // traffic: it sets the password mark and adds 5 seconds to the total time, but the overall
  // average stays 28000 / 70 = 400.
  std::vector<std::string> rows = Rows({
      In({2, 463, 1, 0}, 1000),
      Mail(Incoming, {2, 50, 1, 0}, WrongPassword, 2000, 0, 10),
      In(UndefinedAddress, 3000),
      In(k1234, 4000),
      In({1, 2, 4, 0}, 7000),
      In(k123, 5000),
      In({2, 40000, 1, 0}, 6000),
      Mail(Outgoing, {2, 463, 1, 0}, Protected, 0, 0, 5),
  });
  const std::vector<std::string> expected = {
      "║   │ 1:2/3           │ 0:00:10 │     5000         0 │  500 │  500 │  500 ║",
      "║   │ 1:2/3.4         │ 0:00:10 │     4000         0 │  400 │  400 │  400 ║",
      "║   │ 1:2/4           │ 0:00:10 │     7000         0 │  700 │  700 │  700 ║",
      "║ ? │ 2:50/1          │ 0:00:10 │     2000         0 │  200 │  200 │  200 ║",
      "║ * │ 2:463/1         │ 0:00:10 │     1000         0 │  100 │  100 │  100 ║",
      "║   │ 2:40000/1       │ 0:00:10 │     6000         0 │  600 │  600 │  600 ║",
      "║   │ Undefined node  │ 0:00:10 │     3000         0 │  300 │  300 │  300 ║",
      "║ Total .......     7 │ 0:01:15 │    28000         0 │  100 │  700 │  400 ║",
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(count, 7);
}

// The last session of a link that reported a password outcome decides its mark.
TEST_F(LinksTest, PasswordMarkOfTheLastReportedOutcome) {
  struct Case {
    std::vector<uint8_t> statuses;
    const char* start;
  };
  // NotReported never clears an earlier mark, while a later reported outcome replaces it:
  // WrongPassword, Protected, NotReported ends as the mark for Protected.
  const Case cases[] = {
      {{Protected, NotReported}, "║ * │ "},
      {{Protected, WrongPassword}, "║ ? │ "},
      {{NotReported}, "║   │ "},
      {{NotReported, NotReported}, "║   │ "},
      {{NoPassword}, "║ ! │ "},
      {{WrongPassword, Protected, NotReported}, "║ * │ "},
      {{NotReported, NoPassword, NotReported}, "║ ! │ "},
  };
  for (const Case& c : cases) {
    std::vector<SessionRecord> records;
    for (uint8_t status : c.statuses) records.push_back(In(k123, 100, 10, status));
    std::vector<std::string> rows = Rows(records);
    // All sessions of a case share one address, so there is one link row and the totals row.
    ASSERT_EQ(rows.size(), 2u);
    // The length is taken in bytes, because the border glyphs need several bytes each in UTF-8.
    EXPECT_EQ(rows[0].substr(0, std::string(c.start).size()), c.start) << "after " << c.statuses.size();
  }
}

TEST_F(LinksTest, SessionRateIsTheLow16BitsOfTheQuotient) {
  struct Case {
    int32_t received, sent, duration;
    uint16_t rate;
  };
  // 131077 is 2 * 65536 + 5 and gives 5. A duration of zero or less gives 0 without dividing.
  // Division truncates toward zero, so -7 / 2 is -3, or 65533 as 16 bits. The sum 2147483647 + 1
  // wraps to the lowest 32-bit value, whose low 16 bits are 0.
  const Case cases[] = {
      {1000, 500, 10, 150}, {10, 0, 20, 0},        {65535, 0, 1, 65535}, {65536, 0, 1, 0},
      {65537, 0, 1, 1},     {131077, 0, 1, 5},     {100, 0, 0, 0},       {100, 0, -5, 0},
      {-10, 0, 10, 65535},  {2147483647, 1, 1, 0}, {-7, 0, 2, 65533},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SessionRate(Mail(Incoming, k123, NotReported, c.received, c.sent, c.duration)), c.rate)
        << c.received << "+" << c.sent << " in " << c.duration;
  }
}

struct RowsCase {
  const char* name;
  std::vector<SessionRecord> sessions;
  std::vector<std::string> rows;  // the link rows, then the totals row
};
// GoogleTest finds this overload by the namespace of RowsCase and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }

// Only the parameter interface is added, as LinksTest already brings the test base class;
// TestWithParam would bring in a second one.
class LinkRowsTest : public LinksTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(LinkRowsTest, WritesTheRows) {
  const RowsCase& c = GetParam();
  std::vector<std::string> rows = Rows(c.sessions);
  EXPECT_EQ(rows, c.rows);
}

// In the first case the rates are 1000 / 10 = 100 and 6000 / 20 = 300. The session of zero
// duration adds its 5 bytes but no rate, so the average is 7005 / 30 = 233, and the idle 300
// seconds count only in the total time of 330 seconds. A rate of 65535 equals the mark for no
// minimum, which leaves Min. blank while Max. shows it. The function at the end names the tests,
// so case names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Rates, LinkRowsTest,
    ::testing::Values(
        // Min. and Max. come from the non-zero session rates, the average from
        // the link's sums; the sessions without traffic count only in the total time.
        RowsCase{"SumsOfTheSessionsWithTraffic",
                 {In(k123, 1000, 10), In(k123, 0, 300), In(k123, 6000, 20),
                  Mail(Incoming, k123, Protected, 5, 0, 0)},
                 {"║ * │ 1:2/3           │ 0:00:30 │     7005         0 │  100 │  300 │  233 ║",
                  "║ Total .......     1 │ 0:05:30 │     7005         0 │  100 │  300 │  233 ║"}},
        RowsCase{"QuotientOf65536CountsAsZero",
                 {In(k123, 65536, 1)},
                 {"║   │ 1:2/3           │ 0:00:01 │    65536         0 │      │      │      ║",
                  "║ Total .......     1 │ 0:00:01 │    65536         0 │      │      │      ║"}},
        RowsCase{"QuotientOf65537CountsAsOne",
                 {In(k123, 65537, 1)},
                 {"║   │ 1:2/3           │ 0:00:01 │    65537         0 │    1 │    1 │    1 ║",
                  "║ Total .......     1 │ 0:00:01 │    65537         0 │    1 │    1 │    1 ║"}},
        RowsCase{"OnlyRate65535ShowsAsMaxWithBlankMin",
                 {In(k123, 65535, 1)},
                 {"║   │ 1:2/3           │ 0:00:01 │    65535         0 │      │ 65535 │ 65535 ║",
                  "║ Total .......     1 │ 0:00:01 │    65535         0 │      │ 65535 │ 65535 ║"}},
        RowsCase{"NegativeQuotientWrapsToAHighRate",
                 {Mail(Incoming, k123, NotReported, -100, 50, 10)},
                 {"║   │ 1:2/3           │ 0:00:10 │     -100        50 │ 65531 │ 65531 │ 65531 ║",
                  "║ Total .......     1 │ 0:00:10 │     -100        50 │ 65531 │ 65531 │ 65531 ║"}},
        RowsCase{"OverallMinAndMaxAcrossLinks",
                 {In(k123, 300, 10), In(k1234, 50, 10), In(k123, 100, 10), In(k1234, 9000, 10)},
                 {"║   │ 1:2/3           │ 0:00:20 │      400         0 │   10 │   30 │   20 ║",
                  "║   │ 1:2/3.4         │ 0:00:20 │     9050         0 │    5 │  900 │  452 ║",
                  "║ Total .......     2 │ 0:00:40 │     9450         0 │    5 │  900 │  236 ║"}},
        RowsCase{"LinkWithoutTrafficKeepsItsTimeOutOfItsRow",
                 {In(k123, 0, 100), Mail(Outgoing, k123, NoPassword, 0, 0, 0)},
                 {"║ ! │ 1:2/3           │ 0:00:00 │        0         0 │      │      │      ║",
                  "║ Total .......     1 │ 0:01:40 │        0         0 │      │      │      ║"}},
        RowsCase{"FourteenCharacterStation",
                 {In({1, 2345, 6789, 12}, 0)},
                 {"║   │ 1:2345/6789.12  │ 0:00:00 │        0         0 │      │      │      ║",
                  "║ Total .......     1 │ 0:00:10 │        0         0 │      │      │      ║"}},
        RowsCase{"FifteenCharacterStationWidensTheRow",
                 {In({1, 2345, 6789, 123}, 0)},
                 {"║   │ 1:2345/6789.123  │ 0:00:00 │        0         0 │      │      │      ║",
                  "║ Total .......     1 │ 0:00:10 │        0         0 │      │      │      ║"}},
        RowsCase{"NineDigitBytesWidenTheRow",
                 {In(k123, 123456789, 100000)},
                 {"║   │ 1:2/3           │27:46:40 │ 123456789         0 │ 1234 │ 1234 │ 1234 ║",
                  "║ Total .......     1 │27:46:40 │ 123456789         0 │ 1234 │ 1234 │ 1234 ║"}}),
    [](const ::testing::TestParamInfo<RowsCase>& param) { return std::string(param.param.name); });

// On-line seconds that wrap below zero (here to -2) give no average, as in
// the sessions list, not the quotient -1000 as a 16-bit rate.
TEST_F(LinksTest, AverageIsBlankWhenTheSecondsWrapBelowZero) {
  std::vector<std::string> rows = Rows({In(k123, 1000, INT32_MAX), In(k123, 1000, INT32_MAX)});
  ASSERT_EQ(rows.size(), 2u);
  // Min. and Max. are blank as well, since each session's rate is 1000 / 2147483647 = 0.
  const std::string rates = "│      │      │      ║";
  for (const std::string& row : rows) EXPECT_EQ(row.substr(row.size() - rates.size()), rates) << row;
}

TEST_F(LinksTest, LinkCountIsTheLinkRowsWritten) {
  std::vector<std::string> lines = Make({In(k123), Terminal(60), In(k1234), In(k123)});
  EXPECT_EQ(count, 2u);
  // The 11 fixed lines and one row for each of the two links; the repeated address and the
  // terminal call add none.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[lines.size() - 3].substr(0, std::string("║ Total .......     2 │").size()),
            "║ Total .......     2 │");
}

// One debug line per new link, in the order the addresses first occur, with
// the point always written and the heap figures around its allocation.
TEST_F(LinksTest, DebugLinePerNewLink) {
  StartDebugLog();
  // Six sessions give three entries: the terminal call has no link, and both the repeated k123 and
  // the equal address written out at the end find the link already there.
  Make({In(k123), Terminal(60), In({2, 5020, 1042, 7}), In(k123), In(UndefinedAddress), In({1, 2, 3, 0})});
  std::vector<std::string> entries = DebugEntries();
  // The log writes the undefined address in numbers, where the report's row says Undefined node.
  const char* const addresses[] = {"1:2/3.0", "2:5020/1042.7", "65535:65535/65535.65535"};
  ASSERT_EQ(entries.size(), 3u);
  // A negative value means that there is no earlier entry to compare with.
  long previous_after = -1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    long figures[4];
    std::string address;
    ASSERT_TRUE(ParseLinkEntry(entries[i], figures, address)) << entries[i];
    EXPECT_EQ(address, addresses[i]);
    long free_before = figures[0], largest_before = figures[1], free_after = figures[2],
         largest_after = figures[3];
    EXPECT_EQ(largest_before, free_before) << entries[i];
    EXPECT_EQ(largest_after, free_after) << entries[i];
    EXPECT_LT(free_after, free_before) << entries[i];
    if (previous_after >= 0) {
      // Nothing else may change the free heap between two new links, so each entry starts from the
      // figure at which the last one ended.
      EXPECT_EQ(free_before, previous_after) << entries[i];
    }
    previous_after = free_after;
  }
}

}  // namespace
}  // namespace vornex
