// The console is standard output, buffered. The bytes are exactly those the
// program writes; only the number of system calls depends on the buffering.
// The buffer is a fixed one: writing to the console allocates nothing.
#ifndef VORNEX_PLATFORM_CONSOLE_H_
#define VORNEX_PLATFORM_CONSOLE_H_

#include <cstddef>
#include <string_view>

namespace vornex {

inline constexpr std::size_t kConsoleBufferBytes = 1 << 16;

void ConsoleWrite(std::string_view bytes);
// The text and the host's line end (LF here, CR LF on DOS and Windows).
void ConsoleLine(std::string_view bytes);
// "Show it at once": pushed out if a person could notice, at most about ten
// times a second.
void ConsoleShow();
// Push out everything now (before a section, a file's creation, a fatal stop,
// the end).
void ConsoleFlush();

// One line to standard error, at once and unbuffered, for what the operator
// should know beside the console's own lines. A failure to write it is
// ignored: it changes nothing of the run.
void ConsoleErrorLine(std::string_view bytes);

// A fresh console for a new run: nothing buffered, nothing failed.
void ResetConsole();

}  // namespace vornex

#endif  // VORNEX_PLATFORM_CONSOLE_H_
