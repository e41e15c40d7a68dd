// The days a summary covers, from its options and the date of today.
//
// Dates are dd/mm; each names the latest such day not after today, and the
// end of a --from period the first such day on or after its start. A period
// never reaches past today and never holds more than 366 days.
#ifndef VORNEX_SUMMARY_PERIOD_H_
#define VORNEX_SUMMARY_PERIOD_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace vornex {

struct CivilDate {
  int32_t year = 0;
  int32_t month = 0;  // 1-12
  int32_t day = 0;    // 1-31
};

// Days since 1970-01-01 (negative before), and back.
int64_t DayNumber(const CivilDate& date);
CivilDate DateOfDayNumber(int64_t days);
bool IsRealDate(int32_t year, int32_t month, int32_t day);
int32_t DaysInMonth(int32_t year, int32_t month);

// 2026-12-24
std::string IsoDate(const CivilDate& date);

constexpr int32_t kMaxPeriodDays = 366;

enum class PeriodKind : uint8_t { kDays, kMonth, kRange, kYear };

// Dates are dd/mm (the latest such day, as the log's lines are dated) or, with
// their year, yyyy-mm-dd; a month MM or yyyy-mm.
struct PeriodRequest {
  PeriodKind kind = PeriodKind::kDays;
  int32_t days = 7;    // --days
  std::string month;   // --month
  int32_t year = 0;    // --year
  std::string from;    // --from
  std::string to;      // --to, empty when not given
  bool today = false;  // --today: the period may take in today
};

struct Period {
  int64_t first = 0;  // day numbers, first <= last
  int64_t last = 0;
};

// The period, or false with a one-line message in error.
bool ResolvePeriod(const PeriodRequest& request, const CivilDate& today, Period& period, std::string& error);

// The period of the same length just before one, to compare it with. Before
// a whole month the whole month before, before a whole year the year before;
// before a month or a year that ends early (the current one, up to yesterday)
// the same days of the month or the year before, as far as it has them (a
// 29/02 ends at 28/02); before any other period as many days, ending the day
// before it.
Period PreviousPeriod(PeriodKind kind, const Period& period);

// dd/mm (one or two digits each) as day and month, or false when it is none.
bool ReadDayMonth(std::string_view text, int32_t& day, int32_t& month);
// yyyy-mm-dd, a real date; false when it is none.
bool ReadIsoDate(std::string_view text, CivilDate& date);
// A number of at most max_digits decimal digits and nothing else.
bool ReadDigits(std::string_view text, std::size_t max_digits, int32_t& value);

}  // namespace vornex

#endif  // VORNEX_SUMMARY_PERIOD_H_
