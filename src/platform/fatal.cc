#include "platform/fatal.h"

#include <cstdlib>

#include "platform/console.h"

namespace vornex {

namespace {
FatalHandler g_handler = nullptr;
bool g_stopping = false;
}  // namespace

void SetFatalHandler(FatalHandler handler) { g_handler = handler; }

void Fatal(uint16_t code, std::string_view place) {
  std::string message = "Runtime error " + std::to_string(code) + " at ";
  message.append(place);
  message += ".";
  if (g_handler != nullptr) {
    g_handler(code, message);
    std::abort();  // a handler must not return
  }
  // A failing console may itself be what brought us here: write what we can
  // and leave with the code of the first failure.
  if (!g_stopping) {
    g_stopping = true;
    ConsoleLine(message);
    ConsoleFlush();
  }
  std::exit(code);
}

}  // namespace vornex
