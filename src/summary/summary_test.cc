/*
 * Checks the summary from command line to figures, with each expected value written out by hand.
 * Option words go through ReadSummaryOptions and ResolvePeriod to a first and last day number, and
 * PreviousPeriod derives the period to compare with. The log tests skip the options: they hand
 * lines in memory and two dates to BuildSummary and read the days, links and node address it fills
 * in. Today is a fixed argument wherever a period or a year depends on it, so the outcome does not
 * change with the date of the run.
 */
#include "summary/summary.h"

#include <string>

#include "gtest/gtest.h"
#include "log/log_test_support.h"
#include "platform/heap.h"
#include "platform/run.h"
#include "summary/options.h"
#include "summary/period.h"

namespace vornex {
namespace {

// Takes year, month, day, while the log lines and the short options write day/month: Date(2026, 3,
// 10) is the day of a line stamped 10/03.
CivilDate Date(int32_t y, int32_t m, int32_t d) { return CivilDate{y, m, d}; }

// Day numbers count from 1 January 1970 as 0. The fixed dates pin that origin, which the loop
// alone could not: two functions off by the same amount would still undo each other.
TEST(SummaryCalendar, DayNumbersOfKnownDatesAndBackForEveryDay) {
  EXPECT_EQ(DayNumber(Date(1970, 1, 1)), 0);
  EXPECT_EQ(DayNumber(Date(2000, 3, 1)), 11017);
  EXPECT_EQ(DayNumber(Date(2026, 12, 25)), 20812);
  // A day before the origin is negative, so the conversion must round down rather than towards
  // zero.
  EXPECT_EQ(DayNumber(Date(1969, 12, 31)), -1);
  // The span takes in 1900 and 2100, century years without a 29 February, and 2000, which has one.
  // ASSERT stops at the first bad day instead of reporting some 73,000 of them.
  for (int64_t n = DayNumber(Date(1899, 1, 1)); n <= DayNumber(Date(2101, 1, 1)); ++n) {
    CivilDate d = DateOfDayNumber(n);
    ASSERT_TRUE(IsRealDate(d.year, d.month, d.day)) << n;
    ASSERT_EQ(DayNumber(d), n);
  }
  EXPECT_TRUE(IsRealDate(2024, 2, 29));
  EXPECT_FALSE(IsRealDate(2100, 2, 29));
  EXPECT_TRUE(IsRealDate(2000, 2, 29));
}

// A period from the options, on a given today: its first and last day, or an
// error whose message holds the given words.
struct PeriodCase {
  const char* name;
  // The words as they would stand on the command line, one element each: "--days", "3" are two,
  // "--days=366" is one.
  std::vector<std::string> arguments;
  CivilDate today;
  const char* from;  // nullptr: an error
  const char* to;
  // Part of the expected message, looked for anywhere in it. It is read only when from is nullptr,
  // so an error row has to fill both from and to with nullptr to get to this field.
  const char* error = "";
};

// Without --today or an end of its own a period stops at yesterday: on 25/12 the default is the
// seven days 18/12 to 24/12. A --from without a year is the latest such day not after today, and a
// --to without one is the first on or after the from day, so 26/12 to 05/01 on 25/12/2026 gives
// 2025-12-26 to 2026-01-05. A --from of 29/02 on that day goes back to 2024, which makes the
// period longer than 366 days and refuses it.
TEST(SummaryPeriod, FromTheOptionsAndToday) {
  const PeriodCase cases[] = {
      {"the default week", {}, Date(2026, 12, 25), "2026-12-18", "2026-12-24"},
      {"days with today", {"--days", "3", "--today"}, Date(2026, 12, 25), "2026-12-23", "2026-12-25"},
      {"a year of days", {"--days=366"}, Date(2026, 12, 25), "2025-12-24", "2026-12-24"},
      {"the current month to yesterday", {"--month", "12"}, Date(2026, 12, 25), "2026-12-01", "2026-12-24"},
      {"the current month with today",
       {"--month", "12", "--today"},
       Date(2026, 12, 25),
       "2026-12-01",
       "2026-12-25"},
      {"a month of this year", {"--month", "02"}, Date(2024, 12, 25), "2024-02-01", "2024-02-29"},
      {"a month not begun is last year's", {"--month", "3"}, Date(2026, 2, 10), "2025-03-01", "2025-03-31"},
      {"from a day to yesterday", {"--from", "20/12"}, Date(2026, 12, 25), "2026-12-20", "2026-12-24"},
      {"a from day after today is last year's",
       {"--from", "26/12", "--to", "05/01"},
       Date(2026, 12, 25),
       "2025-12-26",
       "2026-01-05"},
      {"across New Year", {"--from", "24/12", "--to", "2/1"}, Date(2027, 1, 5), "2026-12-24", "2027-01-02"},
      {"a to day that is today",
       {"--from", "20/12", "--to", "25/12"},
       Date(2026, 12, 25),
       "2026-12-20",
       "2026-12-25"},
      {"one day", {"--from", "14/03", "--to", "14/03"}, Date(2026, 3, 15), "2026-03-14", "2026-03-14"},
      {"a 29/02 of a leap year",
       {"--from", "29/02", "--to", "01/03"},
       Date(2024, 3, 5),
       "2024-02-29",
       "2024-03-01"},
      {"a month of a year", {"--month", "2025-12"}, Date(2026, 12, 25), "2025-12-01", "2025-12-31"},
      {"this month with its year", {"--month", "2026-12"}, Date(2026, 12, 25), "2026-12-01", "2026-12-24"},
      {"a year", {"--year", "2025"}, Date(2026, 12, 25), "2025-01-01", "2025-12-31"},
      {"this year, up to yesterday", {"--year", "2026"}, Date(2026, 3, 15), "2026-01-01", "2026-03-14"},
      {"dates with their year",
       {"--from", "2025-12-01", "--to", "2025-12-31"},
       Date(2026, 12, 25),
       "2025-12-01",
       "2025-12-31"},
      {"a year's date, then dd/mm after it",
       {"--from", "2025-12-20", "--to", "05/01"},
       Date(2026, 12, 25),
       "2025-12-20",
       "2026-01-05"},
      {"a month to come", {"--month", "2027-01"}, Date(2026, 12, 25), nullptr, nullptr, "lies after today"},
      {"a year to come", {"--year", "2027"}, Date(2026, 12, 25), nullptr, nullptr, "lies after today"},
      {"month 2025-13", {"--month", "2025-13"}, Date(2026, 12, 25), nullptr, nullptr, "from 1 to 12"},
      {"a month of no shape", {"--month", "2025/12"}, Date(2026, 12, 25), nullptr, nullptr, "bad month"},
      {"30 February with a year", {"--from", "2025-02-30"}, Date(2026, 12, 25), nullptr, nullptr, "bad date"},
      {"a from date after today",
       {"--from", "2027-01-01"},
       Date(2026, 12, 25),
       nullptr,
       nullptr,
       "after today"},
      {"a to date before the from date",
       {"--from", "2025-12-20", "--to", "2025-12-01"},
       Date(2026, 12, 25),
       nullptr,
       nullptr,
       "ends before it begins"},
      {"a year's dates past today",
       {"--from", "2026-12-20", "--to", "2026-12-26"},
       Date(2026, 12, 25),
       nullptr,
       nullptr,
       "goes past today"},
      {"zero days", {"--days", "0"}, Date(2026, 12, 25), nullptr, nullptr, "from 1 to 366"},
      {"367 days", {"--days", "367"}, Date(2026, 12, 25), nullptr, nullptr, "from 1 to 366"},
      {"month 13", {"--month", "13"}, Date(2026, 12, 25), nullptr, nullptr, "from 1 to 12"},
      {"the month begun today", {"--month", "12"}, Date(2026, 12, 1), nullptr, nullptr, "begun today"},
      {"a from day of today", {"--from", "25/12"}, Date(2026, 12, 25), nullptr, nullptr, "begins today"},
      {"past today",
       {"--from", "20/12", "--to", "26/12"},
       Date(2026, 12, 25),
       nullptr,
       nullptr,
       "goes past today"},
      {"a 29/02 years back", {"--from", "29/02"}, Date(2026, 12, 25), nullptr, nullptr, "longer than 366"},
      {"32/01", {"--from", "32/01"}, Date(2026, 12, 25), nullptr, nullptr, "bad date '32/01'"},
      {"00/00", {"--from", "00/00"}, Date(2026, 12, 25), nullptr, nullptr, "bad date"},
      {"30/02",
       {"--from", "01/02", "--to", "30/02"},
       Date(2026, 12, 25),
       nullptr,
       nullptr,
       "bad date '30/02'"},
      {"no slash", {"--from", "2412"}, Date(2026, 12, 25), nullptr, nullptr, "bad date"},
      {"three digits", {"--from", "024/12"}, Date(2026, 12, 25), nullptr, nullptr, "bad date"},
  };
  for (const PeriodCase& c : cases) {
    SummaryOptions options;
    std::string error;
    // Reading has to succeed for the error rows too: "--days 0" and "--month 13" are well-formed
    // options, and it is ResolvePeriod, which knows the ranges and today, that turns them down.
    ASSERT_TRUE(ReadSummaryOptions(c.arguments, options, error)) << c.name << ": " << error;
    Period period;
    bool ok = ResolvePeriod(options.period, c.today, period, error);
    if (c.from == nullptr) {
      EXPECT_FALSE(ok) << c.name;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
      continue;
    }
    ASSERT_TRUE(ok) << c.name << ": " << error;
    // Both ends belong to the period, so a one-day period has first equal to last. Comparing as
    // ISO text makes a failure show dates instead of day numbers.
    EXPECT_EQ(IsoDate(DateOfDayNumber(period.first)), c.from) << c.name;
    EXPECT_EQ(IsoDate(DateOfDayNumber(period.last)), c.to) << c.name;
  }
}

// The period before a period, to compare it with: the month or the year
// before, whole or as far as the period has come; else as many days.
TEST(SummaryPeriod, ThePeriodBefore) {
  // For a month or a year the period before starts on the first day of the month or year before,
  // and is cut to what that one has: 1 to 30 March 2026 is compared with 1 to 28 February. A
  // period that covers its whole month gets the whole month before, so 30 days of April go with 31
  // of March. Other kinds take the same number of days ending the day before: 27/02 to 02/03 is
  // four days, hence 23/02 to 26/02.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    CivilDate today;
    const char* from;
    const char* to;
  } cases[] = {
      {"February before March", {"--month", "03"}, Date(2026, 12, 25), "2026-02-01", "2026-02-28"},
      {"a leap February before March", {"--month", "03"}, Date(2024, 12, 25), "2024-02-01", "2024-02-29"},
      {"December before January", {"--month", "2026-01"}, Date(2026, 12, 25), "2025-12-01", "2025-12-31"},
      {"the same days before the current month",
       {"--month", "12"},
       Date(2026, 12, 25),
       "2026-11-01",
       "2026-11-24"},
      {"a shorter month before the current one",
       {"--month", "03"},
       Date(2026, 3, 31),
       "2026-02-01",
       "2026-02-28"},
      {"the current month whole with today",
       {"--month", "04", "--today"},
       Date(2026, 4, 30),
       "2026-03-01",
       "2026-03-31"},
      {"the year before a year", {"--year", "2025"}, Date(2026, 12, 25), "2024-01-01", "2024-12-31"},
      {"the same days before the current year",
       {"--year", "2026"},
       Date(2026, 3, 15),
       "2025-01-01",
       "2025-03-14"},
      {"a leap day's year before", {"--year", "2024"}, Date(2024, 3, 1), "2023-01-01", "2023-02-28"},
      {"the week before", {"--days", "7"}, Date(2026, 12, 25), "2026-12-11", "2026-12-17"},
      {"366 days before", {"--days", "366"}, Date(2026, 12, 25), "2024-12-23", "2025-12-23"},
      {"as many days before a range",
       {"--from", "2026-02-27", "--to", "2026-03-02"},
       Date(2026, 12, 25),
       "2026-02-23",
       "2026-02-26"},
      {"a range across New Year",
       {"--from", "24/12", "--to", "2/1"},
       Date(2027, 1, 5),
       "2026-12-14",
       "2026-12-23"},
  };
  for (const auto& c : cases) {
    SummaryOptions options;
    std::string error;
    ASSERT_TRUE(ReadSummaryOptions(c.arguments, options, error)) << c.name << ": " << error;
    Period period;
    ASSERT_TRUE(ResolvePeriod(options.period, c.today, period, error)) << c.name << ": " << error;
    // The kind has to be passed along because the dates alone do not settle the answer. March 2026
    // given as a month leads to 1 to 28 February; the same 31 days given as a range would lead to
    // 29 January to 28 February.
    const Period before = PreviousPeriod(options.period.kind, period);
    EXPECT_EQ(IsoDate(DateOfDayNumber(before.first)), c.from) << c.name;
    EXPECT_EQ(IsoDate(DateOfDayNumber(before.last)), c.to) << c.name;
  }
}

// Besides unknown options and missing or malformed values, these rows hold rules between options:
// only one way to choose the period, --to only with --from, --table only with the csv format, and
// --utf8 with neither json nor csv.
TEST(SummaryOptions, RefusedCommandLines) {
  const std::vector<std::string> refused[] = {
      {"--bogus"},
      {"-x"},
      {"--days"},
      {"--days", "x"},
      {"--month", "1", "--days", "2"},
      {"--to", "01/01"},
      {"--format=pdf"},
      {"--table", "links"},
      {"--format", "csv", "--table", "x"},
      {"A", ""},
      {"-o"},
      {"--output="},
      {"--utf8", "--format", "json"},
      {"--format=csv", "--utf8"},
  };
  for (const auto& arguments : refused) {
    SummaryOptions options;
    std::string error;
    EXPECT_FALSE(ReadSummaryOptions(arguments, options, error)) << arguments[0];
    // A refusal must also say why, so an error path that returns false without filling the message
    // fails here.
    EXPECT_FALSE(error.empty());
  }
  // The accepted forms: a value joined to its short option, after a space, or after an equals
  // sign. "--" ends the options, which is what lets a log name begin with a dash.
  SummaryOptions options;
  std::string error;
  ASSERT_TRUE(
      ReadSummaryOptions({"-oOUT", "--format", "csv", "--table=sessions", "--", "-LOG"}, options, error));
  EXPECT_EQ(options.output, "OUT");
  EXPECT_EQ(options.logs, std::vector<std::string>{"-LOG"});
  EXPECT_EQ(options.table, CsvTable::kSessions);
  SummaryOptions several;
  // Log names may stand on either side of options and keep their order; a lone "-" counts as a log
  // name, not as an option.
  ASSERT_TRUE(ReadSummaryOptions({"A.LOG", "--days", "3", "B.LOG.1.gz", "-"}, several, error));
  EXPECT_EQ(several.logs, (std::vector<std::string>{"A.LOG", "B.LOG.1.gz", "-"}));
}

// A summary of a log in memory (lines joined with CR LF) over the period, on today.
class SummaryOfLog : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so BuildSummary is called after a run has been started
  // with the default setup. The same call in TearDown closes the test.
  void SetUp() override { StartRun(RunSetup{}); }
  void TearDown() override { StartRun(RunSetup{}); }

  // The log exists only during this call, while the tests read the returned summary afterwards, so
  // nothing in a Summary may point into the log's bytes. The four-argument BuildSummary is used,
  // which takes as many days before the period as the period has.
  Summary Of(const std::vector<std::string>& lines, CivilDate from, CivilDate to, CivilDate today) {
    MemoryLog log;
    for (const std::string& line : lines) log.bytes += line + "\r\n";
    Summary summary;
    BuildSummary(SourceOf(log), Period{DayNumber(from), DayNumber(to)}, today, summary);
    return summary;
  }
};

// The line that begins an incoming call; it makes no session until a summary line with bytes and
// time follows. Keep the space after \xFE here and in the lines below: a hex escape takes in every
// hex digit after it, so "\xFE2" would be read as one longer number.
const std::string kSession = "\xFE Incoming call: CONNECT 33600";

// The lines of June and September are needed. From 10/03 straight to 30/12 is 295 days forward but
// 70 back, so the December line would land in the year before; even 10/03 to 10/09 is 184 forward
// against 181 back. With both in place each step is shorter forward, 02/01 turns the year, 31/12
// goes back two days, and the last 10/03 goes forward 69.
TEST_F(SummaryOfLog, EachDayInTheYearThatPutsItNearestTheLineBefore) {
  // Two years of one date: 10/03/2025, then on through New Year to 10/03/2026.
  const std::vector<std::string> lines = {
      "10/03 10:00:00 " + kSession,
      "10/03 10:05:00 \xFE 2:5020/1, bytes 100/0, time 0:01:40",
      "10/06 10:00:00 Waiting for calls",  // a log holds each month: the year turns only at New Year
      "10/09 10:00:00 Waiting for calls",
      "30/12 09:00:00 " + kSession,
      "30/12 09:02:00 \xFE 2:5020/2, bytes 200/0, time 0:02:00",
      "02/01 09:00:00 " + kSession,
      "02/01 09:03:00 \xFE 2:5020/3, bytes 300/0, time 0:03:00",
      "31/12 23:59:00 Waiting for calls",  // a stray line of the day before New Year
      "10/03 11:00:00 " + kSession,
      "10/03 11:02:00 \xFE 2:5020/4, bytes 400/0, time 0:04:00",
  };
  // The last line may be 10/03/2026, as today is the day after, which puts the first line in 2025.
  // A summary that matched day and month only would give 500 bytes here and two links.
  Summary s = Of(lines, Date(2026, 3, 10), Date(2026, 3, 10), Date(2026, 3, 11));
  ASSERT_EQ(s.days.size(), 1u);
  EXPECT_EQ(s.days[0].bytes_received, 400) << "only the latest 10/03";
  ASSERT_EQ(s.links.size(), 1u);
  EXPECT_EQ(s.links[0].address.Node, 4);

  // Four days, 30/12 to 02/01, so index 3 is 2 January. The period lies inside the log, and lines
  // on both sides of it must stay out.
  s = Of(lines, Date(2025, 12, 30), Date(2026, 1, 2), Date(2026, 3, 11));
  ASSERT_EQ(s.days.size(), 4u);
  EXPECT_EQ(s.days[0].bytes_received, 200);
  EXPECT_EQ(s.days[1].bytes_received, 0) << "a day without lines";
  EXPECT_EQ(s.days[3].bytes_received, 300);

  s = Of(lines, Date(2025, 3, 10), Date(2025, 3, 10), Date(2026, 3, 11));
  EXPECT_EQ(s.days[0].bytes_received, 100);
  // The log's last line (10/03) after today's day in the year is last year's.
  s = Of(lines, Date(2025, 3, 10), Date(2025, 3, 10), Date(2026, 3, 9));
  // With today at 09/03/2026 the last line cannot be 10/03/2026, so all the years move back by
  // one: the closing 10/03 is now in 2025 and the opening one in 2024. The same period that gave
  // 100 above therefore gives 400.
  EXPECT_EQ(s.days[0].bytes_received, 400);
}

// Every call start is one call of one kind, of the day it began on; it fails
// when neither a summary nor "Human caller." follows before the next call
// start or the end of the log, whatever day the summary carries.
TEST_F(SummaryOfLog, CallsAsASysopCountsThem) {
  const std::vector<std::string> lines = {
      "09/03 23:58:00 " + kSession,  // its summary is after midnight: answered, a call of 09/03
      "10/03 00:01:00 \xFE 2:5020/7, bytes 10/20, time 0:03:00",
      "10/03 08:00:00 " + kSession,  // no summary before the next call start: failed
      "10/03 08:10:00 \xFE Outgoing call: 2:5020/8",
      "10/03 08:12:00 \xFE 2:5020/8, bytes 5/5, time 0:01:00",
      "10/03 09:00:00 \xFE Outgoing call: 2:5020/9",
      "10/03 09:01:00 \xFE 0:0/0, bytes 1/1, time 0:00:10",  // no node's address: dropped, still answered
      "10/03 10:00:00 \xFE Outgoing call: 2:5020/10",        // failed, to a node with no session
      "10/03 10:00:30 NO CARRIER",
      "10/03 21:00:00 " + kSession,
      "10/03 21:00:05 Human caller.",  // a person answered: a terminal call, not a mail call
      "10/03 21:30:00 Returned to T-Mail with errorlevel 0",
      "10/03 22:00:00 \xFE Outgoing call: +7-095-1234567",  // a phone number: failed, no link
      "10/03 23:00:00 " + kSession,                         // the log ends before a summary: failed
  };
  Summary s = Of(lines, Date(2026, 3, 9), Date(2026, 3, 10), Date(2026, 3, 11));
  const DayFigures& before = s.days[0];
  // The call counts on the day it began, its session on the day of the summary line three minutes
  // after midnight. So this day has a call that did not fail and yet no session.
  EXPECT_EQ(before.calls_in, 1u);
  EXPECT_EQ(before.failed_calls, 0u);
  EXPECT_EQ(before.sessions, 0u) << "the session is the day of its summary's, as in the day report";
  const DayFigures& d = s.days[1];
  // Incoming are 08:00 and 23:00; the one at 21:00 was answered by a person and counts as terminal
  // only. Outgoing are 08:10, 09:00, 10:00 and 22:00. That makes seven calls, each in one of the
  // three counts.
  EXPECT_EQ(d.calls_in, 2u);
  EXPECT_EQ(d.calls_out, 4u);
  EXPECT_EQ(d.calls_terminal, 1u);
  EXPECT_EQ(d.failed_in, 2u);   // 08:00 and 23:00
  EXPECT_EQ(d.failed_out, 2u);  // 10:00 and 22:00
  EXPECT_EQ(d.failed_calls, 4u);
  // The summaries of 00:01 and 08:12. The one for 0:0/0 settles its call as answered but adds no
  // session, byte or second, hence 10 + 5 = 15 bytes below.
  EXPECT_EQ(d.sessions, 2u);
  EXPECT_EQ(d.terminal_sessions, 1u);
  EXPECT_EQ(d.bytes_received, 15);
  // From the call's start at 21:00:00 to the return at 21:30:00; counted from the "Human caller."
  // line it would be five seconds less.
  EXPECT_EQ(d.seconds_terminal, 30 * 60);
  EXPECT_EQ(d.seconds_total, 180 + 60 + 30 * 60);
  // The node the failed outgoing call named is among the links, with no session.
  const NodeAddress unanswered{2, 5020, 10, 0};
  const PeriodLink* failed = nullptr;
  // Looks at every link, not just the one sought, so a failure booked to a wrong node shows up
  // too. The failed call to a phone number has no node to be booked to.
  for (const PeriodLink& link : s.links) {
    const bool is_unanswered = link.address == unanswered;
    if (is_unanswered) failed = &link;
    EXPECT_EQ(link.failed_calls, is_unanswered ? 1u : 0u);
  }
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(failed->sessions, 0u);
  // A failed call alone does not make a day on which the link was seen; days counts those with a
  // session.
  EXPECT_EQ(failed->days, 0u);
}

// A call begun on the period's last day and answered after midnight is no
// failed call, though the summary's day is not the period's.
TEST_F(SummaryOfLog, ACallAnsweredAfterThePeriodHasNotFailed) {
  // The last call has no summary and does fail, but it belongs to 11/03, so it must not show in
  // the figures of 10/03 checked below.
  const std::vector<std::string> lines = {
      "10/03 23:58:00 " + kSession,
      "11/03 00:01:00 \xFE 2:5020/7, bytes 10/20, time 0:03:00",
      "11/03 00:05:00 " + kSession,
  };
  // The first period ends before the answering summary, the second contains it. The result for
  // 10/03 has to be the same, so lines after the period's end still matter for a call left open at
  // that end.
  for (const CivilDate& to : {Date(2026, 3, 10), Date(2026, 5, 31)}) {  // passed over, and every line read
    Summary s = Of(lines, Date(2026, 3, 10), to, Date(2026, 6, 1));
    EXPECT_EQ(s.days[0].calls_in, 1u);
    EXPECT_EQ(s.days[0].failed_calls, 0u);
  }
}

TEST_F(SummaryOfLog, LinksAddedUpOverTheDays) {
  const std::vector<std::string> lines = {
      "10/03 10:00:00 " + kSession,
      "10/03 10:00:01 Password protected session",
      "10/03 10:01:00 \xFE 2:5020/1, bytes 1000/0, time 0:00:10",  // 100 cps
      "10/03 11:00:00 " + kSession,
      "10/03 11:01:00 \xFE 2:5020/1, bytes 0/0, time 0:00:30",  // no traffic
      "11/03 10:00:00 " + kSession,
      "11/03 10:00:01 ? Password doesn't exist for 2:5020/1",
      "11/03 10:01:00 \xFE 2:5020/1, bytes 3000/1000, time 0:00:20",  // 200 cps
      "12/03 10:00:00 " + kSession,
      "12/03 10:01:00 \xFE 1:1/1, bytes 10/0, time 0:00:01",
  };
  Summary s = Of(lines, Date(2026, 3, 10), Date(2026, 3, 12), Date(2026, 3, 13));
  ASSERT_EQ(s.links.size(), 2u);
  EXPECT_EQ(s.links[0].address.Zone, 1) << "by address";
  const PeriodLink& l = s.links[1];
  // Three sessions on two dates: the two of 10/03 make one day.
  EXPECT_EQ(l.days, 2u);
  EXPECT_EQ(l.sessions, 3u);
  // 10 + 20 seconds. The 30 seconds of the session without bytes are left out, or the average
  // would drop to 5000 / 60 = 83.
  EXPECT_EQ(l.seconds, 30) << "of the sessions with traffic, as the day rows";
  EXPECT_EQ(l.bytes_received, 4000);
  EXPECT_EQ(l.bytes_sent, 1000);
  // The rates count both directions: 1000 / 10 = 100 on the first day and (3000 + 1000) / 20 = 200
  // on the second.
  EXPECT_EQ(l.cps_min, 100);
  EXPECT_EQ(l.cps_max, 200);
  // Total bytes over total seconds, cut to 166. It is not the mean of the two days' rates, which
  // would be 150, because the faster session lasted longer.
  EXPECT_EQ(AverageRate(l), 5000 / 30);
  EXPECT_EQ(l.password, NoPassword) << "as the last day showed it";
}

TEST_F(SummaryOfLog, NoMailerLog) {
  Summary s = Of({"just some text of no mailer", "and more of it, long enough"}, Date(2026, 3, 10),
                 Date(2026, 3, 12), Date(2026, 3, 13));
  EXPECT_FALSE(s.mailer_log);
  // The period alone decides the number of days; a log with nothing usable still gives one entry
  // for each.
  EXPECT_EQ(s.days.size(), 3u);
  // The same rule as vornex's: no line with the stamp dd/mm hh:mm:ss.
  EXPECT_FALSE(Of({}, Date(2026, 3, 10), Date(2026, 3, 12), Date(2026, 3, 13)).mailer_log) << "an empty log";
  EXPECT_FALSE(
      Of({"10/03 a date but no time of day"}, Date(2026, 3, 10), Date(2026, 3, 12), Date(2026, 3, 13))
          .mailer_log);
  EXPECT_TRUE(Of({"10/03 10:00:00 a mailer's line"}, Date(2026, 3, 10), Date(2026, 3, 12), Date(2026, 3, 13))
                  .mailer_log);
}

}  // namespace
}  // namespace vornex

namespace vornex {
namespace {

// The node's own address: the last "Mailer started, address ..." line up to
// the period's end, in the years the log's lines are in.
TEST_F(SummaryOfLog, TheNodeAsTheLastMailerStartUpToThePeriodsEndNamesIt) {
  const std::string kStarted = " Mailer started, address ";
  // The lines of June and October carry the year forward as in the test above: 20/03 straight to
  // 05/01 would be 74 days back rather than 291 ahead. The last line, 14/03, is in 2026 given
  // today, so 20/03 is in 2025 and everything from 05/01 on in 2026.
  const std::vector<std::string> lines = {
      "20/03 00:00:04" + kStarted + "2:5020/1@fidonet, line 1",  // of 2025
      "10/06 10:00:00 Waiting for calls",
      "10/10 10:00:00 Waiting for calls",
      "05/01 00:00:04" + kStarted + "2:5020/2@fidonet, line 1",
      "05/03 00:00:04" + kStarted + "2:5020/3@fidonet, line 1",
      "05/03 08:00:00 Mailer started",  // no address: not a naming
      "11/03 00:00:04" + kStarted + "2:5020/4.1, line 2",
      "13/03 00:00:04" + kStarted + "2:5020/5@fidonet, line 1",
      "14/03 10:00:00 Waiting for calls",
  };
  // The address is the text up to the comma, kept as written, with its domain or point if it has
  // one. Lines before the period count and lines after its end do not: for 10 to 12 March the
  // naming of 11/03 wins although 13/03 names another. In the second row the start of 05/03 08:00,
  // which has no address, must not wipe out the one from earlier that day.
  const struct {
    CivilDate from, to;
    const char* node;
  } kCases[] = {
      {Date(2026, 3, 10), Date(2026, 3, 12), "2:5020/4.1"},        // named in the period
      {Date(2026, 3, 6), Date(2026, 3, 9), "2:5020/3@fidonet"},    // named before it
      {Date(2026, 3, 13), Date(2026, 3, 14), "2:5020/5@fidonet"},  // several on the day: the last
      {Date(2026, 1, 6), Date(2026, 1, 8), "2:5020/2@fidonet"},
      {Date(2025, 3, 25), Date(2025, 3, 28), "2:5020/1@fidonet"},  // 20/03 of the year before
      {Date(2025, 3, 10), Date(2025, 3, 12), ""},                  // 20/03/2025 is after its end: none yet
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Of(lines, c.from, c.to, Date(2026, 3, 15)).node_address, c.node) << IsoDate(c.from);
  }
  // Here the log does reach the period, unlike the last row above, whose days come before the
  // log's first line; the address still stays empty, as no line gives one.
  EXPECT_EQ(Of({"10/03 10:00:00 Waiting for calls"}, Date(2026, 3, 10), Date(2026, 3, 10), Date(2026, 3, 15))
                .node_address,
            "")
      << "a log that names none";
}

}  // namespace
}  // namespace vornex
