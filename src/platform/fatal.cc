#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console.h"

namespace vornex {

namespace {

// "Runtime error 65535 at " and a place of a DOS path and its action.
constexpr std::size_t kMessageBytes = 512;

struct FatalState {
  FatalHandler handler = nullptr;
  bool to_console = true;
  void (*cleanup)() = nullptr;
  bool stopping = false;
  uint16_t code = 0;
  char message[kMessageBytes] = {};
  std::size_t length = 0;
};
FatalState g_fatal;

void Append(std::string_view text) {
  std::size_t room = kMessageBytes - g_fatal.length;
  std::size_t n = text.size() < room ? text.size() : room;
  std::memcpy(g_fatal.message + g_fatal.length, text.data(), n);
  g_fatal.length += n;
}

void AppendNumber(uint16_t value) {
  char digits[5];
  std::size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value = static_cast<uint16_t>(value / 10);
  } while (value != 0);
  while (n > 0) Append(std::string_view(&digits[--n], 1));
}

[[noreturn]] void Leave() {
  if (g_fatal.handler != nullptr) {
    g_fatal.handler(g_fatal.code, std::string_view(g_fatal.message, g_fatal.length));
    std::abort();  // a handler must not return
  }
  std::exit(g_fatal.code);
}

}  // namespace

void ResetFatal(FatalHandler handler) {
  g_fatal.handler = handler;
  g_fatal.to_console = true;
  g_fatal.stopping = false;
}

void FatalToHandlerOnly(FatalHandler handler) {
  ResetFatal(handler);
  g_fatal.to_console = false;
}

void SetFatalCleanup(void (*cleanup)()) { g_fatal.cleanup = cleanup; }

void Fatal(uint16_t code, std::string_view place) {
  // A failing console may itself be what brought us here, and it may fail
  // again while the message goes out: that stops again through here, and
  // leaves with the first failure's number.
  if (!g_fatal.stopping) {
    g_fatal.stopping = true;
    g_fatal.code = code;
    g_fatal.length = 0;
    Append("Runtime error ");
    AppendNumber(code);
    Append(" at ");
    Append(place.substr(0, kMessageBytes - 32));
    Append(".");
    // First, since the console may fail and stop again.
    if (g_fatal.cleanup != nullptr) g_fatal.cleanup();
    if (g_fatal.to_console) {
      ConsoleLine(std::string_view(g_fatal.message, g_fatal.length));
      ConsoleFlush();
    }
  }
  Leave();
}

}  // namespace vornex
