// The lines that tell a period's summary nothing new, consumed a run at a
// time: after a line the reader has returned, the lines of the same date
// text (its first five characters) whose messages can only be of kind
// OtherLine are counted and passed over without being read one at a time.
// Such a line holds no session mark at its message's start, none of the
// pairs of letters that begin the classifier's other texts ("Pa" of the
// password texts, "Hu" of "Human caller.", and, while a terminal call is on,
// "Re" of "Returned to T-Mail"), and its message does not begin with "M" (the
// "Mailer started" lines that name the node). Its date, and so its day and
// year, is the line's before it. A run stops before any other line, a line of
// 15 characters or fewer or of more than 255, a code 26, and the last bytes
// in hand; ReadLogLine reads those as ever.
#ifndef VORNEX_LOG_QUIET_LINES_H_
#define VORNEX_LOG_QUIET_LINES_H_

#include <cstddef>

#include "log/reader.h"
#include "log/scan_path.h"

namespace vornex {

// The bytes a quiet line may need in hand from its start on.
constexpr std::size_t kQuietWindow = 32 * 9 + 1;

// The length of the quiet line at p, its line end included, or 0 when it is
// not one. p[0, kQuietWindow) must be readable; date is the five characters
// the line must begin with.
std::size_t QuietLineLength(ScanPath path, const char* p, const char* date, bool human_caller_active);

// After a dated line returned by ReadLogLine, with no progress shown (the
// summary's reader): consumes the quiet lines that follow it, counting them.
// Returns how many.
std::size_t PassQuietLines(LogReader& reader);

}  // namespace vornex

#endif  // VORNEX_LOG_QUIET_LINES_H_
