#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"

namespace vornex {

namespace {
FatalHandler g_handler = nullptr;
bool g_stopping = false;
}  // namespace

void SetFatalHandler(FatalHandler handler) { g_handler = handler; }

void Fatal(uint16_t code, std::string_view place) {
  // Put together without the heap: an allocation that failed may be what
  // brought us here.
  char message[320];
  int head = std::snprintf(message, sizeof message, "Runtime error %u at ", static_cast<unsigned>(code));
  std::size_t length = head > 0 ? static_cast<std::size_t>(head) : 0;
  std::size_t room = sizeof message - length - 1;
  std::size_t taken = place.size() < room ? place.size() : room;
  std::memcpy(message + length, place.data(), taken);
  length += taken;
  message[length++] = '.';
  if (g_handler != nullptr) {
    g_handler(code, std::string(message, length));
    std::abort();  // a handler must not return
  }
  // A failing console may itself be what brought us here: write what we can
  // and leave with the code of the first failure.
  if (!g_stopping) {
    g_stopping = true;
    ConsoleStopLine(std::string_view(message, length));
  }
  std::exit(code);
}

}  // namespace vornex
