// The day scan's look at 64 bytes of the log at a time, one way for each
// instruction set: two bit masks a block, a bit for each byte. Only the day
// scan includes this.
//
// A block's masks are made by a Block made once for a pass with the date
// text whose lines go by (BlockLooks):
// PortableBlock (eight bytes in a 64-bit word, on any processor), Sse2Block
// and Avx2Block (x86-64). All three give the same masks; they read five bytes
// beyond the block.
#ifndef VORNEX_LOG_DAY_SCAN_MASKS_H_
#define VORNEX_LOG_DAY_SCAN_MASKS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "log/line_ends.h"
#include "log/scan_path.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define VORNEX_HAVE_SSE2 1
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VORNEX_HAVE_AVX2 1
#define VORNEX_AVX2_CODE __attribute__((target("avx2,popcnt")))
#endif
#if defined(__GNUC__) || defined(__clang__)
#define VORNEX_ALWAYS_INLINE inline __attribute__((always_inline))
#define VORNEX_NOINLINE __attribute__((noinline))
#define VORNEX_LIKELY(x) __builtin_expect(!!(x), 1)
#define VORNEX_UNLIKELY(x) __builtin_expect(!!(x), 0)
#else
#define VORNEX_ALWAYS_INLINE inline
#define VORNEX_NOINLINE
#define VORNEX_LIKELY(x) (x)
#define VORNEX_UNLIKELY(x) (x)
#endif

namespace vornex::scan {

constexpr std::size_t kBlock = 64;

// One block of the log, a bit for each of its 64 bytes.
struct BlockMasks {
  uint64_t ends;  // the last byte of a line end: a LF, or a CR without a LF after it
  // A code 26, or a line end followed by a 1st, 2nd, 4th or 5th character
  // other than those of the date text that goes by.
  uint64_t hot;
};

// What a pass looks for besides the line ends and the code 26: the date text
// whose lines go by quietly (5 characters; only the 1st, 2nd, 4th and 5th
// are compared, the 3rd of a dated line being a "/").
struct BlockLooks {
  const char* quiet;
};

inline uint64_t BitsBelow(unsigned bit) { return (uint64_t{1} << bit) - 1; }
inline uint64_t BitsUpTo(unsigned bit) { return bit >= 63 ? ~uint64_t{0} : (uint64_t{1} << (bit + 1)) - 1; }

inline unsigned CountBits(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<unsigned>((x * 0x0101010101010101u) >> 56);
}

// The lowest and the highest set bit of a mask that is not 0.
VORNEX_ALWAYS_INLINE unsigned LowestBit(uint64_t x) {
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<unsigned>(__builtin_ctzll(x));
#else
  unsigned i = 0;
  for (; (x & 1) == 0; x >>= 1) ++i;
  return i;
#endif
}
VORNEX_ALWAYS_INLINE unsigned HighestBit(uint64_t x) {
#if defined(__GNUC__) || defined(__clang__)
  return 63u - static_cast<unsigned>(__builtin_clzll(x));
#else
  unsigned i = 63;
  while ((x >> i) == 0) --i;
  return i;
#endif
}

// The bit of the n-th (from 1) set bit of x, which has at least n.
inline unsigned NthBit(uint64_t x, unsigned n) {
  for (; n > 1; --n) x &= x - 1;
  return LowestBit(x);
}

// Eight bytes at a time in a 64-bit word, on any processor.
struct PortableBlock {
  static constexpr uint64_t kOnes = 0x0101010101010101u;
  static constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  uint64_t quiet0, quiet1, quiet3, quiet4;  // each byte repeated eight times
  explicit PortableBlock(const BlockLooks& l)
      : quiet0(Repeated(l.quiet[0])),
        quiet1(Repeated(l.quiet[1])),
        quiet3(Repeated(l.quiet[3])),
        quiet4(Repeated(l.quiet[4])) {}
  static uint64_t Repeated(char c) { return kOnes * static_cast<unsigned char>(c); }
  // The eight bytes from `at`, the first in the low bits.
  static uint64_t Word(const char* at) {
    uint64_t w;
    std::memcpy(&w, at, sizeof w);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap64(w);
#endif
    return w;
  }
  // The top bit of each byte of w that equals the byte of `repeated`.
  static uint64_t Equal(uint64_t w, uint64_t repeated) {
    uint64_t t = w ^ repeated;
    return ~(((t & kLow7) + kLow7) | t | kLow7);
  }
  // The top bits of the eight bytes as bits 0 to 7.
  static uint64_t Gather(uint64_t tops) { return ((tops >> 7) * 0x0102040810204080u) >> 56; }
  BlockMasks Masks(const char* at) const {
    const uint64_t cr = Repeated(kCR), lf = Repeated(kLF);
    BlockMasks m{0, 0};
    for (unsigned i = 0; i < kBlock; i += 8) {
      const uint64_t x = Word(at + i), next = Word(at + i + 1);
      const uint64_t second = Word(at + i + 2), fourth = Word(at + i + 4), fifth = Word(at + i + 5);
      const uint64_t ends = Equal(x, lf) | (Equal(x, cr) & ~Equal(next, lf));
      const uint64_t quiet =
          Equal(next, quiet0) & Equal(second, quiet1) & Equal(fourth, quiet3) & Equal(fifth, quiet4);
      const uint64_t hot = Equal(x, Repeated(kEndOfFile)) | (ends & ~quiet);
      m.ends |= Gather(ends) << i;
      m.hot |= Gather(hot) << i;
    }
    return m;
  }
  static unsigned Count(uint64_t x) { return CountBits(x); }
};

#if VORNEX_HAVE_SSE2
struct Sse2Block {
  __m128i cr, lf, eof, quiet0, quiet1, quiet3, quiet4;
  explicit Sse2Block(const BlockLooks& l)
      : cr(_mm_set1_epi8(kCR)),
        lf(_mm_set1_epi8(kLF)),
        eof(_mm_set1_epi8(kEndOfFile)),
        quiet0(_mm_set1_epi8(l.quiet[0])),
        quiet1(_mm_set1_epi8(l.quiet[1])),
        quiet3(_mm_set1_epi8(l.quiet[3])),
        quiet4(_mm_set1_epi8(l.quiet[4])) {}
  // The line ends and the places worth a look among the 16 bytes at `at`.
  VORNEX_ALWAYS_INLINE void Part(const char* at, __m128i& ends, __m128i& hot) const {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2));
    const __m128i fourth = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 4));
    const __m128i fifth = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 5));
    ends = _mm_or_si128(_mm_cmpeq_epi8(x, lf),
                        _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(x, cr)));
    const __m128i quiet =
        _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(next, quiet0), _mm_cmpeq_epi8(second, quiet1)),
                      _mm_and_si128(_mm_cmpeq_epi8(fourth, quiet3), _mm_cmpeq_epi8(fifth, quiet4)));
    const __m128i other = _mm_andnot_si128(quiet, ends);
    hot = _mm_or_si128(_mm_cmpeq_epi8(x, eof), other);
  }
  static VORNEX_ALWAYS_INLINE uint64_t Bits(__m128i a, __m128i b, __m128i c, __m128i d) {
    return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(a))} |
           uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(b))} << 16 |
           uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(c))} << 32 |
           uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(d))} << 48;
  }
  VORNEX_ALWAYS_INLINE BlockMasks Masks(const char* at) const {
    __m128i ends[4], hot[4];
    for (unsigned i = 0; i < 4; ++i) Part(at + 16 * i, ends[i], hot[i]);
    BlockMasks m{Bits(ends[0], ends[1], ends[2], ends[3]), 0};
    // Most blocks have no place worth a look: one gathering tells.
    const __m128i any = _mm_or_si128(_mm_or_si128(hot[0], hot[1]), _mm_or_si128(hot[2], hot[3]));
    if (VORNEX_UNLIKELY(_mm_movemask_epi8(any) != 0)) m.hot = Bits(hot[0], hot[1], hot[2], hot[3]);
    return m;
  }
  static unsigned Count(uint64_t x) { return CountBits(x); }
};
#endif

#if VORNEX_HAVE_AVX2
struct Avx2Block {
  __m256i cr, lf, eof, quiet0, quiet1, quiet3, quiet4;
  VORNEX_AVX2_CODE explicit Avx2Block(const BlockLooks& l)
      : cr(_mm256_set1_epi8(kCR)),
        lf(_mm256_set1_epi8(kLF)),
        eof(_mm256_set1_epi8(kEndOfFile)),
        quiet0(_mm256_set1_epi8(l.quiet[0])),
        quiet1(_mm256_set1_epi8(l.quiet[1])),
        quiet3(_mm256_set1_epi8(l.quiet[3])),
        quiet4(_mm256_set1_epi8(l.quiet[4])) {}
  // The line ends and the places worth a look among the 32 bytes at `at`.
  VORNEX_AVX2_CODE inline void Part(const char* at, __m256i& ends, __m256i& hot) const {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 2));
    const __m256i fourth = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 4));
    const __m256i fifth = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 5));
    ends = _mm256_or_si256(_mm256_cmpeq_epi8(x, lf),
                           _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), _mm256_cmpeq_epi8(x, cr)));
    const __m256i quiet = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(next, quiet0), _mm256_cmpeq_epi8(second, quiet1)),
        _mm256_and_si256(_mm256_cmpeq_epi8(fourth, quiet3), _mm256_cmpeq_epi8(fifth, quiet4)));
    const __m256i other = _mm256_andnot_si256(quiet, ends);
    hot = _mm256_or_si256(_mm256_cmpeq_epi8(x, eof), other);
  }
  static VORNEX_AVX2_CODE inline uint64_t Bits(__m256i low, __m256i high) {
    return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(low))} |
           uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32;
  }
  VORNEX_AVX2_CODE inline BlockMasks Masks(const char* at) const {
    __m256i ends0, hot0, ends1, hot1;
    Part(at, ends0, hot0);
    Part(at + 32, ends1, hot1);
    BlockMasks m{Bits(ends0, ends1), 0};
    // Most blocks have no place worth a look: a test, and no gathering.
    const __m256i any = _mm256_or_si256(hot0, hot1);
    if (VORNEX_UNLIKELY(_mm256_testz_si256(any, any) == 0)) m.hot = Bits(hot0, hot1);
    return m;
  }
  static VORNEX_AVX2_CODE inline unsigned Count(uint64_t x) {
    return static_cast<unsigned>(__builtin_popcountll(x));
  }
};
#endif

// The first CR, LF or code 26 in p[from, limit), else limit: sixteen bytes
// at a time with SSE2 on the SSE2 and AVX2 paths, else eight in a 64-bit word.
inline std::size_t FirstLineEnd(const char* p, std::size_t from, std::size_t limit, ScanPath path) {
#if VORNEX_HAVE_SSE2
  if (path != ScanPath::kPortable) {
    const __m128i cr = _mm_set1_epi8(kCR), lf = _mm_set1_epi8(kLF), eof = _mm_set1_epi8(kEndOfFile);
    for (; from + 16 <= limit; from += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
      const int found = _mm_movemask_epi8(
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf)), _mm_cmpeq_epi8(x, eof)));
      if (found != 0) return from + LowestBit(static_cast<unsigned>(found));
    }
  }
#else
  static_cast<void>(path);
#endif
  constexpr uint64_t kOnes = 0x0101010101010101u;
  auto has_zero_byte = [](uint64_t v) { return ((v - kOnes) & ~v & (kOnes << 7)) != 0; };
  for (; from + 8 <= limit; from += 8) {
    uint64_t w;
    std::memcpy(&w, p + from, 8);
    if (has_zero_byte(w ^ (kOnes * kCR)) || has_zero_byte(w ^ (kOnes * kLF)) ||
        has_zero_byte(w ^ (kOnes * kEndOfFile))) {
      break;
    }
  }
  while (from < limit && p[from] != kCR && p[from] != kLF && p[from] != kEndOfFile) ++from;
  return from;
}

}  // namespace vornex::scan

#endif  // VORNEX_LOG_DAY_SCAN_MASKS_H_
