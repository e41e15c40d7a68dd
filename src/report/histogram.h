// The mailer usage histogram: 48 half-hour columns of 16 cells, shaded by the
// direction of the sessions that used the line, and a panel with the day's
// times and busy percentages.
#ifndef VORNEX_REPORT_HISTOGRAM_H_
#define VORNEX_REPORT_HISTOGRAM_H_

#include <array>
#include <cstdint>

#include "day/usage.h"
#include "fields/fields.h"
#include "log/sessions.h"
#include "report/report_file.h"

namespace vornex {

// year is that of the day reported (ReportedYear); the date label shows its
// last two digits after the target day.
struct BusyFigures {
  uint16_t busyPercent = 0;  // of the day, as 16 bits
  int32_t busySeconds = 0;   // on line in all three directions
};
BusyFigures MakeUsageHistogram(Report& report, const SessionList& list, const Text& target_date,
                               uint16_t year);

// The year of the day reported, from the date of the run: one less when the
// target day is a real day and month (dd/mm, day 1-31, month 1-12) that comes
// after the run's day in the year, so that the day lies in the year before.
uint16_t ReportedYear(const Text& target_date, uint16_t year, uint16_t month, uint16_t day);

// Cells of a bar, of 16, for minutes of a half hour over a number of days
// (1 for one day): rounded to the nearest, as the quotient is never a half.
int CellHeight(uint32_t minutes, uint32_t days);

// The 18 lines of the chart and its panel, each 75 characters of code page
// 437: the bars of heights[direction][slot] cells, the label's first eight
// characters in the panel's head, and for all, incoming, terminal and outgoing
// (in this order) the time and the share of a day of shown[k] seconds.
using UsageLines = std::array<Text, 18>;
UsageLines DrawUsageHistogram(const uint8_t heights[3][kHalfHours], const Text& label,
                              const int32_t shown[4]);

}  // namespace vornex

#endif  // VORNEX_REPORT_HISTOGRAM_H_
