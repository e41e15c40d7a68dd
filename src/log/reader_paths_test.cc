// The reader with a target day set, on each of its scan paths, against the
// line-by-line reader written out here: what the driver sees must be the same,
// on every fixture log of the end-to-end cases and on generated logs full of
// what is hard for a block-at-a-time reader.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "log/log_test_support.h"
#include "log/plain_reader_test_support.h"
#include "log/reader.h"
#include "trace/debug_log.h"

namespace vornex {
namespace {

using namespace plain;  // NOLINT: the reference the tests hold the reader against

// The log served from memory in chunks of the sizes given in turn (0: as
// much as asked for).
struct FedLog {
  const std::string* bytes;
  std::vector<std::size_t> chunks;
  std::size_t at = 0, turn = 0;
};

std::size_t Serve(void* context, char* into, std::size_t capacity) {
  FedLog& m = *static_cast<FedLog*>(context);
  std::size_t n = std::min(capacity, m.bytes->size() - m.at);
  if (!m.chunks.empty()) {
    std::size_t chunk = m.chunks[m.turn++ % m.chunks.size()];
    if (chunk != 0) n = std::min(n, chunk);
  }
  std::memcpy(into, m.bytes->data() + m.at, n);
  m.at += n;
  return n;
}

void CollectProgress(void* context, int32_t count) {
  static_cast<Trace*>(context)->seen.push_back(Progress(count));
}

struct Feed {
  std::size_t buffer;
  std::vector<std::size_t> chunks;
};

// The log read at places, as a plain file is: by the reader, and by the
// threads of the pass from the string itself.
std::size_t ServeAt(void* context, char* into, std::size_t capacity, uint64_t offset) {
  const std::string& bytes = *static_cast<FedLog*>(context)->bytes;
  const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(offset), bytes.size());
  const std::size_t n = std::min(capacity, bytes.size() - at);
  std::memcpy(into, bytes.data() + at, n);
  return n;
}
long TryServeAt(void* context, char* into, std::size_t capacity, uint64_t offset) {
  return static_cast<long>(ServeAt(context, into, capacity, offset));
}

// How a run passes over the lines of other days on threads: none (threads
// 0), or that many threads over chunks of chunk_bytes with the lookahead.
struct Threads {
  std::size_t threads;
  std::size_t chunk_bytes;
  std::size_t lookahead;
};

// The driver's loop over the reader under test, the lines of the given days
// kept.
Trace FastRun(const std::string& log, const std::vector<std::string>& days, int32_t first_count,
              ScanPath path, const Feed& feed, const Threads& threads = {0, 0, 0}) {
  Trace run;
  FedLog memory{&log, feed.chunks};
  LogReader reader;
  StartReader(reader, LogSource{Serve, &memory}, feed.buffer);
  if (threads.threads != 0) {
    const ChunkPassSettings pass{threads.threads, threads.chunk_bytes, threads.lookahead, 0};
    ReadAtPlaces(reader, ServeAt, ChunkSource{log.size(), TryServeAt, &memory}, pass);
  }
  reader.day_scan.path = path;
  reader.LineCount = first_count;
  const std::vector<std::string_view> texts(days.begin(), days.end());
  EXPECT_TRUE(SetTargetDays(reader, texts.data(), texts.size(), ProgressSink{CollectProgress, &run}));
  EventKind kind;
  do {
    ReadLogLine(reader, kind);
    ++run.calls;
    // The reader says which lines are the days' (as the driver asks it).
    if (reader.OfTargetDay) {
      run.seen.push_back({Seen::kDayLine, reader.LineCount, kind, std::string(reader.LineDate.view()),
                          std::string(reader.CurrentLine.view()), reader.StampHour, reader.StampMinute,
                          reader.LineDated, reader.LineYear});
    }
  } while (kind != EndOfLog && run.calls < 10000000);
  ReadLogLine(reader, kind);
  EXPECT_EQ(kind, EndOfLog) << "the end stays";
  run.final_count = reader.LineCount;
  run.final_years = reader.years;
  return run;
}

std::vector<ScanPath> Paths() {
  std::vector<ScanPath> paths;
  for (ScanPath p : {ScanPath::kPortable, ScanPath::kSse2, ScanPath::kAvx2}) {
    if (ScanPathAvailable(p)) paths.push_back(p);
  }
  return paths;
}

const char* PathName(ScanPath p) {
  return p == ScanPath::kPortable ? "portable" : p == ScanPath::kSse2 ? "SSE2" : "AVX2";
}

// The debug log in a folder of its own: the end-of-file entry is the one the
// reader writes.
class ReaderPathsTest : public DebugFolderTest {
 protected:
  // Chunks of fewer than 64 bytes on threads, for a small log: a test whose
  // logs move the edges across 64 places does without.
  bool cut_at_every_byte_ = true;

  // The debug entries that a reading writes.
  std::vector<std::string> DebugEntriesOf(const std::function<void()>& read) {
    StartDebugLog();
    read();
    FinishDebugLog();
    return DebugEntries();
  }

  // Every path and feed against the plain reader.
  void ExpectSameAsPlain(const std::string& log, const std::string& day, const std::vector<Feed>& feeds,
                         int32_t first_count = 0) {
    ExpectSameAsPlain(log, std::vector<std::string>{day}, feeds, first_count);
  }
  void ExpectSameAsPlain(const std::string& log, const std::vector<std::string>& days,
                         const std::vector<Feed>& feeds, int32_t first_count = 0) {
    const std::string day = days.size() == 1 ? days[0] : std::to_string(days.size()) + " days";
    Trace want = PlainRun(log, days, first_count);
    for (ScanPath path : Paths()) {
      for (const Feed& feed : feeds) {
        SCOPED_TRACE(std::string(PathName(path)) + " path, buffer " + std::to_string(feed.buffer) +
                     ", chunks " + std::to_string(feed.chunks.size()));
        Trace got;
        std::vector<std::string> debug =
            DebugEntriesOf([&] { got = FastRun(log, days, first_count, path, feed); });
        for (std::size_t i = 0; i < want.seen.size() && i < got.seen.size(); ++i) {
          ASSERT_EQ(got.seen[i], want.seen[i]) << "day " << day << ", event " << i;
        }
        ASSERT_EQ(got.seen.size(), want.seen.size()) << "day " << day;
        EXPECT_EQ(got.final_count, want.final_count);
        EXPECT_EQ(got.final_years.seen, want.final_years.seen);
        EXPECT_EQ(got.final_years.year, want.final_years.year);
        EXPECT_EQ(got.final_years.place, want.final_years.place);
        EXPECT_EQ(debug, want.debug);
      }
    }
    // On threads: 1 to 4, chunks from one byte (every byte a cut, for the
    // small logs) to a few blocks of the day scan, lookaheads that a long
    // line outruns; the fastest path, and the portable one once.
    const ScanPath fastest = Paths().back();
    const std::vector<std::pair<ScanPath, Threads>> runs = {
        {fastest, {1, 1, 1280}},   {fastest, {2, 7, 1280}},    {fastest, {3, 64, 1500}},
        {fastest, {4, 333, 2000}}, {fastest, {2, 4096, 1280}}, {ScanPath::kPortable, {3, 1000, 1300}}};
    for (const auto& [path, threads] : runs) {
      if (threads.chunk_bytes < 64 && (log.size() > 8192 || !cut_at_every_byte_)) continue;
      SCOPED_TRACE(std::string(PathName(path)) + " path, " + std::to_string(threads.threads) +
                   " threads, chunks of " + std::to_string(threads.chunk_bytes) + ", lookahead " +
                   std::to_string(threads.lookahead));
      Trace got;
      std::vector<std::string> debug = DebugEntriesOf([&] {
        got = FastRun(log, days, first_count, path, {kReadBytes, {}}, threads);
      });
      for (std::size_t i = 0; i < want.seen.size() && i < got.seen.size(); ++i) {
        ASSERT_EQ(got.seen[i], want.seen[i]) << "day " << day << ", event " << i;
      }
      ASSERT_EQ(got.seen.size(), want.seen.size()) << "day " << day;
      EXPECT_EQ(got.final_count, want.final_count);
      EXPECT_EQ(got.final_years.seen, want.final_years.seen);
      EXPECT_EQ(got.final_years.year, want.final_years.year);
      EXPECT_EQ(got.final_years.place, want.final_years.place);
      EXPECT_EQ(debug, want.debug);
    }
  }
};

const std::vector<Feed> kWholeFeeds = {{kReadBytes, {}}, {1536, {}}, {1536, {700}}};

// The point of the paths: the lines of other days go by inside one call.
TEST_F(ReaderPathsTest, PassesOverTheLinesOfOtherDays) {
  std::string log;
  for (int i = 0; i < 20000; ++i) log += "11/03 10:15:00 Waiting for calls, RING and 2:5020/9\r\n";
  log += "10/03 10:15:00 Human caller.\r\n" + log + "10/03 10:16:00 Returned to T-Mail\r\n";
  const Trace want = PlainRun(log, "10/03", 0);
  ASSERT_EQ(want.calls, 40003);  // a call for each line, and the end
  for (ScanPath path : Paths()) {
    SCOPED_TRACE(PathName(path));
    Trace got = FastRun(log, {"10/03"}, 0, path, kWholeFeeds[0]);
    EXPECT_EQ(got.seen, want.seen);  // the two lines of the day, and 1600 counts shown
    EXPECT_LT(got.calls, 40);        // one for each buffer of the log or so
  }
}

TEST_F(ReaderPathsTest, EveryFixtureLogReadsAsLineByLine) {
  std::filesystem::path cases = std::filesystem::path(__FILE__).parent_path() / "../../tests/e2e/cases";
  ASSERT_TRUE(std::filesystem::is_directory(cases)) << cases;
  int logs = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(cases)) {
    if (!entry.is_regular_file() || entry.path().parent_path().string().find("/input") == std::string::npos) {
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each day the log has, and one it has not.
    std::set<std::string> days = {"00/00"};
    for (std::size_t at = 0; at < log.size() && days.size() < 12;) {
      if (log.size() - at >= 5) days.insert(log.substr(at, 5));
      at = log.find_first_of("\r\n", at);
      if (at == std::string::npos) break;
      ++at;
    }
    SCOPED_TRACE(entry.path().string());
    for (const std::string& day : days) ExpectSameAsPlain(log, day, kWholeFeeds);
    ++logs;
  }
  EXPECT_GT(logs, 20);
}

TEST_F(ReaderPathsTest, GeneratedNastyLogsReadAsLineByLine) {
  const std::vector<Feed> feeds = {
      {kReadBytes, {}},           {1536, {}},           {2000, {1, 7, 700, 3, 64, 2}},
      {4096, {383, 384, 385, 0}}, {kReadBytes, {1000}}, {1536, {3, 700, 4103}}};
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::string log = NastyLog(seed).Make(seed < 20 ? 400 : 4000, seed % 5 == 0);
    for (const char* day : NastyLog::kDays) ExpectSameAsPlain(log, day, feeds);
  }
}

// Several target days, as a period's summary sets them: the lines of each
// are returned, the rest passed over as for one day. The sets hold days
// next to each other, days across New Year, the day of the calm lines and a
// text that is no date.
TEST_F(ReaderPathsTest, SeveralTargetDaysReadAsLineByLine) {
  const std::vector<std::vector<std::string>> sets = {{"10/03", "11/03"},
                                                      {"24/12", "31/12", "01/01", "02/01"},
                                                      {"12/05", "10/04"},
                                                      {"1O/03", "30/06", "10/03"}};
  const std::vector<Feed> feeds = {{kReadBytes, {}}, {1536, {}}, {2000, {1, 7, 700, 3, 64, 2}}};
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::string log = NastyLog(seed).Make(seed < 10 ? 400 : 4000, seed % 5 == 0);
    for (const auto& days : sets) ExpectSameAsPlain(log, days, feeds);
  }
  LogReader reader;
  StartReader(reader, LogSource{});
  const std::vector<std::string_view> too_many(kMaxTargetDays + 1, "10/03");
  EXPECT_FALSE(SetTargetDays(reader, too_many.data(), too_many.size(), ProgressSink{}));
  EXPECT_FALSE(reader.day_set);
  EXPECT_TRUE(SetTargetDays(reader, too_many.data(), kMaxTargetDays, ProgressSink{}));
}

// The count wraps after 2^31 lines; the multiples of 25 then fall elsewhere.
TEST_F(ReaderPathsTest, CountWrapsAsLineByLine) {
  std::string log = NastyLog(99).Make(3000, false);
  for (int32_t first : {INT32_MAX - 2000, INT32_MAX - 30, -26, -1}) {
    SCOPED_TRACE("first count " + std::to_string(first));
    for (const char* day : {"10/03", "1O/03"}) ExpectSameAsPlain(log, day, kWholeFeeds, first);
  }
}

// A line of another day longer than 255 characters whose CR falls at the
// last bytes of the first buffer or just after, the line begun at several
// places: among them a last piece of exactly 255 characters whose CR is the
// buffer's last byte, with its LF still to be read.
TEST_F(ReaderPathsTest, LongLineEndingAtTheBufferEdge) {
  std::string filler;
  for (int i = 0; i < 60; ++i) filler += "11/03 10:15:00 Waiting for calls " + std::to_string(i) + "\r\n";
  for (std::size_t start : {0u, 3u, 4u, 5u, 6u, 9u}) {
    for (std::size_t cr = 1533; cr <= 1537; ++cr) {
      SCOPED_TRACE("line at " + std::to_string(start) + ", CR at " + std::to_string(cr));
      std::string before = start == 0 ? "" : std::string(start - 2, 'z') + "\r\n";
      std::string log = before + "11/03 10:15:00 " + std::string(cr - start - 15, 'x') + "\r\n" + filler +
                        "10/03 10:16:00 Human caller.\r\n";
      ExpectSameAsPlain(log, "10/03", {{1536, {}}});
    }
  }
}

// Cases made by hand, each at a place where one block-at-a-time shortcut
// could go wrong; many lines around them so the blocks are full.
TEST_F(ReaderPathsTest, HandMadeEdgesReadAsLineByLine) {
  auto line = [](const std::string& message) { return "11/03 10:15:00 " + message + "\r\n"; };
  std::string filler;
  for (int i = 0; i < 40; ++i) filler += line("Waiting for calls " + std::to_string(i));
  // clang-format off
  const struct {
    const char* name;
    std::string middle;
  } cases[] = {
      {"start and end of a terminal call in one block", line("Human caller.") + line("Returned to T-Mail")},
      {"both texts in one line", line("Human caller. Returned to T-Mail") + line("Returned to T-Mail")},
      {"an end before any start", line("Returned to T-Mail") + line("Human caller.")},
      {"a text in the stamp is no text", "Human caller.xx" + std::string("\r\n") + line("Returned to T-Mail")},
      {"a text split by the piece edge", "11/03 10:15:00 " + std::string(235, 'x') + "Human caller.\r\n"},
      {"a text in the second piece", "11/03 10:15:00 " + std::string(241, 'x') + "11/03 10:15:00 Human caller.\r\n"},
      {"the day on a second piece", "11/03 10:15:00 " + std::string(240, 'x') + "10/03 10:15:00 Human caller.\r\n"},
      {"the day in a short line", "10/03 10:15:00\r\n10/03 10:15:00 \r\n10/03 10:15:00 X\r\n"},
      {"many empty lines", std::string(60, '\n') + std::string(30, '\r') + std::string(20, '\r') + "\n"},
      {"a CR LF split at a block edge", std::string(63, 'y') + "\r\n" + line("Human caller.")},
      {"code 26 in a line of another day", line("before") + "11/03 10:15:00 \x1A" + line("never")},
      {"code 26 in a short line", "abc\x1A"},
      {"code 26 in the first piece of a long line", "11/03 10:15:00 " + std::string(85, 'x') + "\x1A" + std::string(300, 'y') + "\r\n"},
      {"code 26 after the first piece", "11/03 10:15:00 " + std::string(240, 'x') + "\x1A" + std::string(30, 'y') + "\r\n"},
      {"code 26 in the second piece", "11/03 10:15:00 " + std::string(285, 'x') + "\x1A" + std::string(300, 'y') + "\r\n"},
      {"code 26 in the third piece", "11/03 10:15:00 " + std::string(505, 'x') + "\x1A\r\n"},
      {"a line of the day last, without end", "10/03 10:15:00 the last line"},
      // The year of the dated lines.
      {"a year round", "30/06 10:15:00 x\r\n24/12 10:15:00 x\r\n02/01 10:15:00 x\r\n10/03 10:15:00 x\r\n"},
      {"a stray day across New Year and back", "24/12 10:15:00 x\r\n02/01 10:15:00 x\r\n31/12 10:15:00 x\r\n"},
      {"undated lines", "00/03 10:15:00 x\r\n32/01 10:15:00 x\r\n10/13 10:15:00 x\r\n1O/03 10:15:00 x\r\n24-12 10:15:00 x\r\n"},
      {"a date in a short line", "24/12 10:15:00\r\n02/01 10:15:00 \r\n"},
      {"a date on a second piece", "30/06 10:15:00 " + std::string(240, 'x') + "24/12 10:15:00 x\r\n02/01 10:15:00 x\r\n"},
      // A date that differs from the last in one character only, between
      // two dates where it decides whether the year turns.
      {"the first character", "01/07 10:15:00 x\r\n31/07 10:15:00 x\r\n01/01 10:15:00 x\r\n"},
      {"the second character", "01/07 10:15:00 x\r\n09/07 10:15:00 x\r\n02/01 10:15:00 x\r\n"},
      {"the fourth character", "01/01 10:15:00 x\r\n01/11 10:15:00 x\r\n01/06 10:15:00 x\r\n"},
      {"the fifth character", "02/01 10:15:00 x\r\n02/07 10:15:00 x\r\n02/12 10:15:00 x\r\n"},
      {"the day of a later year", "24/12 10:15:00 x\r\n02/01 10:15:00 x\r\n10/03 10:15:00 x\r\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t shift = 0; shift < 70; shift += 23) {
      std::string log =
          std::string(shift, 'z') + "\r\n" + filler + c.middle + filler + line("Returned to T-Mail");
      ExpectSameAsPlain(log, "10/03", kWholeFeeds);
      ExpectSameAsPlain(log, "11/03", kWholeFeeds);
    }
  }
}

// A terminal call that begins and ends within a few lines, at every place
// in a block: the text that ends it, a line of the day and a code 26 can
// stand in the same block as the line that began it, or in the next one.
TEST_F(ReaderPathsTest, TerminalCallTextsCloseTogetherAtEveryPlace) {
  auto line = [](const std::string& day, const std::string& message) {
    return day + " 10:15:00 " + message + "\r\n";
  };
  std::string filler;
  for (int i = 0; i < 40; ++i) filler += line("11/03", "Waiting for calls " + std::to_string(i));
  // clang-format off
  const struct {
    const char* name;
    std::string middle;
  } cases[] = {
      {"start, end", line("11/03", "Human caller.") + line("11/03", "Returned to T-Mail")},
      {"start, end in a short line", line("11/03", "Human caller.") + "T-Mail\r\n" + line("11/03", "Returned to T-Mail")},
      {"start, a line of the day", line("11/03", "Human caller.") + line("10/03", "Returned to T-Mail")},
      {"start, start again, end", line("11/03", "Human caller.") + line("11/03", "Hu Human caller.") + line("11/03", "Returned to T-Mail")},
      {"start with a bare LF, end", "11/03 10:15:00 Human caller.\n11/03 10:15:00 Returned to T-Mail\r"},
      {"start, code 26", line("11/03", "Human caller.") + "\x1A" + line("11/03", "Returned to T-Mail")},
      {"a year turns, a line of the day", line("30/06", "x") + line("24/12", "x") + line("02/01", "x") + line("10/03", "x")},
      {"a year turns, a terminal call begins", line("30/06", "x") + line("24/12", "Human caller.") + line("02/01", "Returned to T-Mail")},
  };
  // clang-format on
  cut_at_every_byte_ = false;  // the shifts put each byte at each place of a chunk of 64
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t shift = 0; shift < 64; ++shift) {
      std::string log = std::string(shift, 'z') + "\r\n" + filler + c.middle + filler;
      ExpectSameAsPlain(log, "10/03", kWholeFeeds);
      ExpectSameAsPlain(log, "12/03", kWholeFeeds);
    }
  }
}

}  // namespace
}  // namespace vornex
