// The console is standard output, buffered. The bytes are exactly those the
// program writes; only the number of system calls depends on the buffering.
#ifndef VORNEX_PLATFORM_CONSOLE_H_
#define VORNEX_PLATFORM_CONSOLE_H_

#include <string_view>

namespace vornex {

void ConsoleWrite(std::string_view bytes);
// The text and the host's line end (LF here, CR LF on DOS and Windows).
void ConsoleLine(std::string_view bytes);
// "Show it at once": pushed out if a person could notice, at most about ten
// times a second.
void ConsoleShow();
// Push out everything now (before a section, a fatal stop, the end).
void ConsoleFlush();

// The fatal stop's line: what is buffered, then the text and the line end,
// straight to the console and without the heap. A failure to write it is
// left as it is: the stop already has its number.
void ConsoleStopLine(std::string_view bytes);

// For tests: everything written goes to this string instead of the console.
void CaptureConsole(std::string* sink);

}  // namespace vornex

#endif  // VORNEX_PLATFORM_CONSOLE_H_
