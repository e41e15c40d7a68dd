/*
 * Turns the options of a period and the date of today into a first and a last day number, and
 * finds the earlier period to set beside the result. Dates become plain counts of days, so that
 * lengths, limits and comparisons are integer arithmetic, and turn back into dates where a month,
 * a year or a message needs them. ResolvePeriod fixes the last day open to a period and passes the
 * request to the function for its kind; month, year and range then go through one common check of
 * their bounds. A request that is turned down leaves the period untouched. PreviousPeriod takes a
 * period already resolved, with the kind it came from.
 */
#include "summary/period.h"

#include <cstdio>

namespace vornex {

namespace {

// So 2000 and 2024 are leap years, and 1900 is none.
bool IsLeap(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Whether day/month comes after the date's day and month in a year.
bool LaterInYear(int32_t day, int32_t month, const CivilDate& date) {
  return month > date.month || (month == date.month && day > date.day);
}

// The latest day/month not after the date; a 29/02 looks back to a leap year.
CivilDate LatestNotAfter(int32_t day, int32_t month, const CivilDate& date) {
  // On 2026-03-05, 24/12 gives 2025-12-24, and 29/02 steps back over 2026 and 2025 to 2024. The
  // search ends only for a day that some year has, so ReadDayMonth must have accepted it: 30/02
  // would never be found.
  int32_t year = LaterInYear(day, month, date) ? date.year - 1 : date.year;
  while (!IsRealDate(year, month, day)) --year;
  return CivilDate{year, month, day};
}

// The first day/month on or after the date.
CivilDate FirstNotBefore(int32_t day, int32_t month, const CivilDate& date) {
  // From 2025-12-20, 05/01 gives 2026-01-05, which lets a range run over the new year; the start's
  // own day gives the start itself. The same precondition holds as for the search backwards.
  bool earlier = month < date.month || (month == date.month && day < date.day);
  int32_t year = earlier ? date.year + 1 : date.year;
  while (!IsRealDate(year, month, day)) ++year;
  return CivilDate{year, month, day};
}

}  // namespace

bool ReadDigits(std::string_view text, std::size_t max_digits, int32_t& value) {
  // An empty text would otherwise pass as 0. The limit on digits also guards the multiplication
  // below: up to 9 of them fit an int32_t.
  if (text.empty() || text.size() > max_digits) return false;
  value = 0;
  for (char c : text) {
    // Signs and spaces are refused as well. The value may then hold the digits read so far, so it
    // counts only after true.
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

int32_t DaysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // A month that does not exist has no days, which makes IsRealDate false for it whatever the day,
  // and keeps the index below within the table.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

bool IsRealDate(int32_t year, int32_t month, int32_t day) {
  return day >= 1 && day <= DaysInMonth(year, month);
}

// The civil calendar's day count, proleptic Gregorian, in whole eras of 400
// years so that every step is exact.
int64_t DayNumber(const CivilDate& date) {
  // Counts years from March, so January and February belong to the year before and a leap day
  // falls at the very end, where it shifts no other month.
  int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  // Division in C++ rounds towards zero; taking off 399 first makes it round down, so that year -1
  // falls in era -1 and year_of_era stays within 0 to 399.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t year_of_era = y - era * 400;
  int64_t m = date.month;
  // Five months from March on have 153 days (31, 30, 31, 30, 31), and the fraction gives the days
  // before each: April, counted as 1, has (153 + 2) / 5 = 31 before it.
  int64_t day_of_year = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era has 146097 days, and 719468 lie between the count's start, 1 March of year 0, and
  // 1970-01-01. That day itself gives 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + day_of_era - 719468;
}

CivilDate DateOfDayNumber(int64_t days) {
  int64_t z = days + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t day_of_era = z - era * 146097;
  // Takes out the leap days so that dividing by 365 gives the year. The last term matters on the
  // era's last day alone: 146096 - 100 + 4 - 1 = 145999 gives 399, where 146000 would give 400.
  int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  int64_t mp = (5 * day_of_year + 2) / 153;
  int64_t day = day_of_year - (153 * mp + 2) / 5 + 1;
  // Undoes the count from March: 0 is March, 9 December, 10 January. The last two months then get
  // back the year that DayNumber took off.
  int64_t month = mp < 10 ? mp + 3 : mp - 9;
  int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return CivilDate{static_cast<int32_t>(year), static_cast<int32_t>(month), static_cast<int32_t>(day)};
}

std::string IsoDate(const CivilDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(date.year),
                static_cast<int>(date.month), static_cast<int>(date.day));
  return text;
}

bool ReadDayMonth(std::string_view text, int32_t& day, int32_t& month) {
  std::size_t slash = text.find('/');
  // The limit of two digits a side is kept here; an empty side, as in "/12", is left for
  // ReadDigits to refuse.
  if (slash == std::string_view::npos || slash > 2 || text.size() - slash - 1 > 2) return false;
  if (!ReadDigits(text.substr(0, slash), 3, day) || !ReadDigits(text.substr(slash + 1), 3, month))
    return false;
  // 29/02 is a day of some years; 30/02 and 31/04 of none.
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(2000, month);
}

bool ReadIsoDate(std::string_view text, CivilDate& date) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  // The digits are read before the date is judged, and the parts are written as they are read, so
  // after false the date may be half filled. Year 0 is refused.
  return ReadDigits(text.substr(0, 4), 4, date.year) && ReadDigits(text.substr(5, 2), 2, date.month) &&
         ReadDigits(text.substr(8, 2), 2, date.day) && date.year >= 1 &&
         IsRealDate(date.year, date.month, date.day);
}

namespace {

// The period from first to last, cut at the end (yesterday, or today with
// --today), and not longer than a year: or false with what is wrong.
bool Within(int64_t first, int64_t last, int64_t end, const char* what, Period& period, std::string& error) {
  // On 10 March without --today the end is 9 March, so a request for March becomes its first 9
  // days.
  if (last > end) last = end;
  if (last < first) {
    error = std::string(what) + (first == end + 1 ? " has begun today: it has no day before today yet "
                                                    "(--today takes in today)"
                                                  : " lies after today");
    return false;
  }
  // Both ends count, hence the 1. A whole leap year is exactly 366 days and passes.
  if (last - first + 1 > kMaxPeriodDays) {
    error = "the period " + IsoDate(DateOfDayNumber(first)) + " to " + IsoDate(DateOfDayNumber(last)) +
            " is longer than 366 days";
    return false;
  }
  period = Period{first, last};
  return true;
}

bool DaysPeriod(const PeriodRequest& request, int64_t end, Period& period, std::string& error) {
  if (request.days < 1 || request.days > kMaxPeriodDays) {
    error = "--days takes a number of days from 1 to 366";
    return false;
  }
  // Seven days up to day number 9 are 3 to 9: without the 1 there would be eight.
  period = Period{end - request.days + 1, end};
  return true;
}

// MM: the latest such month that has begun; yyyy-mm: that one.
bool MonthPeriod(const PeriodRequest& request, const CivilDate& today, int64_t end, Period& period,
                 std::string& error) {
  const std::string& text = request.month;
  int32_t year = 0, month = 0;
  const bool with_year = text.size() == 7 && text[4] == '-';
  // Without a year up to six digits pass, so that 13 or 202603 is answered by the message on the
  // range of months below, not as a malformed text.
  if (with_year ? !ReadDigits(std::string_view(text).substr(0, 4), 4, year) ||
                      !ReadDigits(std::string_view(text).substr(5), 2, month) || year < 1
                : !ReadDigits(text, 6, month)) {
    error = "bad month '" + text + "' for --month (MM or yyyy-mm)";
    return false;
  }
  if (month < 1 || month > 12) {
    error = "--month takes a month from 1 to 12";
    return false;
  }
  // In March 2026, 12 means December 2025, while 03 means the current month, which Within then
  // cuts at the end.
  if (!with_year) year = month > today.month ? today.year - 1 : today.year;
  const int64_t first = DayNumber(CivilDate{year, month, 1});
  const int64_t last = DayNumber(CivilDate{year, month, DaysInMonth(year, month)});
  return Within(first, last, end, "the month", period, error);
}

bool YearPeriod(const PeriodRequest& request, int64_t end, Period& period, std::string& error) {
  if (request.year < 1) {
    error = "--year takes a year of four digits";
    return false;
  }
  return Within(DayNumber(CivilDate{request.year, 1, 1}), DayNumber(CivilDate{request.year, 12, 31}), end,
                "the year", period, error);
}

// A date of --from or --to: with its year as it stands; dd/mm the latest such
// day not after today (--from) or the first such day from the period's first
// on (--to).
bool RangeDate(const std::string& text, const char* option, const CivilDate* from, const CivilDate& today,
               CivilDate& date, std::string& error) {
  if (ReadIsoDate(text, date)) return true;
  int32_t day = 0, month = 0;
  if (!ReadDayMonth(text, day, month)) {
    error = "bad date '" + text + "' for " + option + " (dd/mm or yyyy-mm-dd)";
    return false;
  }
  // A start is sought backwards from today and has no from yet; an end is sought forwards from the
  // start, so the start must be read first.
  date = from == nullptr ? LatestNotAfter(day, month, today) : FirstNotBefore(day, month, *from);
  return true;
}

bool RangePeriod(const PeriodRequest& request, const CivilDate& today, int64_t end, Period& period,
                 std::string& error) {
  CivilDate from, to;
  if (!RangeDate(request.from, "--from", nullptr, today, from, error)) return false;
  int64_t last = end;
  if (!request.to.empty()) {
    if (!RangeDate(request.to, "--to", &from, today, to, error)) return false;
    last = DayNumber(to);
    // Compared with today and not with end: a range whose end is named may take in today even
    // without --today, as long as it starts earlier.
    if (last > DayNumber(today)) {
      error = "the period " + IsoDate(from) + " to " + IsoDate(to) + " goes past today, " + IsoDate(today);
      return false;
    }
    // Only an end written with its year can get here, since FirstNotBefore gives no day before the
    // start.
    if (last < DayNumber(from)) {
      error = "the period " + IsoDate(from) + " to " + IsoDate(to) + " ends before it begins";
      return false;
    }
  }
  if (DayNumber(from) > end) {
    error =
        "the period begins " + std::string(DayNumber(from) == end + 1 ? "today: it has no day before today "
                                                                        "(--today takes in today)"
                                                                      : "after today");
    return false;
  }
  // Passes its own last day as the limit, so nothing is cut and only the length is still checked.
  return Within(DayNumber(from), last, last, "the period", period, error);
}

}  // namespace

bool ResolvePeriod(const PeriodRequest& request, const CivilDate& today, Period& period, std::string& error) {
  const int64_t end = request.today ? DayNumber(today) : DayNumber(today) - 1;
  switch (request.kind) {
    case PeriodKind::kDays:
      return DaysPeriod(request, end, period, error);
    case PeriodKind::kMonth:
      return MonthPeriod(request, today, end, period, error);
    case PeriodKind::kYear:
      return YearPeriod(request, end, period, error);
    case PeriodKind::kRange:
      return RangePeriod(request, today, end, period, error);
  }
  // Reached only by a value outside the enumeration; no message is set for it.
  return false;
}

Period PreviousPeriod(PeriodKind kind, const Period& period) {
  const CivilDate first = DateOfDayNumber(period.first), last = DateOfDayNumber(period.last);
  if (kind == PeriodKind::kMonth) {
    const CivilDate before = DateOfDayNumber(period.first - 1);  // the last day of the month before
    const bool whole = last.day == DaysInMonth(last.year, last.month);
    // All of April gives all of March, 31 days against 30. March cut at the 15th gives 1 to 15
    // February, and cut at the 30th it gives the whole of February, which has no such day.
    const int32_t day = whole || last.day > before.day ? before.day : last.day;
    return Period{DayNumber(CivilDate{before.year, before.month, 1}),
                  DayNumber(CivilDate{before.year, before.month, day})};
  }
  if (kind == PeriodKind::kYear) {
    const int32_t year = first.year - 1;
    int32_t day = last.day;
    // 1 January to 29 February 2024 is set against 1 January to 28 February 2023.
    if (!IsRealDate(year, last.month, day)) day = DaysInMonth(year, last.month);
    return Period{DayNumber(CivilDate{year, 1, 1}), DayNumber(CivilDate{year, last.month, day})};
  }
  const int64_t length = period.last - period.first + 1;
  // Days 10 to 16 are 7 long and give 3 to 9, with no gap and no overlap.
  return Period{period.first - length, period.first - 1};
}

}  // namespace vornex
