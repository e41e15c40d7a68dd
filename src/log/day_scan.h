// Passing over the lines of other days, a block of the log at a time.
//
// A log of a year holds one day the caller wants among hundreds it does not.
// Of a line of another day only four things can be seen: it counts; the
// count is shown when it stands on a multiple of kLinesPerShowing after a
// line with a message; it can start or end a terminal call, which only a
// plain line holding "Human caller." or "Returned to T-Mail" does; and a
// dated line can turn the year, which only one whose date differs from the
// last dated line's does. The scan keeps those four as ReadLogLine would and
// stops before each line that ReadLogLine must read itself.
#ifndef VORNEX_LOG_DAY_SCAN_H_
#define VORNEX_LOG_DAY_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "log/line_year.h"
#include "log/progress.h"
#include "log/scan_path.h"

namespace vornex {

// The most target days a scan looks for: a month and the month before it,
// with the day before and after them.
constexpr std::size_t kMaxTargetDays = 64;

// What the scan knows of the run: the date texts of the target days, those
// of 5 characters (no line can carry another), and where counts are shown.
struct DayScan {
  ScanPath path = ScanPath::kPortable;
  std::size_t day_count = 0;
  char days[kMaxTargetDays][5] = {};
  // The places in the year (line_year.h) of the texts that are dates, and
  // whether some text is none.
  bool dated_day[12 * 31] = {};
  bool undated_day = false;
  ProgressSink progress;
  // False where the caller finds the terminal-call flag itself (the chunks
  // of the pass on threads): the pass then leaves place.human_caller_active.
  bool finds_flag = true;
};

// Adds a target day (a text of other than 5 characters is no line's date and
// is left out); false when there are kMaxTargetDays already.
bool AddTargetDay(DayScan& scan, std::string_view date);

// The 5 characters at text are the date text of a target day.
bool IsTargetDate(const DayScan& scan, const char* text);

// The first CR, LF or code 26 among n bytes (n when there is none), found
// the fastest way the path has.
std::size_t FindLineEnd(ScanPath path, const char* from, std::size_t n);

// Where the reading stands: carried into a pass and out of it.
struct ScanPlace {
  std::size_t at = 0;  // a line start
  int32_t line_count = 0;
  bool human_caller_active = false;
  LineYears years;
};

// The bytes the scan needs from a line start on to look at the line.
constexpr std::size_t kScanWindow = 384;

enum class ScanStop : uint8_t {
  kForReader,  // at a line ReadLogLine reads itself: of the target day, or a code 26
  kNearEnd,    // fewer than kScanWindow bytes are left to look at
};

// Passes over the lines of other days in bytes[0, size) from place.at on,
// counting them, keeping the terminal-call flag and showing the counts as
// ReadLogLine and its caller would, and leaves place at a line start.
ScanStop PassOtherDays(const DayScan& scan, const char* bytes, std::size_t size, ScanPlace& place);

}  // namespace vornex

#endif  // VORNEX_LOG_DAY_SCAN_H_
