#include "platform/clock.h"

#include <ctime>

namespace vornex {

void GetSystemDate(uint16_t& year, uint16_t& month, uint16_t& day) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  year = static_cast<uint16_t>(local.tm_year + 1900);
  month = static_cast<uint16_t>(local.tm_mon + 1);
  day = static_cast<uint16_t>(local.tm_mday);
}

}  // namespace vornex
