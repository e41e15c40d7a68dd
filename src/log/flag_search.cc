// Implementation details: the texts are found by a pair of their letters,
// 64, 16 or 8 places at a time, going backwards; each one found is read as
// the whole piece (255 characters of its line) it falls in, as the reader
// would classify it.
#include "log/flag_search.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "fields/fields.h"
#include "log/classifier.h"
#include "log/day_scan_masks.h"
#include "log/line_ends.h"
#include "log/line_texts.h"

namespace vornex {

namespace {

using line_texts::kHumanCaller;
using line_texts::kReturned;
using line_texts::kStampLength;
using scan::HighestBit;

// The byte at i begins text, which ends by `end`.
bool TextAt(const char* p, std::size_t i, std::size_t end, std::string_view text) {
  return i + text.size() <= end && std::memcmp(p + i, text.data(), text.size()) == 0;
}

// Each text is known by a pair of its letters that only the two texts hold
// ("r." of "Human caller.", "-M" of "T-Mail"), not by its first two: the lines
// that begin as a text does ("Rescanning", "Hub") are then not each compared.
// The pairs stand at the same places after every start of a text, so that
// going backwards meets the texts in the order of their starts; the last
// letter read stands kReach bytes after a start.
constexpr std::size_t kHumanFar = kHumanCaller.find("r.");
constexpr std::size_t kReturnedFar = kReturned.find("-M");
constexpr std::size_t kReach = kReturnedFar + 1;
static_assert(kHumanFar == 11 && kReturnedFar == 13, "the letters the search reads");

#if VORNEX_HAVE_AVX2
VORNEX_AVX2_CODE inline __m256i Load32(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The places among the 32 from b whose far letters are a text's.
struct Avx2Letters {
  __m256i h0, h1, r0, r1;
  VORNEX_AVX2_CODE Avx2Letters()
      : h0(_mm256_set1_epi8(kHumanCaller[kHumanFar])),
        h1(_mm256_set1_epi8(kHumanCaller[kHumanFar + 1])),
        r0(_mm256_set1_epi8(kReturned[kReturnedFar])),
        r1(_mm256_set1_epi8(kReturned[kReturnedFar + 1])) {}
  VORNEX_AVX2_CODE inline __m256i Places(const char* b) const {
    const __m256i human = _mm256_and_si256(_mm256_cmpeq_epi8(Load32(b + kHumanFar), h0),
                                           _mm256_cmpeq_epi8(Load32(b + kHumanFar + 1), h1));
    const __m256i returned = _mm256_and_si256(_mm256_cmpeq_epi8(Load32(b + kReturnedFar), r0),
                                              _mm256_cmpeq_epi8(Load32(b + kReturnedFar + 1), r1));
    return _mm256_or_si256(human, returned);
  }
};

// LastFlagText's look at 64 places at a time from i down, to fewer than 64
// above from: true with the text's place in i when one is found, else false
// with i where it stopped. Most stretches of 64 have no place: one test tells.
template <class TextAt>
VORNEX_AVX2_CODE bool LastFlagPlacesAvx2(const char* p, std::size_t from, std::size_t& i,
                                         const TextAt& text_at) {
  const Avx2Letters letters;
  for (; i >= from + 64; i -= 64) {
    const std::size_t b = i - 64;
    const __m256i low = letters.Places(p + b), high = letters.Places(p + b + 32);
    const __m256i any = _mm256_or_si256(low, high);
    if (VORNEX_LIKELY(_mm256_testz_si256(any, any) != 0)) continue;
    uint64_t m = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(low))} |
                 uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32;
    for (; m != 0; m &= ~(uint64_t{1} << HighestBit(m))) {
      if (text_at(b + HighestBit(m))) {
        i = b + HighestBit(m);
        return true;
      }
    }
  }
  return false;
}
#endif

// Where the last "Human caller." or "Returned to T-Mail" in p[from, limit)
// begins (limit when there is none), each ending by `end`: found by their
// pairs of letters, 64 places at a time on the AVX2 path (then the rest 16 at
// a time), 16 on the SSE2 path, else eight in a 64-bit word. The bytes read
// stay below `end`: the few places whose pairs would reach it are looked at
// one by one.
std::size_t LastFlagText(const char* p, std::size_t from, std::size_t limit, std::size_t end, ScanPath path) {
  auto text_at = [&](std::size_t at) {
    return TextAt(p, at, end, kHumanCaller) || TextAt(p, at, end, kReturned);
  };
  std::size_t i = limit;
  const std::size_t top = end >= from + kReach ? end - kReach : from;
  while (i > top) {
    --i;
    if (text_at(i)) return i;
  }
#if VORNEX_HAVE_AVX2
  if (path == ScanPath::kAvx2 && LastFlagPlacesAvx2(p, from, i, text_at)) return i;
#endif
#if VORNEX_HAVE_SSE2
  if (path != ScanPath::kPortable) {
    const __m128i h0 = _mm_set1_epi8(kHumanCaller[kHumanFar]),
                  h1 = _mm_set1_epi8(kHumanCaller[kHumanFar + 1]);
    const __m128i r0 = _mm_set1_epi8(kReturned[kReturnedFar]),
                  r1 = _mm_set1_epi8(kReturned[kReturnedFar + 1]);
    auto load = [p](std::size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)); };
    for (; i >= from + 16; i -= 16) {
      const std::size_t b = i - 16;
      const __m128i human =
          _mm_and_si128(_mm_cmpeq_epi8(load(b + kHumanFar), h0), _mm_cmpeq_epi8(load(b + kHumanFar + 1), h1));
      const __m128i returned = _mm_and_si128(_mm_cmpeq_epi8(load(b + kReturnedFar), r0),
                                             _mm_cmpeq_epi8(load(b + kReturnedFar + 1), r1));
      for (auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(human, returned))); m != 0;) {
        const unsigned bit = HighestBit(m);
        if (text_at(b + bit)) return b + bit;
        m &= ~(1u << bit);
      }
    }
  }
#else
  static_cast<void>(path);
#endif
  using scan::PortableBlock;
  auto equal = [p](std::size_t at, char c) {
    return PortableBlock::Equal(PortableBlock::Word(p + at), PortableBlock::Repeated(c));
  };
  for (; i >= from + 8; i -= 8) {
    const std::size_t b = i - 8;
    const uint64_t places = (equal(b + kHumanFar, kHumanCaller[kHumanFar]) &
                             equal(b + kHumanFar + 1, kHumanCaller[kHumanFar + 1])) |
                            (equal(b + kReturnedFar, kReturned[kReturnedFar]) &
                             equal(b + kReturnedFar + 1, kReturned[kReturnedFar + 1]));
    for (uint64_t m = places; m != 0;) {
      const unsigned byte = HighestBit(m) / 8;
      if (text_at(b + byte)) return b + byte;
      m &= ~(uint64_t{0xFF} << (8 * byte));
    }
  }
  while (i > from) {
    --i;
    if (text_at(i)) return i;
  }
  return limit;
}

}  // namespace

// The flag is as the last piece that ClassifyMessage, with the flag on, reads as a
// terminal call's start (on) or end (off: with the flag off that text leaves
// it off) leaves it; a piece with the session mark or a password text does
// not decide. So the pieces holding either text are looked at backwards from
// `to`, each as a whole (the line's 255 characters it falls in).
FlagFound FindFlag(const char* p, std::size_t from, std::size_t to, ScanPath path) {
  for (std::size_t limit = to;;) {
    const std::size_t at = LastFlagText(p, from, limit, to, path);
    if (at == limit) return FlagFound::kAsBefore;
    std::size_t line = at;
    while (line > from && p[line - 1] != kCR && p[line - 1] != kLF) --line;
    const std::size_t piece = line + (at - line) / Text::kMax * Text::kMax;
    std::size_t end = piece;
    while (end < piece + Text::kMax && end < to && p[end] != kCR && p[end] != kLF) ++end;
    if (end - piece > kStampLength) {
      bool on = true;
      const std::string_view message(p + piece + kStampLength, end - piece - kStampLength);
      const EventKind kind = ClassifyMessage(message, on);
      if (kind == HumanCall) return FlagFound::kOn;
      if (kind == HumanCallEnd) return FlagFound::kOff;
    }
    limit = piece;  // the piece does not decide: one before it may
  }
}

bool FlagAfterLines(const char* p, std::size_t from, std::size_t to, bool flag, ScanPath path) {
  return FlagAfter(FindFlag(p, from, to, path), flag);
}

}  // namespace vornex
