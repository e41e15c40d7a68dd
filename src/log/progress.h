// The line count the console shows while the log is read: after a call of
// ReadLogLine, whenever the count stands on a multiple of kLinesPerShowing.
// The reader shows the counts of the lines it passes over by the same rule.
#ifndef VORNEX_LOG_PROGRESS_H_
#define VORNEX_LOG_PROGRESS_H_

#include <cstdint>

#include "fields/fields.h"

namespace vornex {

constexpr int32_t kLinesPerShowing = 25;

// Where the caller shows a line count.
struct ProgressSink {
  void (*Show)(void* context, int32_t line_count) = nullptr;
  void* context = nullptr;
};

// Whether the count is shown after a call that leaves it at line_count.
inline bool ShowsLineCount(int32_t line_count) { return line_count % kLinesPerShowing == 0; }

// How many more lines until count, a wrapping 32-bit count, stands on a count
// that is shown (1 to kLinesPerShowing; past INT32_MAX the count wraps to
// INT32_MIN, and INT32_MIN + 23 is the first multiple there).
inline uint32_t LinesToShowing(uint32_t count) {
  constexpr int64_t kEvery = kLinesPerShowing;
  const int64_t v = Wrap(count);
  const int64_t rest = v % kEvery;
  int64_t k = rest >= 0 ? kEvery - rest : -rest;
  if (v + k > INT32_MAX) k = (INT32_MAX - v) + (kEvery - 1);
  return static_cast<uint32_t>(k);
}

}  // namespace vornex

#endif  // VORNEX_LOG_PROGRESS_H_
