// The fatal stop thrown through a run instead of ending the process, for the
// tests and fuzz targets that run the program in process:
// StartRun(RunSetup{backend, ThrowFatalStop}) and catch FatalStop.
#ifndef VORNEX_PLATFORM_FATAL_STOP_TEST_SUPPORT_H_
#define VORNEX_PLATFORM_FATAL_STOP_TEST_SUPPORT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace vornex {

struct FatalStop {
  uint16_t code;
  std::string message;  // the Runtime error line
};

[[noreturn]] inline void ThrowFatalStop(uint16_t code, std::string_view message) {
  throw FatalStop{code, std::string(message)};
}

}  // namespace vornex

#endif  // VORNEX_PLATFORM_FATAL_STOP_TEST_SUPPORT_H_
