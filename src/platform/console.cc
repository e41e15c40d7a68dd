#include "platform/console.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/fatal.h"
#include "platform/os.h"

namespace vornex {

namespace {

struct ConsoleState {
  char buffer[kConsoleBufferBytes];
  std::size_t used = 0;
  int64_t last_push = INT64_MIN / 2;
  unsigned shows = 0;
  bool failed = false;
};
ConsoleState g_console;

// Standard error is handle 2 on every host, as on DOS.
constexpr int kStandardError = 2;

constexpr int64_t kShowIntervalMs = 100;
// The clock is read on every 64th showing only: a year of log shows the
// progress line a million times, a few hundred thousand a second.
constexpr unsigned kShowsPerClockReading = 64;

void Push() {
  ConsoleState& c = g_console;
  std::size_t used = c.used;
  c.used = 0;
  if (used == 0 || c.failed) return;
  int error = 0;
  if (!Os().files.write_all(Os().console.standard_output(), c.buffer, used, &error)) {
    c.failed = true;  // the fatal stop's own message cannot get through either
    Fatal(DosErrorOfWrite(error), "writing standard output");
  }
}

}  // namespace

void ResetConsole() {
  g_console.used = 0;
  g_console.last_push = INT64_MIN / 2;
  g_console.shows = 0;
  g_console.failed = false;
}

void ConsoleWrite(std::string_view bytes) {
  ConsoleState& c = g_console;
  while (!bytes.empty()) {
    std::size_t n = bytes.size() < kConsoleBufferBytes - c.used ? bytes.size() : kConsoleBufferBytes - c.used;
    std::memcpy(c.buffer + c.used, bytes.data(), n);
    c.used += n;
    bytes.remove_prefix(n);
    if (c.used == kConsoleBufferBytes) Push();
  }
}

void ConsoleLine(std::string_view bytes) {
  ConsoleWrite(bytes);
  ConsoleWrite(kHostLineEnd);
}

void ConsoleShow() {
  if (++g_console.shows % kShowsPerClockReading != 1) return;
  int64_t now = Os().clock.milliseconds();
  if (now - g_console.last_push >= kShowIntervalMs) {
    g_console.last_push = now;
    Push();
  }
}

void ConsoleFlush() { Push(); }

void ConsoleErrorLine(std::string_view bytes) {
  std::string line(bytes);
  line += kHostLineEnd;
  int error = 0;
  static_cast<void>(Os().files.write_all(kStandardError, line.data(), line.size(), &error));
}

}  // namespace vornex
