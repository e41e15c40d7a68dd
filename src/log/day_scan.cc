// Implementation details.
//
// A pass looks at 64 bytes at a time and makes two bit masks of them (the
// ways of making them, one for each instruction set, are in
// day_scan_masks.h): the line ends (the last byte of each: a LF, or a CR
// without a LF after it) and the places worth a look: a code 26, and a line
// end after which the first, second, fourth or fifth character differs from the date
// text that goes by quietly. That text is the last dated line's: the lines of
// a day mostly begin with the same five characters, and a line of the target
// day, of another date, is then a place too. Only while the last dated line
// has the target day's characters there is it a text no line begins with, so
// that every line is a place until the date changes. A place that is a line
// dated with another date gives the year its turn (if any) and a new pass,
// whose masks look for the new date text. A block with no such place and no
// long line is done with a popcount of its line ends, and the count shown
// when it passes a multiple of 25. The rest (HandleBlock) goes through the
// block's places in the order of the log: a line of the target day and a
// code 26 stop the pass before their line, for the line-at-a-time reading; a
// line of more than 255 characters is taken piece by piece, each piece dated
// on its own. The bytes hold a window of at least kLookAhead beyond the
// block, so that a line begun in it can be seen to its end.
//
// The terminal-call flag is not followed through the pass: only its value
// where the pass leaves off can be seen, found by a search backwards from
// there (flag_search.h). The masks look for two fewer kinds of byte, a tenth
// of a run.
#include "log/day_scan.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "fields/fields.h"
#include "log/day_scan_masks.h"
#include "log/flag_search.h"
#include "log/line_ends.h"
#include "log/line_texts.h"
#include "log/line_year.h"

namespace vornex {

namespace {

using line_texts::kStampLength;
using scan::BitsBelow;
using scan::BitsUpTo;
using scan::BlockLooks;
using scan::BlockMasks;
using scan::CountBits;
using scan::HighestBit;
using scan::kBlock;
using scan::LowestBit;
using scan::NthBit;
using scan::PortableBlock;

// The pass over one stretch of bytes.
struct Window {
  const DayScan& scan;
  std::size_t end;  // of the bytes
  ScanPlace& place;
};

// Beyond a block: a line begun in it, up to its 256th character (which tells
// a long line), and the LF after its CR.
constexpr std::size_t kLookAhead = 320;
constexpr std::size_t kWindow = kBlock + kLookAhead;
static_assert(kWindow == kScanWindow, "the bytes a pass needs beyond a line start");

// The log comes from memory far slower than a block is looked at: the bytes
// this far ahead are asked for while the block is worked on.
constexpr std::size_t kPrefetchAhead = 2048;

VORNEX_ALWAYS_INLINE void Prefetch(const char* at) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(at);
#else
  static_cast<void>(at);
#endif
}

// Where a pass over the lines stands.
struct Pass {
  const char* p;           // the buffer
  std::size_t b;           // the block in hand
  std::size_t line_begin;  // the start of the line open at the block
  uint32_t count;          // LineCount up to the block
  uint32_t need;           // line ends until the count stands on a multiple of 25
  LineYears years;
};

enum class Outcome {
  kStopped,    // at a line start that the line-at-a-time reading takes
  kRestart,    // at a line start, after a line dated anew or a long line: a new pass
  kRefill,     // at a line start too near the end of the buffer
  kNextBlock,  // the block is done
};

// The start of the line that holds the block's byte at bit.
std::size_t LineStartBefore(const Pass& s, uint64_t ends, unsigned bit) {
  uint64_t before = ends & BitsBelow(bit);
  return before != 0 ? s.b + HighestBit(before) + 1 : s.line_begin;
}

// The length of the line from start whose line end has its last byte at end.
std::size_t LineLength(const char* p, std::size_t start, std::size_t end) {
  return end - start - (end > start && p[end] == kLF && p[end - 1] == kCR ? 1 : 0);
}

std::size_t FirstLineEnd(const Window& r, const char* p, std::size_t from, std::size_t limit) {
  return scan::FirstLineEnd(p, from, limit, r.scan.path);
}

// The first CR, LF or code 26 from `from` on; start + 256 when the line that
// begins at start has none up to there (longer than 255 characters).
std::size_t LineEndFrom(const Window& r, const char* p, std::size_t from, std::size_t start) {
  return FirstLineEnd(r, p, from, start + Text::kMax + 1);
}

// Leaves the pass at `at` with count lines read.
Outcome LeaveAt(Window& r, const Pass& s, std::size_t at, uint32_t count, Outcome why) {
  r.place.at = at;
  r.place.line_count = Wrap(count);
  r.place.years = s.years;
  return why;
}

void ShowCount(const Window& r, uint32_t count) {
  if (r.scan.progress.Show != nullptr) r.scan.progress.Show(r.scan.progress.context, Wrap(count));
}

// The line from start is one of a target day (of more than 15 characters).
// Kept out of the pass's loop: inlined there, it costs the loop registers
// (2% of a run on the busy log).
VORNEX_NOINLINE bool IsDayLine(const Window& r, const char* p, std::size_t start) {
  return IsTargetDate(r.scan, p + start) && LineEndFrom(r, p, start, start) > start + kStampLength;
}

// The date text of the last dated line; before the first, one that no line
// that could be dated begins with.
void LastDateText(const LineYears& years, char (&text)[5]) {
  if (!years.seen) {
    std::memset(text, kLF, sizeof text);
    return;
  }
  const int32_t day = years.place % 31 + 1, month = years.place / 31 + 1;
  text[0] = static_cast<char>('0' + day / 10);
  text[1] = static_cast<char>('0' + day % 10);
  text[2] = '/';
  text[3] = static_cast<char>('0' + month / 10);
  text[4] = static_cast<char>('0' + month % 10);
}

// The date text whose lines go by: the last dated line's (before the first,
// one no line begins with), unless a target day's has its 1st, 2nd, 4th and
// 5th characters (the masks compare no others), whose lines the pass must
// stop at; then none goes by.
void QuietDateText(const DayScan& scan, const LineYears& years, char (&text)[5]) {
  LastDateText(years, text);
  for (std::size_t i = 0; i < scan.day_count; ++i) {
    const char* day = scan.days[i];
    if (text[0] == day[0] && text[1] == day[1] && text[3] == day[3] && text[4] == day[4]) {
      std::memset(text, kLF, sizeof text);
      return;
    }
  }
}

// The year after a line (or piece) from start of more than 15 characters:
// true when it is dated at another place than the last dated line, which it
// then becomes.
bool DatesAnew(LineYears& years, const char* p, std::size_t start) {
  const int32_t place = DatedPlace(std::string_view(p + start, 5));
  if (place < 0 || (years.seen && place == years.place)) return false;
  NextDatedLine(years, place);
  return true;
}

// The same for a line from start of any length.
bool LineDatesAnew(const Window& r, LineYears& years, const char* p, std::size_t start) {
  const int32_t place = DatedPlace(std::string_view(p + start, 5));
  if (place < 0 || (years.seen && place == years.place)) return false;
  return LineEndFrom(r, p, start, start) > start + kStampLength && DatesAnew(years, p, start);
}

// A line longer than 255 characters from start: each piece counts, can be
// shown and is dated, as a line of its own; a piece of the target day stops
// the pass.
Outcome PassLongLine(Window& r, Pass s, std::size_t start, uint32_t count) {
  const char* p = s.p;
  for (std::size_t piece = start;;) {
    if (piece + Text::kMax + 2 > r.end) return LeaveAt(r, s, piece, count, Outcome::kRefill);
    const std::size_t end = FirstLineEnd(r, p, piece, piece + Text::kMax);
    if (p[end] == kEndOfFile) return LeaveAt(r, s, piece, count, Outcome::kStopped);
    const std::size_t length = end - piece;
    if (length > kStampLength) {
      if (IsDayLine(r, p, piece)) return LeaveAt(r, s, piece, count, Outcome::kStopped);
      DatesAnew(s.years, p, piece);
      if (LinesToShowing(count) == 1) ShowCount(r, count + 1);
    }
    ++count;
    if (p[end] == kCR || p[end] == kLF) {
      const std::size_t next = end + 1 + (p[end] == kCR && p[end + 1] == kLF ? 1 : 0);
      return LeaveAt(r, s, next, count, Outcome::kRestart);
    }
    piece = end;
  }
}

// The places of a block in the order of the log; kNextBlock when none ends
// the pass. s.count and s.need are those up to the block.
Outcome HandleBlock(Window& r, Pass& s, uint64_t ends, uint64_t hot) {
  const char* p = s.p;
  const std::size_t b = s.b;
  const std::size_t first_end = ends != 0 ? b + LowestBit(ends) : b + kBlock;
  if (first_end - s.line_begin > Text::kMax) return PassLongLine(r, s, s.line_begin, s.count);

  uint64_t pending = ends;  // line ends not yet counted
  uint32_t count = s.count;
  uint32_t need = s.need;
  for (;;) {
    const unsigned end_bit = CountBits(pending) >= need ? NthBit(pending, need) : 64;
    const unsigned hot_bit = hot != 0 ? LowestBit(hot) : 64;
    if (end_bit == 64 && hot_bit == 64) break;
    if (end_bit <= hot_bit) {
      // The count stands on a multiple of 25: shown after a line with a message.
      // (A line end that is a place worth a look is first counted.)
      pending &= ~BitsUpTo(end_bit);
      count += need;
      need = LinesToShowing(count);
      if (LineLength(p, LineStartBefore(s, ends, end_bit), b + end_bit) > kStampLength) ShowCount(r, count);
      continue;
    }
    hot &= hot - 1;
    const std::size_t at = b + hot_bit;
    const std::size_t start = LineStartBefore(s, ends, hot_bit);
    const uint32_t before = count + CountBits(pending & BitsBelow(hot_bit));
    if ((ends >> hot_bit & 1) != 0) {
      // A line end: the line after it may be of the target day, or dated
      // anew (the masks of the rest of the block then look for the old date).
      const uint32_t through = count + CountBits(pending & BitsUpTo(hot_bit));
      if (IsDayLine(r, p, at + 1)) return LeaveAt(r, s, at + 1, through, Outcome::kStopped);
      if (!LineDatesAnew(r, s.years, p, at + 1)) continue;
      return LeaveAt(r, s, at + 1, through, Outcome::kRestart);
    }
    // Else a code 26.
    return LeaveAt(r, s, start, before, Outcome::kStopped);
  }
  const unsigned left = CountBits(pending);
  s.count = count + left;
  s.need = need - left;
  return Outcome::kNextBlock;
}

// The blocks of the buffer from s.b on while a window is left beyond them.
// The loop keeps the pass in registers and leaves to HandleBlock only the
// blocks with a place worth a look, with more than one multiple of 25 among
// their line ends, or without a line end (or after one without), where a line
// may be long. The start of the open line is worked out from the line ends of
// the block before, unless it had none. After a line dated anew, and after a
// long line, a new pass begins where HandleBlock left off.
template <class Block>
VORNEX_ALWAYS_INLINE Outcome PassBlocks(Window& r, Pass& s, std::size_t last_block) {
  const char* p = s.p;
  for (;;) {
    // The masks know a line of the day, or one dated anew, by the line end
    // before it; the first line of the pass has none in it.
    if (IsDayLine(r, p, s.b)) return LeaveAt(r, s, s.b, s.count, Outcome::kStopped);
    LineDatesAnew(r, s.years, p, s.b);
    char quiet[5];
    QuietDateText(r.scan, s.years, quiet);
    const Block block(BlockLooks{quiet});
    std::size_t b = s.b;
    std::size_t line_begin = s.b;            // the open line's start, when the block before had no line end
    uint64_t prev_ends = uint64_t{1} << 63;  // the line ends of the block before; at first as if after one
    uint32_t goal = s.count + s.need;        // the count on the next multiple of 25
    uint32_t need = s.need;
    // A block goes by quietly when it has nothing of note and n line ends
    // with n - 1 < limit (n - 1 wraps when there are none): limit is need - 1,
    // and 0 after a block without line ends, whose line may go on too long.
    // Through quiet blocks need itself is left behind; it is limit + 1.
    uint32_t limit = need - 1;
    Outcome o = Outcome::kNextBlock;
    for (; b <= last_block; b += kBlock) {
      Prefetch(p + std::min(b + kPrefetchAhead, last_block));
      const BlockMasks m = block.Masks(p + b);
      unsigned n = Block::Count(m.ends);
      if (VORNEX_LIKELY(m.hot == 0 && n - 1 < limit)) {
        limit -= n;
        prev_ends = m.ends;
        continue;
      }
      if (prev_ends != 0) need = limit + 1;
      bool handle = m.hot != 0;
      if (VORNEX_UNLIKELY((m.ends == 0) | (prev_ends == 0)) && !handle) {
        // A stretch without line ends: the open line may be longer than 255.
        if (prev_ends != 0) line_begin = b - kBlock + HighestBit(prev_ends) + 1;
        const std::size_t first_end = m.ends != 0 ? b + LowestBit(m.ends) : b + kBlock;
        handle = first_end - line_begin > Text::kMax;
      }
      if (VORNEX_UNLIKELY(n >= need) && !handle) {
        // The count stands on a multiple of 25, shown after a line with a message.
        const uint32_t further = LinesToShowing(goal);
        handle = n - need >= further;
        if (!handle) {
          const unsigned bit = NthBit(m.ends, need);
          const uint64_t before = m.ends & BitsBelow(bit);
          const std::size_t start = before != 0      ? b + HighestBit(before) + 1
                                    : prev_ends != 0 ? b - kBlock + HighestBit(prev_ends) + 1
                                                     : line_begin;
          if (LineLength(p, start, b + bit) > kStampLength) ShowCount(r, goal);
          need = further - (n - need);
          goal += further;
          n = 0;
        }
      }
      if (VORNEX_UNLIKELY(handle)) {
        s.b = b;
        s.line_begin = prev_ends != 0 ? b - kBlock + HighestBit(prev_ends) + 1 : line_begin;
        s.count = goal - need;
        s.need = need;
        o = HandleBlock(r, s, m.ends, m.hot);
        if (o != Outcome::kNextBlock) break;
        line_begin = s.line_begin;
        goal = s.count + s.need;
        need = s.need;
      } else {
        need -= n;
      }
      prev_ends = m.ends;
      limit = m.ends != 0 ? need - 1 : 0;
    }
    if (o == Outcome::kRestart) {
      s.b = r.place.at;
      s.count = static_cast<uint32_t>(r.place.line_count);
      s.need = LinesToShowing(s.count);
      s.years = r.place.years;
      if (s.b <= last_block) continue;
      return Outcome::kRefill;
    }
    if (o != Outcome::kNextBlock) return o;
    // Too near the end of the buffer: back to the start of the open line.
    if (prev_ends != 0) need = limit + 1;
    std::size_t at = prev_ends != 0 ? b - kBlock + HighestBit(prev_ends) + 1 : line_begin;
    return LeaveAt(r, s, at, goal - need, Outcome::kRefill);
  }
}

Outcome PassPortable(Window& r, Pass& s, std::size_t last) { return PassBlocks<PortableBlock>(r, s, last); }
#if VORNEX_HAVE_SSE2
Outcome PassSse2(Window& r, Pass& s, std::size_t last) { return PassBlocks<scan::Sse2Block>(r, s, last); }
#endif
#if VORNEX_HAVE_AVX2
VORNEX_AVX2_CODE Outcome PassAvx2(Window& r, Pass& s, std::size_t last) {
  return PassBlocks<scan::Avx2Block>(r, s, last);
}
#endif

}  // namespace

bool AddTargetDay(DayScan& scan, std::string_view date) {
  if (scan.day_count == kMaxTargetDays) return false;
  if (date.size() != sizeof scan.days[0]) return true;
  std::memcpy(scan.days[scan.day_count++], date.data(), date.size());
  const int32_t place = DatedPlace(date);
  if (place >= 0) scan.dated_day[place] = true;
  if (place < 0) scan.undated_day = true;
  return true;
}

bool IsTargetDate(const DayScan& scan, const char* text) {
  const int32_t place = DatedPlace(std::string_view(text, 5));
  if (place >= 0) return scan.dated_day[place];
  if (!scan.undated_day) return false;
  for (std::size_t i = 0; i < scan.day_count; ++i) {
    if (std::memcmp(text, scan.days[i], sizeof scan.days[i]) == 0) return true;
  }
  return false;
}

std::size_t FindLineEnd(ScanPath path, const char* from, std::size_t n) {
  return scan::FirstLineEnd(from, 0, n, path);
}

ScanStop PassOtherDays(const DayScan& scan, const char* bytes, std::size_t size, ScanPlace& place) {
  if (size < kWindow || size - kWindow < place.at) return ScanStop::kNearEnd;
  Window r{scan, size, place};
  Pass s;
  s.p = bytes;
  s.b = s.line_begin = place.at;
  s.count = static_cast<uint32_t>(place.line_count);
  s.need = LinesToShowing(s.count);
  s.years = place.years;
  const std::size_t last_block = size - kWindow;
  const std::size_t from = place.at;
  Outcome o;
  switch (scan.path) {
#if VORNEX_HAVE_AVX2
    case ScanPath::kAvx2:
      o = PassAvx2(r, s, last_block);
      break;
#endif
#if VORNEX_HAVE_SSE2
    case ScanPath::kSse2:
      o = PassSse2(r, s, last_block);
      break;
#endif
    default:
      o = PassPortable(r, s, last_block);
      break;
  }
  if (scan.finds_flag) {
    place.human_caller_active = FlagAfterLines(bytes, from, place.at, place.human_caller_active, scan.path);
  }
  return o == Outcome::kStopped ? ScanStop::kForReader : ScanStop::kNearEnd;
}

}  // namespace vornex
