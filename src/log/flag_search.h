// The terminal-call flag where a pass over other days' lines leaves off: the
// one that the last piece holding "Human caller." or "Returned to T-Mail"
// that ClassifyMessage acts on left, found by a search backwards. Most
// stretches of a log have such a piece near their end.
#ifndef VORNEX_LOG_FLAG_SEARCH_H_
#define VORNEX_LOG_FLAG_SEARCH_H_

#include <cstddef>
#include <cstdint>

#include "log/scan_path.h"

namespace vornex {

// The terminal-call flag after the lines (and pieces) of p[from, to), both
// line starts with no code 26 between, from `flag` before them, searched the
// way the path goes.
bool FlagAfterLines(const char* p, std::size_t from, std::size_t to, bool flag, ScanPath path);

// What the lines of p[from, to) leave the flag whatever it was before them:
// on, off, or as it was (no piece of them decides).
enum class FlagFound : uint8_t { kAsBefore, kOn, kOff };
FlagFound FindFlag(const char* p, std::size_t from, std::size_t to, ScanPath path);

inline bool FlagAfter(FlagFound found, bool before) {
  return found == FlagFound::kAsBefore ? before : found == FlagFound::kOn;
}

}  // namespace vornex

#endif  // VORNEX_LOG_FLAG_SEARCH_H_
