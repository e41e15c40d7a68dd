/*
 * Runs PassOtherDays over logs built in memory and checks where the pass stops and what it has
 * carried along by then. Scan sets up a pass for target day 14/03, hands it a starting place and
 * collects the reported progress counts; the tests compare the resulting Pass with hand-written
 * tables. Paths supplies the scan implementations to try, so the same expectations hold for each
 * of them. The place is both input and output: position, line count, terminal-call flag and years
 * go in, and their values at the stop come back.
 */
#include "log/day_scan.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "log/line_year.h"

namespace vornex {
namespace {

// The date must be five characters: with the ten of " 10:15:00 " it makes the 15-character stamp,
// so the message starts at the 16th.
std::string Lines(int n, const char* date, const char* message) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(date) + " 10:15:00 " + message + "\r\n";
  return s;
}

// Enough lines of another day after a case that the scan has its window.
const std::string kTail = Lines(40, "02/01", "Tail of the log");

struct Pass {
  ScanStop stop;
  ScanPlace place;
  std::vector<int32_t> shown;
};

// The context must be the vector whose address was put in the ProgressSink next to this function.
void Collect(void* context, int32_t count) { static_cast<std::vector<int32_t>*>(context)->push_back(count); }

Pass Scan(ScanPath path, const std::string& log, ScanPlace from) {
  // The stop value here is only a placeholder until PassOtherDays returns; the place starts as the
  // caller's and is updated during the pass.
  Pass pass{ScanStop::kNearEnd, from, {}};
  DayScan scan;
  scan.path = path;
  AddTargetDay(scan, "14/03");
  // The sink points into the local pass, which outlives the scan that uses it.
  scan.progress = ProgressSink{Collect, &pass.shown};
  pass.stop = PassOtherDays(scan, log.data(), log.size(), pass.place);
  return pass;
}

std::vector<ScanPath> Paths() {
  std::vector<ScanPath> paths;
  // Paths that are not available are left out, so the tests never ask for one of them.
  for (ScanPath p : {ScanPath::kPortable, ScanPath::kSse2, ScanPath::kAvx2}) {
    if (ScanPathAvailable(p)) paths.push_back(p);
  }
  return paths;
}

TEST(DayScanTest, StopsBeforeTheLinesTheReaderReads) {
  // clang-format off
  const struct Case {
    const char* name;
    std::string before;  // passed over
    std::string stop_line;
    // Counting need not start at 0: from 20, the five near-miss lines reach 25, which is shown.
    int32_t first_count;
    // A password text outranks "Human caller." in the same message, so that line leaves the flag
    // false.
    bool flag_after;
    // Multiples of 25 reached in the pass. In the wrapping case the 5th line gives INT32_MIN and
    // the 28th INT32_MIN + 23, which is -2147483625 and divides by 25.
    std::vector<int32_t> shown;
  } kCases[] = {
      {"a line of the day", Lines(30, "01/01", "Other day"), "14/03 10:15:00 The day\r\n", 0, false, {25}},
      {"the day on the first line", "", "14/03 10:15:00 The day\r\n", 7, false, {}},
      // Same second and fifth characters as the day, but another day.
      {"a near miss goes by", Lines(3, "24/03", "Near") + Lines(2, "14/08", "Near"),
       "14/03 10:15:00 The day\r\n", 20, false, {25}},
      {"a code 26 ends the log", Lines(5, "01/01", "Other day"), "01/01 10:15\x1a rest", 0, false, {}},
      {"a terminal call begins", Lines(4, "01/01", "x") + "01/01 10:15:00 Human caller.\r\n",
       "14/03 10:15:00 The day\r\n", 0, true, {}},
      {"and ends", "01/01 10:15:00 Human caller.\r\n" + Lines(2, "01/01", "Returned to T-Mail"),
       "14/03 10:15:00 The day\r\n", 0, false, {}},
      {"a password line does not begin one", "01/01 10:15:00 Password error. Human caller.\r\n",
       "14/03 10:15:00 The day\r\n", 0, false, {}},
      // The 25th line is short: no message, so nothing is shown for it.
      {"no count after a line without a message", Lines(24, "01/01", "x") + "01/01 10:15\r\n" +
       Lines(25, "01/01", "x"), "14/03 10:15:00 The day\r\n", 0, false, {50}},
      {"the count wraps", Lines(30, "01/01", "x"), "14/03 10:15:00 The day\r\n", INT32_MAX - 4,
       false, {INT32_MIN + 23}},
  };
  // clang-format on
  for (ScanPath path : Paths()) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + ", path " + std::to_string(static_cast<int>(path)));
      const std::string log = c.before + c.stop_line + kTail;
      const Pass pass = Scan(path, log, ScanPlace{0, c.first_count, false, {}});
      EXPECT_EQ(pass.stop, ScanStop::kForReader);
      // The stopping line itself must stay unread, also when a code 26 in its middle is the reason
      // to stop.
      EXPECT_EQ(pass.place.at, c.before.size());
      const auto lines = static_cast<int32_t>(std::count(c.before.begin(), c.before.end(), '\n'));
      // Added as unsigned because the wrapping case would overflow a signed sum, which is
      // undefined.
      EXPECT_EQ(pass.place.line_count,
                static_cast<int32_t>(static_cast<uint32_t>(c.first_count) + static_cast<uint32_t>(lines)));
      EXPECT_EQ(pass.place.human_caller_active, c.flag_after);
      EXPECT_EQ(pass.shown, c.shown);
    }
  }
}

// The year of the dated lines passed over is carried out of the pass, from
// the year carried in; the lines of the target day stop it also right after
// one of them, when its date is the last dated line's.
TEST(DayScanTest, CarriesTheYearsOfTheLinesPassedOver) {
  const LineYears none;
  const LineYears after_the_day{true, 4, 2 * 31 + 13};  // 14/03 of year 4
  // clang-format off
  const struct Case {
    const char* name;
    std::string before;
    // Starting from 14/03 (place 75), 30/07 (215) keeps year 4 and so does 24/12 (364); 02/01 (1)
    // is 363 back, more than 186, so the year becomes 5.
    LineYears from;
    // Day 00, letters for digits and a line without a message all leave the years untouched, with
    // seen still false.
    LineYears after;
  } kCases[] = {
      {"New Year", Lines(2, "30/07", "a") + Lines(3, "24/12", "b") + Lines(2, "02/01", "c"), none, {true, 1, 1}},
      {"from the year carried in", Lines(1, "30/07", "a") + Lines(2, "24/12", "b") + Lines(2, "02/01", "c"),
       after_the_day, {true, 5, 1}},
      {"back across New Year", Lines(2, "02/01", "a") + Lines(1, "31/12", "b"), none, {true, -1, 11 * 31 + 30}},
      {"undated and short lines", Lines(2, "00/01", "a") + "24/12 10:15\r\n" + Lines(2, "ab/cd", "b"), none, none},
      {"nothing before the day's line", "", after_the_day, after_the_day},
  };
  // clang-format on
  for (ScanPath path : Paths()) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + ", path " + std::to_string(static_cast<int>(path)));
      const std::string log = c.before + "14/03 10:15:00 The day\r\n" + kTail;
      const Pass pass = Scan(path, log, ScanPlace{0, 0, false, c.from});
      EXPECT_EQ(pass.stop, ScanStop::kForReader);
      EXPECT_EQ(pass.place.at, c.before.size());
      EXPECT_EQ(pass.place.years.seen, c.after.seen);
      EXPECT_EQ(pass.place.years.year, c.after.year);
      EXPECT_EQ(pass.place.years.place, c.after.place);
    }
  }
}

TEST(DayScanTest, LeavesTheLastWindowAtALineStart) {
  const std::string log = "01/01 10:15:00 Human caller.\r\n" + Lines(100, "01/01", "Other day");
  for (ScanPath path : Paths()) {
    SCOPED_TRACE(static_cast<int>(path));
    const Pass pass = Scan(path, log, ScanPlace{0, 0, false, {}});
    EXPECT_EQ(pass.stop, ScanStop::kNearEnd);
    // An assertion that ends the test, since the next check reads the character before this
    // position.
    ASSERT_GT(pass.place.at, 0u);
    EXPECT_EQ(log[pass.place.at - 1], '\n');
    EXPECT_LE(log.size() - pass.place.at, kScanWindow + 64 + 256);
    const auto lines =
        std::count(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(pass.place.at), '\n');
    EXPECT_EQ(pass.place.line_count, lines);
    EXPECT_TRUE(pass.place.human_caller_active);
    std::vector<int32_t> every_25th;
    // Holds because this pass starts counting at 0.
    for (int32_t n = 25; n <= pass.place.line_count; n += 25) every_25th.push_back(n);
    EXPECT_EQ(pass.shown, every_25th);
    // Too few bytes for a window: nothing moves.
    const std::string short_log = Lines(5, "01/01", "x");
    // Starts from count 3 rather than 0, so a count that was reset would show.
    const Pass none = Scan(path, short_log, ScanPlace{0, 3, true, {}});
    EXPECT_EQ(none.stop, ScanStop::kNearEnd);
    EXPECT_EQ(none.place.at, 0u);
    EXPECT_EQ(none.place.line_count, 3);
  }
}

}  // namespace
}  // namespace vornex
