// Which days of the log a summary takes, and in which year: the edges of
// long periods, periods across two years, the log's last line on a leap day
// or on today, totals past 32 bits, and logs that step through many years.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log/log_test_support.h"
#include "platform/run.h"
#include "summary/formats.h"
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
  Summary Of(const std::string& bytes, const Period& period, const Period& previous, CivilDate today) {
    MemoryLog log;
    log.bytes = bytes;
    Summary summary;
    BuildSummary(SourceOf(log), period, previous, today, summary);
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
      {"31 days and the 31 before: passed over with the day before and after", Date(2026, 1, 1),
       Date(2026, 1, 31)},
      {"32 days and the 32 before: every line read", Date(2026, 1, 1), Date(2026, 2, 1)},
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
    // And the year before it, in the same reading.
    const Period period{DayNumber(Date(year, 1, 1)), DayNumber(Date(year, 12, 31))};
    s = Of(log, period, PreviousPeriod(PeriodKind::kYear, period), Date(2026, 12, 1));
    EXPECT_EQ(s.previous.reached, year > 2018) << year;
    EXPECT_EQ(s.previous.totals.bytes_received, year > 2018 ? year - 1 : 0) << year;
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

// Days of every kind: a mail session of as many bytes as the day's number,
// a call begun before midnight and answered after it, and on some days a
// failed call in, a failed call out and a terminal call.
std::string VariedDays(int64_t first, int64_t last) {
  std::string log;
  for (int64_t n = first; n <= last; ++n) {
    const std::string day = DayOf(DateOfDayNumber(n));
    const std::string next = DayOf(DateOfDayNumber(n + 1));
    log += day + " 00:01:00 \xFE 2:5020/9, bytes 7/7, time 0:03:00\r\n";  // the call of 23:58 the day before
    log += day + " 10:00:00 \xFE Incoming call: CONNECT 33600\r\n";
    log += day + " 10:01:00 \xFE 2:5020/" + std::to_string(n % 4 + 1) + ", bytes " +
           std::to_string(n - first + 1) + "/" + std::to_string(n % 11) + ", time 0:01:00\r\n";
    if (n % 3 == 0) log += day + " 12:00:00 \xFE Incoming call: CONNECT 2400\r\n";
    if (n % 5 == 0)
      log += day + " 13:00:00 \xFE Outgoing call: 2:5020/7\r\n" + day + " 13:00:30 NO CARRIER\r\n";
    if (n % 4 == 0) {
      log += day + " 14:00:00 \xFE Incoming call: CONNECT 2400\r\n" + day + " 14:00:05 Human caller.\r\n";
      log += day + " 14:" + std::to_string(10 + n % 40) + ":00 Returned to T-Mail with errorlevel 0\r\n";
    }
    log += day + " 23:58:00 \xFE Incoming call: CONNECT 33600\r\n";
  }
  return log;
}

void ExpectTotalsEqual(const PeriodTotals& got, const PeriodTotals& alone, const std::string& what) {
  for (const DayField& f : kDayFields)
    EXPECT_EQ(f.of_totals(got), f.of_totals(alone)) << what << ": " << f.name;
}

// The totals of the period before are those of a summary of that period
// alone, figure for figure, and reading it changes nothing of the period's
// own: for a month after a shorter one, the same days of the month before the
// current one, days and ranges, whether the reader passes over other days or
// reads every line.
TEST_F(PeriodDaysTest, ThePeriodBeforeIsASummaryOfItsOwn) {
  const struct {
    const char* name;
    PeriodKind kind;
    CivilDate from, to, today;
  } cases[] = {
      {"March after February", PeriodKind::kMonth, Date(2026, 3, 1), Date(2026, 3, 31), Date(2026, 4, 11)},
      {"March after a leap February", PeriodKind::kMonth, Date(2024, 3, 1), Date(2024, 3, 31),
       Date(2024, 4, 11)},
      {"April so far", PeriodKind::kMonth, Date(2026, 4, 1), Date(2026, 4, 10), Date(2026, 4, 11)},
      {"ten days", PeriodKind::kDays, Date(2026, 4, 1), Date(2026, 4, 10), Date(2026, 4, 11)},
      {"a range over the end of February", PeriodKind::kRange, Date(2026, 2, 20), Date(2026, 3, 5),
       Date(2026, 4, 11)},
      {"the year so far", PeriodKind::kYear, Date(2026, 1, 1), Date(2026, 4, 10), Date(2026, 4, 11)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Period period{DayNumber(c.from), DayNumber(c.to)};
    const Period before = PreviousPeriod(c.kind, period);
    const std::string log = VariedDays(DayNumber(Date(c.today.year - 1, 1, 1)), DayNumber(c.today) - 1);
    const Summary s = Of(log, period, before, c.today);
    const Summary alone = Of(log, before, Period{before.first - 1, before.first - 1}, c.today);
    ASSERT_TRUE(s.previous.reached);
    EXPECT_EQ(DayNumber(s.previous.from), before.first);
    EXPECT_EQ(DayNumber(s.previous.to), before.last);
    EXPECT_EQ(s.previous.days, static_cast<int64_t>(alone.days.size()));
    ExpectTotalsEqual(s.previous.totals, TotalsOf(alone), "the period before");
    EXPECT_GT(s.previous.totals.failed_calls, 0u);
    EXPECT_GT(s.previous.totals.terminal_sessions, 0u);
    // The period's own figures, day by day and link by link, as when the period before is one day long
    // before.
    const Summary apart = Of(log, period, Period{before.first - 400, before.first - 400}, c.today);
    EXPECT_EQ(SummaryCsv(s, CsvTable::kDays), SummaryCsv(apart, CsvTable::kDays));
    EXPECT_EQ(SummaryCsv(s, CsvTable::kLinks), SummaryCsv(apart, CsvTable::kLinks));
    // A day both periods name is built once.
    const Summary same = Of(log, period, period, c.today);
    ExpectTotalsEqual(same.previous.totals, TotalsOf(s), "the period as its own period before");
    EXPECT_EQ(SummaryCsv(same, CsvTable::kDays), SummaryCsv(s, CsvTable::kDays));
  }
}

// The period before is reached when the log's dated lines run over all of
// it: not when the log begins a day after its first day or ends before its
// last, nor when no line is dated; then its totals are no comparison.
TEST_F(PeriodDaysTest, ThePeriodBeforeNotReached) {
  const Period period{DayNumber(Date(2026, 3, 1)), DayNumber(Date(2026, 3, 31))};
  const Period before = PreviousPeriod(PeriodKind::kMonth, period);
  const CivilDate today = Date(2026, 4, 2);
  const struct {
    const char* name;
    std::string log;
    bool reached;
  } cases[] = {
      {"from its first day", VariedDays(before.first, period.last), true},
      {"from its second day", VariedDays(before.first + 1, period.last), false},
      {"ending on its last day", VariedDays(before.first - 5, before.last), true},
      {"ending the day before its last", VariedDays(before.first - 5, before.last - 1), false},
      {"no dated line", "no mailer's line, nor a date\r\n", false},
  };
  for (const auto& c : cases) {
    const Summary s = Of(c.log, period, before, today);
    EXPECT_EQ(s.previous.reached, c.reached) << c.name;
    EXPECT_EQ(SummaryText(s).find("not reached") == std::string::npos, c.reached) << c.name;
    EXPECT_EQ(SummaryJson(s).find("\"previous\": null,") == std::string::npos, c.reached) << c.name;
  }
  // Which days the log covers, in place of the comparison.
  const std::string late = SummaryText(Of(VariedDays(before.first + 1, period.last), period, before, today));
  EXPECT_NE(late.find("   Period before : 01/02/26 to 28/02/26 (28 days), not reached: the log's\r\n"
                      "                   dated lines run from 02/02/26 to 31/03/26\r\n"),
            std::string::npos);
  EXPECT_EQ(late.find("Difference"), std::string::npos);
}

}  // namespace
}  // namespace vornex
