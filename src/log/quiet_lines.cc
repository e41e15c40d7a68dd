// Implementation details. A quiet line is looked at 32 bytes at a time with
// AVX2, 16 with SSE2 (the line ends and the letter pairs as bit masks, a bit
// a byte), a byte at a time elsewhere; all give the same lengths.
#include "log/quiet_lines.h"

#include <cstdint>
#include <cstring>

#include "log/day_scan_masks.h"
#include "log/line_ends.h"
#include "log/line_texts.h"

namespace vornex {

namespace {

using line_texts::kStampLength;
constexpr std::size_t kLongest = Text::kMax;  // a longer line is read in pieces

bool IsLineEnd(char c) { return c == kCR || c == kLF || c == kEndOfFile; }

// The pair at p begins one of the classifier's texts.
bool IsAnchor(const char* p, bool flag) {
  return (p[0] == 'P' && p[1] == 'a') || (p[0] == 'H' && p[1] == 'u') || (flag && p[0] == 'R' && p[1] == 'e');
}

// The length of the line end at p, or 0 for a code 26.
std::size_t LineEndLength(const char* p) {
  if (*p == kEndOfFile) return 0;
  return *p == kCR && p[1] == kLF ? 2 : 1;
}

// The line's text ends at e: its length with the line end, or 0.
std::size_t Quiet(const char* p, std::size_t e) {
  if (e <= kStampLength || e > kLongest) return 0;
  const std::size_t end = LineEndLength(p + e);
  return end == 0 ? 0 : e + end;
}

// The verdict of the masks of the bytes at..: the bits of the line ends and
// of the pairs that begin a text, the first block's (at 0) stamp left out.
// Whether the line is decided there (the length, or 0 for no quiet line).
template <class Bits>
inline bool DecidedByMasks(const char* p, std::size_t at, Bits ends, Bits anchors, std::size_t& length) {
  if (at == 0) {
    ends &= ~Bits{0x1F};  // the date's five characters are no line end
    anchors &= ~((Bits{1} << kStampLength) - 1);
  }
  if (ends != 0) {
    const unsigned bit = static_cast<unsigned>(__builtin_ctz(ends));
    length = (anchors & ((Bits{1} << bit) - 1)) != 0 ? 0 : Quiet(p, at + bit);
    return true;
  }
  length = 0;
  return anchors != 0;
}

// The line at p is of the date and its message begins neither a session's
// summary nor a "Mailer started" line (which names the node).
inline bool MayBeQuiet(const char* p, const char* date) {
  if (std::memcmp(p, date, line_texts::kDateLength) != 0) return false;
  const char first = p[kStampLength];
  return first != line_texts::kSessionMark && first != 'M';
}

std::size_t PortableLength(const char* p, bool flag) {
  std::size_t e = 5;
  while (e <= kLongest && !IsLineEnd(p[e])) {
    if (e >= kStampLength && IsAnchor(p + e, flag)) return 0;
    ++e;
  }
  return Quiet(p, e);
}

#if VORNEX_HAVE_SSE2
unsigned Equal(__m128i bytes, char c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}

// The bits of the pairs that begin at the 16 bytes from at.
unsigned PairBits(const char* at, char a, char b) {
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8(a)), _mm_cmpeq_epi8(second, _mm_set1_epi8(b)))));
}

std::size_t Sse2Length(const char* p, bool flag) {
  for (std::size_t at = 0; at <= kLongest; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    unsigned ends = Equal(bytes, kCR) | Equal(bytes, kLF) | Equal(bytes, kEndOfFile);
    unsigned anchors = PairBits(p + at, 'P', 'a') | PairBits(p + at, 'H', 'u');
    if (flag) anchors |= PairBits(p + at, 'R', 'e');
    std::size_t length;
    if (DecidedByMasks(p, at, ends, anchors, length)) return length;
  }
  return 0;
}
#endif

#if VORNEX_HAVE_AVX2
VORNEX_AVX2_CODE uint32_t Equal32(__m256i bytes, char c) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c))));
}

VORNEX_AVX2_CODE uint32_t PairBits32(__m256i first, __m256i second, char a, char b) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(
      _mm256_cmpeq_epi8(first, _mm256_set1_epi8(a)), _mm256_cmpeq_epi8(second, _mm256_set1_epi8(b)))));
}

VORNEX_AVX2_CODE std::size_t Avx2Length(const char* p, bool flag) {
  for (std::size_t at = 0; at <= kLongest; at += 32) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at + 1));
    uint32_t ends = Equal32(first, kCR) | Equal32(first, kLF) | Equal32(first, kEndOfFile);
    uint32_t anchors = PairBits32(first, second, 'P', 'a') | PairBits32(first, second, 'H', 'u');
    if (flag) anchors |= PairBits32(first, second, 'R', 'e');
    std::size_t length;
    if (DecidedByMasks(p, at, ends, anchors, length)) return length;
  }
  return 0;
}
#endif

// The length of the quiet line at p, or 0, on one path.
template <ScanPath kPath>
inline std::size_t LengthOn(const char* p, const char* date, bool flag) {
  if (!MayBeQuiet(p, date)) return 0;
#if VORNEX_HAVE_AVX2
  if (kPath == ScanPath::kAvx2) return Avx2Length(p, flag);
#endif
#if VORNEX_HAVE_SSE2
  if (kPath != ScanPath::kPortable) return Sse2Length(p, flag);
#endif
  return PortableLength(p, flag);
}

// Consumes the quiet lines from r.next on; how many.
template <ScanPath kPath>
std::size_t PassRun(LogReader& r, const char* date) {
  const bool flag = r.HumanCallerActive;
  std::size_t at = r.next, passed = 0;
  while (r.end - at >= kQuietWindow) {
    const std::size_t length = LengthOn<kPath>(r.buffer + at, date, flag);
    if (length == 0) break;
    at += length;
    ++passed;
  }
  r.next = at;
  return passed;
}

}  // namespace

std::size_t QuietLineLength(ScanPath path, const char* p, const char* date, bool human_caller_active) {
  switch (path) {
    case ScanPath::kAvx2:
      return LengthOn<ScanPath::kAvx2>(p, date, human_caller_active);
    case ScanPath::kSse2:
      return LengthOn<ScanPath::kSse2>(p, date, human_caller_active);
    case ScanPath::kPortable:
      break;
  }
  return LengthOn<ScanPath::kPortable>(p, date, human_caller_active);
}

#if VORNEX_HAVE_AVX2
VORNEX_AVX2_CODE std::size_t PassRunAvx2(LogReader& r, const char* date) {
  const bool flag = r.HumanCallerActive;
  std::size_t at = r.next, passed = 0;
  while (r.end - at >= kQuietWindow) {
    const char* p = r.buffer + at;
    if (!MayBeQuiet(p, date)) break;
    const std::size_t length = Avx2Length(p, flag);
    if (length == 0) break;
    at += length;
    ++passed;
  }
  r.next = at;
  return passed;
}
#endif

std::size_t PassQuietLines(LogReader& r) {
  if (!r.StampSeen || r.ended || r.day_scan.progress.Show != nullptr ||
      r.LineDate.size() != line_texts::kDateLength)
    return 0;
  const char* date = r.LineDate.data();
  std::size_t passed = 0;
  switch (r.day_scan.path) {
#if VORNEX_HAVE_AVX2
    case ScanPath::kAvx2:
      passed = PassRunAvx2(r, date);
      break;
#endif
    case ScanPath::kPortable:
      passed = PassRun<ScanPath::kPortable>(r, date);
      break;
    default:
      passed = PassRun<ScanPath::kSse2>(r, date);
      break;
  }
  r.LineCount = AddWrap(r.LineCount, static_cast<int32_t>(passed));
  return passed;
}

}  // namespace vornex
