// Which days of the log a summary takes, and in which year: the edges of
// long periods, periods across two years, the log's last line on a leap day
// or on today, totals past 32 bits, and logs that step through many years.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/log_test_support.h"
#include "platform/run.h"
#include "summary/period.h"
#include "summary/summary.h"

namespace vornex {
namespace {

CivilDate Date(int32_t y, int32_t m, int32_t d) { return CivilDate{y, m, d}; }

class PeriodDaysTest : public ::testing::Test {
 protected:
  void SetUp() override { StartRun(RunSetup{}); }
  void TearDown() override { StartRun(RunSetup{}); }

  Summary Of(const std::string& bytes, CivilDate from, CivilDate to, CivilDate today) {
    MemoryLog log;
    log.bytes = bytes;
    Summary summary;
    BuildSummary(SourceOf(log), Period{DayNumber(from), DayNumber(to)}, today, summary);
    return summary;
  }
};

std::string Two(int32_t v) {
  return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
}
std::string DayOf(const CivilDate& d) { return Two(d.day) + "/" + Two(d.month); }

// One session on each day, of as many bytes as the day's number in the
// period, so that a day taken from the wrong place or year shows.
std::string SessionEachDay(int64_t first, int64_t last) {
  std::string log;
  for (int64_t n = first; n <= last; ++n) {
    const std::string day = DayOf(DateOfDayNumber(n));
    log += day + " 10:00:00 \xFE Incoming call: CONNECT 33600\r\n";
    log += day + " 10:01:00 \xFE 2:5020/1, bytes " + std::to_string(n - first + 1) + "/0, time 0:01:00\r\n";
  }
  return log;
}

TEST_F(PeriodDaysTest, EveryDayOfLongPeriodsAndOfTwoYears) {
  const struct {
    const char* name;
    CivilDate from, to;
  } cases[] = {
      {"61 days: passed over with the day after", Date(2026, 1, 1), Date(2026, 3, 2)},
      {"62 days: every line read", Date(2026, 1, 1), Date(2026, 3, 3)},
      {"across New Year", Date(2025, 11, 20), Date(2026, 2, 10)},
      {"366 days over a leap day", Date(2023, 6, 1), Date(2024, 5, 31)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t first = DayNumber(c.from), last = DayNumber(c.to);
    // The log runs a week past the period, so that its last line fixes the years.
    Summary s = Of(SessionEachDay(first, last + 7), c.from, c.to, DateOfDayNumber(last + 8));
    ASSERT_EQ(static_cast<int64_t>(s.days.size()), last - first + 1);
    for (std::size_t i = 0; i < s.days.size(); ++i) {
      ASSERT_EQ(s.days[i].bytes_received, static_cast<int32_t>(i + 1)) << DayOf(s.days[i].date);
      ASSERT_EQ(s.days[i].calls_in, 1u);
      ASSERT_EQ(s.days[i].failed_calls, 0u);
    }
  }
}

// Two days of a two-year period whose places in the year are 256 apart are
// two days: 28/11 (place 337) of one year and 20/03 (place 81) of the next.
TEST_F(PeriodDaysTest, DaysOfTwoYearsKeepApart) {
  std::string log = "28/11 10:00:00 \xFE 2:5020/1, bytes 1/0, time 0:01:00\r\n";
  log += "20/03 10:00:00 \xFE 2:5020/2, bytes 2/0, time 0:01:00\r\n";
  Summary s = Of(log, Date(2025, 3, 21), Date(2026, 3, 20), Date(2026, 3, 21));
  int32_t total = 0;
  for (const DayFigures& d : s.days) {
    total += d.bytes_received;
    if (d.bytes_received != 0) {
      EXPECT_EQ(DayOf(d.date), d.bytes_received == 1 ? "28/11" : "20/03");
    }
  }
  EXPECT_EQ(total, 1 + 2);
  EXPECT_EQ(s.days.back().bytes_received, 2);
}

// The log's last dated line is in the latest year that puts it not after
// today: on 29/02 a leap year, and today itself when it is today's.
TEST_F(PeriodDaysTest, TheLastLineFixesTheYears) {
  const std::string leap =
      "28/02 23:57:22 Human caller.\r\n29/02 00:05:08 Returned to T-Mail with errorlevel 255\r\n";
  Summary s = Of(leap, Date(2024, 2, 29), Date(2024, 2, 29), Date(2026, 4, 3));
  EXPECT_EQ(s.days[0].terminal_sessions, 1u);
  EXPECT_EQ(s.days[0].seconds_terminal, 300);
  EXPECT_TRUE(s.period_reached);
  s = Of(leap, Date(2024, 2, 28), Date(2024, 2, 28), Date(2026, 4, 3));
  EXPECT_EQ(s.days[0].calls_terminal, 1u);

  const std::string today = "03/04 08:00:00 \xFE 2:5020/1, bytes 7/0, time 0:01:00\r\n";
  s = Of(today, Date(2026, 4, 3), Date(2026, 4, 3), Date(2026, 4, 3));
  EXPECT_EQ(s.days[0].bytes_received, 7);
  EXPECT_EQ(s.last_line.year, 2026);
}

// A period that no line of the log reaches is still summed (zeros), and the
// summary knows the dates the log covers.
TEST_F(PeriodDaysTest, APeriodTheLogDoesNotReach) {
  const std::string log = SessionEachDay(DayNumber(Date(2026, 10, 20)), DayNumber(Date(2027, 1, 20)));
  Summary s = Of(log, Date(2026, 6, 1), Date(2026, 6, 30), Date(2027, 1, 21));
  EXPECT_FALSE(s.period_reached);
  EXPECT_EQ(s.days.size(), 30u);
  ASSERT_TRUE(s.dated);
  EXPECT_EQ(DayNumber(s.first_line), DayNumber(Date(2026, 10, 20)));
  EXPECT_EQ(DayNumber(s.last_line), DayNumber(Date(2027, 1, 20)));
}

// Byte totals of the period add up in 64 bits, past what a day's 32 bits hold.
TEST_F(PeriodDaysTest, PeriodTotalsPastTwoGigabytes) {
  std::string log;
  for (int day = 1; day <= 3; ++day) {
    log += Two(day) + "/03 10:00:00 \xFE 2:5020/1, bytes 2000000000/1500000000, time 0:30:00\r\n";
  }
  Summary s = Of(log, Date(2026, 3, 1), Date(2026, 3, 3), Date(2026, 3, 4));
  PeriodTotals t = TotalsOf(s);
  EXPECT_EQ(t.bytes_received, int64_t{6000000000});
  EXPECT_EQ(t.bytes_sent, int64_t{4500000000});
  ASSERT_EQ(s.links.size(), 1u);
  EXPECT_EQ(s.links[0].bytes_received, int64_t{6000000000});
}

// A period years before today, in a log that runs on to today: its own year's
// days are summed, however many years of lines come after them.
TEST_F(PeriodDaysTest, AYearLongBefore) {
  std::string log;
  for (int year = 2018; year <= 2026; ++year) {
    log += "15/02 10:00:00 Waiting\r\n15/06 10:00:00 \xFE 2:5020/1, bytes " + std::to_string(year) +
           "/0, time 0:01:00\r\n15/10 10:00:00 Waiting\r\n";
  }
  for (int year : {2018, 2021, 2025}) {
    Summary s = Of(log, Date(year, 1, 1), Date(year, 12, 31), Date(2026, 12, 1));
    int64_t bytes = 0;
    for (const DayFigures& d : s.days) bytes += d.bytes_received;
    EXPECT_EQ(bytes, year) << year;
  }
}

// A log that steps round the calendar, a year every three lines, with the
// period's days in every year: the latest year's are summed, and only the
// last few years' days are kept on the way.
TEST_F(PeriodDaysTest, ALogOfManyYearsKeepsThePeriodsOwn) {
  std::string log;
  for (int year = 0; year < 3000; ++year) {
    log += "01/01 10:00:00 Waiting\r\n01/05 10:00:00 Waiting\r\n01/09 10:00:00 Waiting\r\n";
  }
  log += "01/01 10:00:00 \xFE Incoming call: CONNECT 33600\r\n";
  log += "01/05 10:00:00 \xFE 2:5020/1, bytes 9/0, time 0:01:00\r\n";
  Summary s = Of(log, Date(2026, 1, 1), Date(2026, 12, 31), Date(2027, 1, 1));
  EXPECT_EQ(s.days[0].calls_in, 1u);
  EXPECT_EQ(s.days[0].failed_calls, 0u) << "answered on 01/05, months later";
  int32_t bytes = 0;
  for (const DayFigures& d : s.days) bytes += d.bytes_received;
  EXPECT_EQ(bytes, 9);
  EXPECT_EQ(s.first_line.year, 2026 - 3000);
}

}  // namespace
}  // namespace vornex
