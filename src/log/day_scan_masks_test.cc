// The day scan's three ways of making a block's masks held against each
// other: whatever the bytes and the date text that goes by, the SSE2 and
// AVX2 masks are the portable one's. Each path is tried only where this
// build on this processor has it.
#include "log/day_scan_masks.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "log/line_ends.h"
#include "log/scan_path.h"

namespace vornex {
namespace {

using scan::BlockLooks;
using scan::BlockMasks;
using scan::kBlock;

// A block and the bytes the masks read beyond it.
constexpr std::size_t kBlockBytes = kBlock + 8;

BlockMasks PortableMasks(const char* quiet, const char* at) {
  return scan::PortableBlock(BlockLooks{quiet}).Masks(at);
}

#if VORNEX_HAVE_SSE2
BlockMasks Sse2Masks(const char* quiet, const char* at) {
  return scan::Sse2Block(BlockLooks{quiet}).Masks(at);
}
#endif
#if VORNEX_HAVE_AVX2
VORNEX_AVX2_CODE BlockMasks Avx2Masks(const char* quiet, const char* at) {
  return scan::Avx2Block(BlockLooks{quiet}).Masks(at);
}
#endif

BlockMasks MasksOf(ScanPath path, const char* quiet, const char* at) {
  switch (path) {
#if VORNEX_HAVE_SSE2
    case ScanPath::kSse2:
      return Sse2Masks(quiet, at);
#endif
#if VORNEX_HAVE_AVX2
    case ScanPath::kAvx2:
      return Avx2Masks(quiet, at);
#endif
    default:
      return PortableMasks(quiet, at);
  }
}

std::vector<ScanPath> VectorPaths() {
  std::vector<ScanPath> paths;
  for (ScanPath p : {ScanPath::kSse2, ScanPath::kAvx2}) {
    if (ScanPathAvailable(p)) paths.push_back(p);
  }
  return paths;
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    s += kDigits[byte >> 4];
    s += kDigits[byte & 15];
    s += ' ';
  }
  return s;
}

// Holds every vector path's masks of the block equal to the portable one's;
// false at the first that differs.
bool SameOnEveryPath(const std::string& quiet, const std::string& block) {
  EXPECT_EQ(quiet.size(), 5u);
  EXPECT_EQ(block.size(), kBlockBytes);
  const BlockMasks want = PortableMasks(quiet.data(), block.data());
  for (ScanPath path : VectorPaths()) {
    const BlockMasks got = MasksOf(path, quiet.data(), block.data());
    if (got.ends == want.ends && got.hot == want.hot) continue;
    ADD_FAILURE() << "path " << static_cast<int>(path) << ", date text \"" << quiet << "\"\nblock "
                  << Hex(block) << std::hex << "\nends " << got.ends << " against " << want.ends << "\nhot  "
                  << got.hot << " against " << want.hot;
    return false;
  }
  return true;
}

// The date texts a pass can go by with: dates, and the text of line ends
// that no line begins with.
const std::vector<std::string> kQuietTexts = {"14/11", "01/01", "31/12", "09/10", std::string(5, kLF)};

// Random bytes, most of them of the kinds the masks look for: line ends,
// code 26, the date's characters, and bytes above 127 (which a signed
// compare would get wrong).
TEST(DayScanMasksTest, RandomBlocksGiveTheSameMasksOnEveryPath) {
  if (VectorPaths().empty()) GTEST_SKIP() << "this processor has no path but the portable one";
  const std::string alphabet = std::string("\r\n\x1A/ 0123456789:x") + "\xFE\x8A\xFF\x80";
  std::mt19937_64 random(29);
  std::string block(kBlockBytes, ' ');
  for (const std::string& quiet : kQuietTexts) {
    const std::string pool = alphabet + quiet + quiet + "\r\n\r\n";
    for (int n = 0; n < 20000; ++n) {
      for (char& c : block) {
        c = random() % 8 == 0 ? static_cast<char>(random() & 0xFF) : pool[random() % pool.size()];
      }
      if (!SameOnEveryPath(quiet, block)) return;
    }
  }
}

// Lines of the date text with a line end at every place of the block, each
// followed by the date, by a date that differs in one character (the 14/12
// after 14/11), or by a text that has the date's characters elsewhere.
TEST(DayScanMasksTest, DatesDifferingInOneCharacterAtEveryPlace) {
  if (VectorPaths().empty()) GTEST_SKIP() << "this processor has no path but the portable one";
  const std::string quiet = "14/11";
  const std::vector<std::string> after = {"14/11", "14/12", "14/21", "15/11", "24/11",   "14-11", "4/11 ",
                                          "14/1",  "\x1A",  "",      "\r\n",  "1\r\n4/", "14/11"};
  const std::vector<std::string> ends = {"\r\n", "\n", "\r", "\r\r\n", "\n\r"};
  for (const std::string& end : ends) {
    for (const std::string& next : after) {
      for (std::size_t at = 0; at < kBlockBytes; ++at) {
        // The block before the line end full of the same day's lines.
        std::string bytes;
        while (bytes.size() < at + kBlockBytes) bytes += quiet + " 10:15:00 x" + end;
        bytes.replace(at, std::string::npos, end + next + " 10:15:00 y" + end + quiet + " 10:16:00 z" + end);
        bytes.resize(kBlockBytes + 8 + at, ' ');
        for (std::size_t from : {std::size_t{0}, at > 8 ? at - 8 : 0}) {
          SCOPED_TRACE("line end " + Hex(end) + "then \"" + next + "\" at " + std::to_string(at));
          if (!SameOnEveryPath(quiet, bytes.substr(from, kBlockBytes))) return;
        }
      }
    }
  }
}

// The first CR, LF or code 26 of a stretch, found 16 bytes at a time or 8,
// is the same on every path, wherever the stretch begins and ends.
TEST(DayScanMasksTest, FirstLineEndIsTheSameOnEveryPath) {
  std::mt19937_64 random(26);
  std::string bytes(300, 'x');
  for (int n = 0; n < 3000; ++n) {
    for (char& c : bytes)
      c = random() % 97 == 0 ? "\r\n\x1A"[random() % 3] : static_cast<char>(random() % 200 + 32);
    const std::size_t from = random() % 100, limit = from + random() % 200;
    std::size_t want = from;
    while (want < limit && bytes[want] != kCR && bytes[want] != kLF && bytes[want] != kEndOfFile) ++want;
    for (ScanPath path : {ScanPath::kPortable, ScanPath::kSse2, ScanPath::kAvx2}) {
      if (!ScanPathAvailable(path)) continue;
      ASSERT_EQ(scan::FirstLineEnd(bytes.data(), from, limit, path), want)
          << "path " << static_cast<int>(path) << ", from " << from << " to " << limit;
    }
  }
}

}  // namespace
}  // namespace vornex
