// What the command line decided for one run, read by the report sections.
#ifndef VORNEX_MAIN_RUN_OPTIONS_H_
#define VORNEX_MAIN_RUN_OPTIONS_H_

#include <cstdint>

namespace vornex {

struct RunOptions {
  bool HistogramOn = true;
  bool SessionsOn = true;
  bool LinksOn = true;
  bool DebugOn = false;
  bool DebugAppend = false;
  bool PreviousDay = false;
  bool DateGiven = false;
};

// The date of the run: the year with all its digits, month 1-12, day 1-31.
struct RunDate {
  uint16_t Year = 0;
  uint16_t Month = 0;
  uint16_t Day = 0;
};

}  // namespace vornex

#endif  // VORNEX_MAIN_RUN_OPTIONS_H_
