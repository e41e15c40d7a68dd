// Implementation details: the count is the line ends of each 64-byte block,
// a popcount, and the extra pieces of a line longer than 255 characters. The scan walks the first lines a
// piece at a time until one is dated, hands the rest to the day scan
// (PassOtherDays, which looks at the days' texts from the last dated line's
// on) and walks what the day scan leaves near the end. The flag is found by
// the search backwards the day scan uses, once for the whole chunk, as on,
// off or as it was before the chunk, which the merge knows.
#include "log/chunk_scan.h"

#include <string_view>

#include "fields/fields.h"
#include "log/day_scan_masks.h"
#include "log/flag_search.h"
#include "log/line_ends.h"
#include "log/line_texts.h"
#include "log/progress.h"

namespace vornex {

namespace {

using line_texts::kStampLength;
using scan::kBlock;

// The line ends of 64 bytes (the last byte of each: a LF, or a CR without a
// LF after it) by the day scan's masks.
template <class Block>
struct MaskEnds {
  Block block;
  static constexpr char kNoDate[5] = {kLF, kLF, kLF, kLF, kLF};
  MaskEnds() : block(scan::BlockLooks{kNoDate}) {}
  uint64_t operator()(const char* at) const { return block.Masks(at).ends; }
};

#if VORNEX_HAVE_AVX2
// The line ends alone among 32 bytes, with AVX2: the most a count needs.
VORNEX_AVX2_CODE inline uint32_t EndsOf32(const char* at) {
  const __m256i cr = _mm256_set1_epi8(kCR), lf = _mm256_set1_epi8(kLF);
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
  const __m256i ends = _mm256_or_si256(
      _mm256_cmpeq_epi8(x, lf), _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), _mm256_cmpeq_epi8(x, cr)));
  return static_cast<uint32_t>(_mm256_movemask_epi8(ends));
}
struct Avx2Ends {
  VORNEX_AVX2_CODE uint64_t operator()(const char* at) const {
    return uint64_t{EndsOf32(at)} | uint64_t{EndsOf32(at + 32)} << 32;
  }
};
#endif

// The length of the line from start whose line end has its last byte at end.
std::size_t LineLength(const char* p, std::size_t start, std::size_t end) {
  return end - start - (end > start && p[end] == kLF && p[end - 1] == kCR ? 1 : 0);
}

// The bits of a block at b that are bytes before end.
VORNEX_ALWAYS_INLINE uint64_t Within(std::size_t b, std::size_t end) {
  return end - b < kBlock ? scan::BitsBelow(static_cast<unsigned>(end - b)) : ~uint64_t{0};
}

// A line longer than 255 characters holds a whole block without a line end:
// only there is a line's length worked out.
template <class Ends>
VORNEX_ALWAYS_INLINE uint32_t CountWith(const Ends& ends_of, const char* p, std::size_t begin,
                                        std::size_t end) {
  uint32_t count = 0;
  std::size_t line_start = begin;  // of the line open after the last block with a line end
  for (std::size_t b = begin; b < end; b += kBlock) {
    uint64_t ends = ends_of(p + b) & Within(b, end);
    if (VORNEX_UNLIKELY(ends == 0)) {
      do {
        b += kBlock;
      } while (b < end && (ends = ends_of(p + b) & Within(b, end)) == 0);
      if (b >= end) break;
      const std::size_t length = LineLength(p, line_start, b + scan::LowestBit(ends));
      if (length > Text::kMax) count += static_cast<uint32_t>((length - 1) / Text::kMax);
    }
    count += static_cast<uint32_t>(__builtin_popcountll(ends));
    line_start = b + scan::HighestBit(ends) + 1;
  }
  return count;
}

#if VORNEX_HAVE_AVX2
VORNEX_AVX2_CODE uint32_t CountAvx2(const char* p, std::size_t begin, std::size_t end) {
  return CountWith(Avx2Ends{}, p, begin, end);
}
#endif

enum class WalkEnd : uint8_t { kEnd, kStop, kDated };

// The pieces from `at` to `end` as the reader reads them, one at a time:
// stops before one it must read itself, or, with to_dated, after the first
// dated one.
WalkEnd WalkPieces(const DayScan& scan, const char* p, std::size_t& at, std::size_t end, uint32_t& count,
                   LineYears& years, bool to_dated) {
  while (at < end) {
    const std::size_t found = scan::FirstLineEnd(p, at, at + Text::kMax, scan.path);
    if (p[found] == kEndOfFile) return WalkEnd::kStop;
    const bool message = found - at > kStampLength;
    bool dated = false;
    if (message) {
      if (IsTargetDate(scan, p + at)) return WalkEnd::kStop;
      const int32_t place = DatedPlace(std::string_view(p + at, 5));
      if (place >= 0) {
        NextDatedLine(years, place);
        dated = true;
      }
    }
    ++count;
    if (message && ShowsLineCount(Wrap(count)) && scan.progress.Show != nullptr) {
      scan.progress.Show(scan.progress.context, Wrap(count));
    }
    at = found;
    if (p[found] == kLF) at += 1;
    if (p[found] == kCR) at += p[found + 1] == kLF ? 2 : 1;
    if (dated && to_dated) return WalkEnd::kDated;
  }
  return WalkEnd::kEnd;
}

}  // namespace

bool FindLineStart(const char* p, std::size_t from, std::size_t limit, std::size_t& start) {
  for (std::size_t y = from; y <= limit; ++y) {
    if (p[y - 1] == kLF || (p[y - 1] == kCR && p[y] != kLF)) {
      start = y;
      return true;
    }
  }
  return false;
}

uint32_t CountPieces(ScanPath path, const char* p, std::size_t begin, std::size_t end) {
  switch (path) {
#if VORNEX_HAVE_AVX2
    case ScanPath::kAvx2:
      return CountAvx2(p, begin, end);
#endif
#if VORNEX_HAVE_SSE2
    case ScanPath::kSse2:
      return CountWith(MaskEnds<scan::Sse2Block>(), p, begin, end);
#endif
    default:
      return CountWith(MaskEnds<scan::PortableBlock>(), p, begin, end);
  }
}

ChunkFacts ScanChunk(const DayScan& scan, const char* p, std::size_t begin, std::size_t end, uint32_t count) {
  ChunkFacts facts;
  std::size_t at = begin;
  LineYears years;
  WalkEnd walked = WalkPieces(scan, p, at, end, count, years, true);
  if (walked == WalkEnd::kDated) {
    facts.dated = true;
    facts.first_place = years.place;
    // The day scan's blocks end 65 bytes before the chunk's end, so that no
    // line it looks at begins beyond it.
    ScanPlace place{at, Wrap(count), false, years};
    const ScanStop stop = PassOtherDays(scan, p, end + kScanWindow - kBlock - 1, place);
    at = place.at;
    count = static_cast<uint32_t>(place.line_count);
    years = place.years;
    walked = stop == ScanStop::kForReader && at < end ? WalkEnd::kStop
                                                      : WalkPieces(scan, p, at, end, count, years, false);
  }
  facts.count = count;
  facts.stopped = walked == WalkEnd::kStop;
  facts.stop = at;
  facts.years = years;
  facts.flag = FindFlag(p, begin, at, scan.path);
  return facts;
}

}  // namespace vornex
