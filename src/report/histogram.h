// The mailer usage histogram: 48 half-hour columns of 16 cells, shaded by the
// direction of the sessions that used the line, and a panel with the day's
// times and busy percentages.
#ifndef VORNEX_REPORT_HISTOGRAM_H_
#define VORNEX_REPORT_HISTOGRAM_H_

#include <cstdint>

#include "log/fields.h"
#include "log/sessions.h"
#include "report/report_file.h"

namespace vornex {

void MakeUsageHistogram(Report& report, const SessionList& list, const Text& target_date, uint16_t run_year,
                        uint16_t& busyPercent, int32_t& busySeconds);

// Share of the 86,400 seconds of a day in whole percent, halves away from zero.
int32_t DayPercent(int32_t seconds);

}  // namespace vornex

#endif  // VORNEX_REPORT_HISTOGRAM_H_
