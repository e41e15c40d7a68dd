// The date of the run, as the clock gives it (or stepped back a day by -1).
#ifndef VORNEX_FIELDS_RUN_DATE_H_
#define VORNEX_FIELDS_RUN_DATE_H_

#include <cstdint>

namespace vornex {

// The year with all its digits, month 1-12, day 1-31.
struct RunDate {
  uint16_t Year = 0;
  uint16_t Month = 0;
  uint16_t Day = 0;
};

}  // namespace vornex

#endif  // VORNEX_FIELDS_RUN_DATE_H_
