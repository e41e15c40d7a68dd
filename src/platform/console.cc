#include "platform/console.h"

#include <cerrno>
#include <chrono>
#include <string>

#include "platform/fatal.h"
#include "platform/os.h"

namespace vornex {

namespace {

struct ConsoleState {
  std::string buffer;
  std::string* capture = nullptr;
  std::chrono::steady_clock::time_point last_push{};
  unsigned shows = 0;
  bool failed = false;
};
ConsoleState g_console;

constexpr std::size_t kConsoleBufferLimit = 1 << 16;
constexpr auto kShowInterval = std::chrono::milliseconds(100);
// The clock is read on every 64th showing only: a year of log shows the
// progress line a million times, a few hundred thousand a second.
constexpr unsigned kShowsPerClockReading = 64;

void Push() {
  ConsoleState& c = g_console;
  if (c.buffer.empty() || c.failed) {
    c.buffer.clear();
    return;
  }
  if (c.capture != nullptr) {
    c.capture->append(c.buffer);
    c.buffer.clear();
    return;
  }
  int error = 0;
  bool ok = OsWriteAll(OsStandardOutput(), c.buffer.data(), c.buffer.size(), &error);
  c.buffer.clear();
  if (!ok) {
    c.failed = true;  // the fatal stop's own message cannot get through either
    Fatal(DosErrorOfWrite(error), "writing standard output");
  }
}

}  // namespace

void CaptureConsole(std::string* sink) {
  g_console.buffer.clear();
  g_console.failed = false;
  g_console.capture = sink;
}

void ConsoleWrite(std::string_view bytes) {
  g_console.buffer.append(bytes);
  if (g_console.buffer.size() >= kConsoleBufferLimit) Push();
}

void ConsoleLine(std::string_view bytes) {
  ConsoleWrite(bytes);
  ConsoleWrite(kHostLineEnd);
}

void ConsoleShow() {
  if (++g_console.shows % kShowsPerClockReading != 1) return;
  auto now = std::chrono::steady_clock::now();
  if (now - g_console.last_push >= kShowInterval) {
    g_console.last_push = now;
    Push();
  }
}

void ConsoleFlush() { Push(); }

void ConsoleStopLine(std::string_view bytes) {
  ConsoleState& c = g_console;
  if (c.capture != nullptr) {
    ConsoleLine(bytes);
    Push();
    return;
  }
  int error = 0;
  if (!c.failed && !c.buffer.empty())
    c.failed = !OsWriteAll(OsStandardOutput(), c.buffer.data(), c.buffer.size(), &error);
  c.buffer.clear();
  if (!c.failed) c.failed = !OsWriteAll(OsStandardOutput(), bytes.data(), bytes.size(), &error);
  if (!c.failed)
    OsWriteAll(OsStandardOutput(), kHostLineEnd, std::char_traits<char>::length(kHostLineEnd), &error);
}

}  // namespace vornex
