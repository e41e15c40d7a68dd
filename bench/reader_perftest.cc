// The reader over a log file, on each of its ways: line at a time (no target
// day), and passing over the other days on each scan path this processor has.
//
//   vornex_reader_perftest --log=FILE --day=dd/mm [benchmark flags]
//
// Before timing anything it reads the log once each way and checks that the
// driver would see the same: every line of the day as the session builder
// gets it, every count the progress line shows, the final count. A difference
// ends the program with status 1.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "benchmark/benchmark.h"
#include "log/reader.h"

namespace vornex {
namespace {

std::string g_log;
std::string g_day;

std::size_t ReadFile(void* context, char* into, std::size_t capacity) {
  ssize_t got = read(*static_cast<int*>(context), into, capacity);
  if (got < 0) {
    std::perror("vornex_reader_perftest: read");
    std::exit(1);
  }
  return static_cast<std::size_t>(got);
}

// What the driver acts on, in order, as one text.
struct Seen {
  std::string text;
  int64_t bytes = 0;
};

void Shown(void* context, int32_t count) {
  static_cast<Seen*>(context)->text += "progress " + std::to_string(count) + "\n";
}
void NotShown(void* /*context*/, int32_t /*count*/) {}

// One reading of the whole log as the driver does it; passing when a path is
// given.
Seen ReadAll(const ScanPath* path, bool record) {
  int fd = open(g_log.c_str(), O_RDONLY);
  if (fd < 0) {
    std::perror(g_log.c_str());
    std::exit(1);
  }
  Seen seen;
  LogReader reader;
  StartReader(reader, LogSource{ReadFile, &fd});
  if (path != nullptr) {
    reader.day_scan.path = *path;
    SetTargetDay(reader, g_day, ProgressSink{record ? Shown : NotShown, &seen});
  }
  const Text day(g_day);
  EventKind kind;
  do {
    ReadLogLine(reader, kind);
    if (record && kind != EndOfLog && reader.LineDate == day) {
      seen.text += "line " + std::to_string(reader.LineCount) + " kind " + std::to_string(kind) + " " +
                   std::to_string(reader.StampHour) + ":" + std::to_string(reader.StampMinute) + " " +
                   std::string(reader.CurrentLine.view()) + "\n";
    }
    // With a target day set the reader shows the counts itself.
    if (record && path == nullptr && ShowsLineCount(reader.LineCount)) Shown(&seen, reader.LineCount);
  } while (kind != EndOfLog);
  if (record) seen.text += "end " + std::to_string(reader.LineCount) + "\n";
  seen.bytes = lseek(fd, 0, SEEK_CUR);
  close(fd);
  return seen;
}

const char* PathName(ScanPath p) {
  return p == ScanPath::kPortable ? "portable" : p == ScanPath::kSse2 ? "sse2" : "avx2";
}

void BM_LineAtATime(benchmark::State& state) {
  for (auto _ : state) state.SetBytesProcessed(state.bytes_processed() + ReadAll(nullptr, false).bytes);
}

void BM_PassingOver(benchmark::State& state, ScanPath path) {
  for (auto _ : state) state.SetBytesProcessed(state.bytes_processed() + ReadAll(&path, false).bytes);
}

}  // namespace
}  // namespace vornex

int main(int argc, char** argv) {
  using namespace vornex;
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--log=", 6) == 0) g_log = argv[i] + 6;
    if (std::strncmp(argv[i], "--day=", 6) == 0) g_day = argv[i] + 6;
  }
  if (g_log.empty() || g_day.empty()) {
    std::fprintf(stderr, "usage: %s --log=FILE --day=dd/mm [benchmark flags]\n", argv[0]);
    return 2;
  }
  const Seen want = ReadAll(nullptr, true);
  for (ScanPath path : {ScanPath::kPortable, ScanPath::kSse2, ScanPath::kAvx2}) {
    if (!ScanPathAvailable(path)) continue;
    if (ReadAll(&path, true).text != want.text) {
      std::fprintf(stderr, "vornex_reader_perftest: the %s path reads %s otherwise than line at a time\n",
                   PathName(path), g_log.c_str());
      return 1;
    }
    benchmark::RegisterBenchmark((std::string("PassingOver/") + PathName(path)).c_str(), BM_PassingOver, path)
        ->Unit(benchmark::kMillisecond);
  }
  std::printf("Each scan path reads %s as line at a time does (%zu bytes of day lines and counts).\n",
              g_log.c_str(), want.text.size());
  benchmark::RegisterBenchmark("LineAtATime", BM_LineAtATime)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
