#ifndef VORNEX_PLATFORM_CLOCK_H_
#define VORNEX_PLATFORM_CLOCK_H_

#include <cstdint>

namespace vornex {

// The local date of the host clock, as DOS gives it (the year with all its
// digits, month 1-12, day 1-31).
void GetSystemDate(uint16_t& year, uint16_t& month, uint16_t& day);

}  // namespace vornex

#endif  // VORNEX_PLATFORM_CLOCK_H_
