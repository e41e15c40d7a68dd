// The year of a dated line. The mailer writes no year, so a log that is never
// rotated holds each day once a year. A dated line (one the reader takes
// apart whose characters 1-2 are a day 01 to 31 and 4-5 a month 01 to 12,
// with "/" between) has a place in the year, (month - 1) x 31 + (day - 1);
// the first dated line of a log is of year 0 and each later one of the year
// that puts it nearest the dated line before it. So December, then January,
// turns to a new year, while a stray line of a neighbouring day across New
// Year leaves the year as it was.
#ifndef VORNEX_LOG_LINE_YEAR_H_
#define VORNEX_LOG_LINE_YEAR_H_

#include <cstdint>
#include <string_view>

namespace vornex {

// A place is at most 11 x 31 + 30 = 371; the year turns when a place is more
// than this many before or after the one before it.
constexpr int32_t kYearTurnDistance = 186;
constexpr int32_t kPlacesInYear = 12 * 31;

struct LineYears {
  bool seen = false;  // a dated line has come
  int32_t year = 0;   // of the last dated line, counted from the first
  int32_t place = 0;  // of the last dated line
};

// The place of a line's date, or -1 when the line is not dated.
int32_t DatedPlace(std::string_view line);

// The latest year in which the day at place is a real day not after today:
// what the log's last dated line is in (29/02 in a leap year). A place that
// is no real day in any year (31/04) is this year's when it does not come
// after today in the year, else last year's.
uint16_t LatestYearOf(int32_t place, uint16_t today_year, uint16_t today_month, uint16_t today_day);

// The year of a dated line at place, which becomes the last one.
inline int32_t NextDatedLine(LineYears& years, int32_t place) {
  if (years.seen) {
    if (years.place - place > kYearTurnDistance) years.year += 1;
    if (place - years.place > kYearTurnDistance) years.year -= 1;
  }
  years.seen = true;
  years.place = place;
  return years.year;
}

}  // namespace vornex

#endif  // VORNEX_LOG_LINE_YEAR_H_
