// The use of the line over a day: the minutes of each half hour and the
// seconds on line, by direction, from the day's sessions, and the share of a
// day a time is. The day report draws them; the summary adds them up.
#ifndef VORNEX_DAY_USAGE_H_
#define VORNEX_DAY_USAGE_H_

#include <cstdint>

#include "log/sessions.h"

namespace vornex {

// What the sessions put into the chart and the panel: the minutes of each
// half hour (slot i holds minutes 30i to 30i + 30 of the day) and the seconds
// on line, by direction (Direction's values as indices).
constexpr int kHalfHours = 48;
struct UsageCount {
  uint16_t minutes[3][kHalfHours] = {};
  int32_t seconds[3] = {0, 0, 0};
  int32_t all = 0;  // of every session
};
UsageCount CountUsage(const SessionList& list);

// Share of the 86,400 seconds of a day in whole percent, halves away from zero.
int32_t DayPercent(int32_t seconds);

}  // namespace vornex

#endif  // VORNEX_DAY_USAGE_H_
