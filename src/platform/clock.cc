/*
 * Reads the host's date and a millisecond counter; GetSystemDate asks the current backend instead,
 * so a simulated date can replace the host's.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

#include "platform/os.h"
#include "platform/os_host.h"

namespace vornex {

// tm counts years from 1900 and months from 0: 126 and 2 become 2026 and 3.
void host::OsLocalDate(uint16_t* year, uint16_t* month, uint16_t* day) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  *year = static_cast<uint16_t>(local.tm_year + 1900);
  *month = static_cast<uint16_t>(local.tm_mon + 1);
  *day = static_cast<uint16_t>(local.tm_mday);
}

int64_t host::OsMilliseconds() {
  // Steady, so resetting the wall clock cannot distort intervals; only differences between
  // readings mean anything.
  auto since_start = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count());
}

void GetSystemDate(uint16_t& year, uint16_t& month, uint16_t& day) {
  Os().clock.local_date(&year, &month, &day);
}

}  // namespace vornex
