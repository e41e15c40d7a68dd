#include "log/line_year.h"

namespace vornex {

namespace {

// The two characters at i as a number, or -1 when they are not both digits.
int32_t TwoDigits(std::string_view line, std::size_t i) {
  const char a = line[i], b = line[i + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

bool IsLeap(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Whether the day and month are a real date of the year.
bool RealDay(int32_t year, int32_t month, int32_t day) {
  static constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return day <= kDays[month - 1] || (month == 2 && day == 29 && IsLeap(year));
}

}  // namespace

uint16_t LatestYearOf(int32_t place, uint16_t today_year, uint16_t today_month, uint16_t today_day) {
  const int32_t month = place / 31 + 1, day = place % 31 + 1;
  const bool later = month > today_month || (month == today_month && day > today_day);
  const int32_t latest = later ? today_year - 1 : today_year;
  // A leap day is found at most eight years back (1896 to 1904 has none
  // between); a day of every year at once.
  for (int32_t year = latest; year > latest - 9 && year > 0; --year) {
    if (RealDay(year, month, day)) return static_cast<uint16_t>(year);
  }
  return static_cast<uint16_t>(latest);
}

int32_t DatedPlace(std::string_view line) {
  if (line.size() < 5 || line[2] != '/') return -1;
  const int32_t day = TwoDigits(line, 0), month = TwoDigits(line, 3);
  if (day < 1 || day > 31 || month < 1 || month > 12) return -1;
  return (month - 1) * 31 + (day - 1);
}

}  // namespace vornex
