// Implementation details: the texts are found by their first two
// characters, "Hu" and "Re", 32, 16 or 8 places at a time, going backwards;
// each one found is read as the whole piece (255 characters of its line) it
// falls in, as the reader would classify it.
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

#if VORNEX_HAVE_AVX2
// LastFlagText's look at 32 places at a time from i down, to fewer than 32
// above from: true with the text's place in i when one is found, else false
// with i where it stopped.
template <class TextAt>
VORNEX_AVX2_CODE bool LastFlagPairsAvx2(const char* p, std::size_t from, std::size_t& i,
                                        const TextAt& text_at) {
  const __m256i h = _mm256_set1_epi8(kHumanCaller[0]), u = _mm256_set1_epi8(kHumanCaller[1]);
  const __m256i r = _mm256_set1_epi8(kReturned[0]), e = _mm256_set1_epi8(kReturned[1]);
  for (; i >= from + 32; i -= 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i - 32));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i - 31));
    const __m256i pairs = _mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi8(x, h), _mm256_cmpeq_epi8(y, u)),
                                          _mm256_and_si256(_mm256_cmpeq_epi8(x, r), _mm256_cmpeq_epi8(y, e)));
    for (auto m = static_cast<uint32_t>(_mm256_movemask_epi8(pairs)); m != 0;) {
      const unsigned bit = HighestBit(m);
      if (text_at(i - 32 + bit)) {
        i = i - 32 + bit;
        return true;
      }
      m &= ~(uint32_t{1} << bit);
    }
  }
  return false;
}
#endif

// Where the last "Human caller." or "Returned to T-Mail" in p[from, limit)
// begins (limit when there is none), each ending by `end` (< size, the
// bytes'): found by their first two characters, "Hu" and "Re", which stand
// where they begin, so that going backwards meets the texts in the order of
// their starts; 32 places at a time on the AVX2 path (then the rest 16 at a
// time), 16 on the SSE2 path, else eight in a 64-bit word.
std::size_t LastFlagText(const char* p, std::size_t from, std::size_t limit, std::size_t end, ScanPath path) {
  auto text_at = [&](std::size_t at) {
    return TextAt(p, at, end, kHumanCaller) || TextAt(p, at, end, kReturned);
  };
  std::size_t i = limit;
#if VORNEX_HAVE_AVX2
  if (path == ScanPath::kAvx2 && LastFlagPairsAvx2(p, from, i, text_at)) return i;
#endif
#if VORNEX_HAVE_SSE2
  if (path != ScanPath::kPortable) {
    const __m128i h = _mm_set1_epi8(kHumanCaller[0]), u = _mm_set1_epi8(kHumanCaller[1]);
    const __m128i r = _mm_set1_epi8(kReturned[0]), e = _mm_set1_epi8(kReturned[1]);
    for (; i >= from + 16; i -= 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 16));
      const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 15));
      const __m128i pairs = _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(x, h), _mm_cmpeq_epi8(y, u)),
                                         _mm_and_si128(_mm_cmpeq_epi8(x, r), _mm_cmpeq_epi8(y, e)));
      for (auto m = static_cast<unsigned>(_mm_movemask_epi8(pairs)); m != 0;) {
        const unsigned bit = HighestBit(m);
        if (text_at(i - 16 + bit)) return i - 16 + bit;
        m &= ~(1u << bit);
      }
    }
  }
#else
  static_cast<void>(path);
#endif
  using scan::PortableBlock;
  for (; i >= from + 8; i -= 8) {
    const uint64_t x = PortableBlock::Word(p + i - 8), y = PortableBlock::Word(p + i - 7);
    const uint64_t pairs = (PortableBlock::Equal(x, PortableBlock::Repeated(kHumanCaller[0])) &
                            PortableBlock::Equal(y, PortableBlock::Repeated(kHumanCaller[1]))) |
                           (PortableBlock::Equal(x, PortableBlock::Repeated(kReturned[0])) &
                            PortableBlock::Equal(y, PortableBlock::Repeated(kReturned[1])));
    for (uint64_t m = pairs; m != 0;) {
      const unsigned byte = HighestBit(m) / 8;
      if (text_at(i - 8 + byte)) return i - 8 + byte;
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
bool FlagAfterLines(const char* p, std::size_t from, std::size_t to, bool flag, ScanPath path) {
  for (std::size_t limit = to;;) {
    const std::size_t at = LastFlagText(p, from, limit, to, path);
    if (at == limit) return flag;
    std::size_t line = at;
    while (line > from && p[line - 1] != kCR && p[line - 1] != kLF) --line;
    const std::size_t piece = line + (at - line) / Text::kMax * Text::kMax;
    std::size_t end = piece;
    while (end < piece + Text::kMax && end < to && p[end] != kCR && p[end] != kLF) ++end;
    if (end - piece > kStampLength) {
      bool on = true;
      const std::string_view message(p + piece + kStampLength, end - piece - kStampLength);
      const EventKind kind = ClassifyMessage(message, on);
      if (kind == HumanCall) return true;
      if (kind == HumanCallEnd) return false;
    }
    limit = piece;  // the piece does not decide: one before it may
  }
}

}  // namespace vornex
