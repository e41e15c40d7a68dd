// The parts of the pass on threads on their own: a chunk's count of pieces
// on every scan path, and a pass over a log of other days only, which must
// run to the end of its range (no chunk handed back to the one thread) with
// the count and the year the line-by-line reader has there.
#include "log/chunk_scan.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "log/chunk_pass.h"
#include "log/plain_reader_test_support.h"

namespace vornex {
namespace {

using plain::NastyLog;
using plain::PlainRun;

// The last line start of the log (its size when it ends with a line end).
std::size_t LastLineStart(const std::string& log) {
  std::size_t start = 0;
  const std::string padded = log + "z";
  for (std::size_t y = 1; y <= log.size(); ++y) {
    if (padded[y - 1] == '\n' || (padded[y - 1] == '\r' && padded[y] != '\n')) start = y;
  }
  return start;
}

std::vector<ScanPath> Paths() {
  std::vector<ScanPath> paths;
  for (ScanPath p : {ScanPath::kPortable, ScanPath::kSse2, ScanPath::kAvx2}) {
    if (ScanPathAvailable(p)) paths.push_back(p);
  }
  return paths;
}

TEST(ChunkScanTest, CountsPiecesAsLineByLine) {
  for (uint64_t seed = 1; seed <= 16; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string log = NastyLog(seed).Make(seed < 12 ? 400 : 3000, false);
    const std::string padded = log + std::string(kChunkTail + 64, 'z');
    const std::size_t end = LastLineStart(log);
    std::size_t middle = 0;
    ASSERT_TRUE(FindLineStart(padded.data(), log.size() / 3, end, middle));
    for (ScanPath path : Paths()) {
      EXPECT_EQ(CountPieces(path, padded.data(), 0, end),
                static_cast<uint32_t>(PlainRun(log.substr(0, end), "00/00", 0).final_count));
      EXPECT_EQ(CountPieces(path, padded.data(), middle, end),
                static_cast<uint32_t>(PlainRun(log.substr(middle, end - middle), "00/00", 0).final_count));
    }
  }
}

long ReadString(void* context, char* into, std::size_t capacity, uint64_t offset) {
  const std::string& log = *static_cast<const std::string*>(context);
  return static_cast<long>(log.copy(into, capacity, static_cast<std::size_t>(offset)));
}

TEST(ChunkPassTest, PassesOverALogOfOtherDaysToTheEnd) {
  std::string log;
  for (uint64_t seed = 1; seed <= 6; ++seed) log += NastyLog(seed).Make(3000, false) + "\r\n";
  for (std::size_t threads = 1; threads <= 4; ++threads) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    DayScan scan;
    scan.path = FastestScanPath();
    AddTargetDay(scan, "00/00");
    const ChunkPassSettings settings{threads, 4096 + 61 * threads, 4096, 0};
    ChunkPlace place;
    ASSERT_TRUE(PassChunks(scan, ChunkSource{log.size(), ReadString, &log}, settings, place));
    EXPECT_FALSE(place.stopped);
    EXPECT_GE(place.at, log.size() - settings.lookahead);
    const plain::Trace want = PlainRun(log.substr(0, static_cast<std::size_t>(place.at)), "00/00", 0);
    EXPECT_EQ(place.line_count, want.final_count);
    EXPECT_EQ(place.years.seen, want.final_years.seen);
    EXPECT_EQ(place.years.year, want.final_years.year);
    EXPECT_EQ(place.years.place, want.final_years.place);
  }
}

}  // namespace
}  // namespace vornex
