// Any bytes as the mailer's log: the first five bytes are the day given with -T,
// the rest is the log. One whole run (reader, session builder, the three
// sections and the debug log) for that day, then everything the run left is
// checked: the console, the report, the debug log, the exit status, the log
// itself untouched, no other file.
//
// Before that, the reader alone: passing over the lines of other days, on
// every scan path this processor has and with buffers small enough that the
// log takes several fills, must hand on exactly what reading every line one by
// one hands on; and passing over them on 2 to 4 threads, over chunks of a
// few bytes to a few blocks, exactly what one thread hands on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/run.h"
#include "log/reader.h"
#include "main/driver.h"
#include "platform/heap.h"
#include "platform/memory_os.h"
#include "platform/run.h"
#include "trace/debug_log.h"

namespace vornex::fuzz {
namespace {

constexpr const char* kLog = "T-MAIL.LOG";
constexpr const char* kReport = "T-MAIL.VRX";
constexpr const char* kDebugLog = "VORNEX.DBG";

void Require(const std::string& fault, const char* what) {
  if (!fault.empty()) Fault(std::string(what) + ": " + fault);
}

// The log in memory, handed out at most chunk bytes at a time, or at any
// place of the whole.
struct MemoryLog {
  std::string_view bytes;
  std::size_t chunk;
  std::string_view whole;
};

std::size_t ReadMemoryAt(void* context, char* into, std::size_t capacity, uint64_t offset) {
  const std::string_view whole = static_cast<MemoryLog*>(context)->whole;
  if (offset >= whole.size()) return 0;
  return whole.substr(static_cast<std::size_t>(offset)).copy(into, capacity);
}
long TryReadMemoryAt(void* context, char* into, std::size_t capacity, uint64_t offset) {
  return static_cast<long>(ReadMemoryAt(context, into, capacity, offset));
}

std::size_t ReadMemory(void* context, char* into, std::size_t capacity) {
  auto* log = static_cast<MemoryLog*>(context);
  std::size_t n = std::min({capacity, log->chunk, log->bytes.size()});
  log->bytes.copy(into, n);
  log->bytes.remove_prefix(n);
  return n;
}

// What the driver sees of a log: each line of the target day as the reader
// leaves it, the counts it shows, and the totals at the end.
struct ReaderTrace {
  std::vector<std::string> lines;
  std::vector<int32_t> shown;
  int32_t total = 0;
  bool human_caller_active = false;
  LineYears years;  // of the log's last dated line
};

void Shown(void* context, int32_t count) { static_cast<ReaderTrace*>(context)->shown.push_back(count); }

ReaderTrace Trace(std::string_view log, const Text& day, const ScanPath* path, std::size_t buffer,
                  std::size_t chunk, const ChunkPassSettings* threads = nullptr) {
  ReaderTrace trace;
  MemoryLog source{log, chunk, log};
  // One reader for each size of buffer, kept from input to input.
  static LogReader readers[2];
  LogReader& reader = readers[buffer == std::size_t{1} << 18 ? 0 : 1];
  StartReader(reader, LogSource{ReadMemory, &source}, buffer);
  if (threads != nullptr)
    ReadAtPlaces(reader, ReadMemoryAt, ChunkSource{log.size(), TryReadMemoryAt, &source}, *threads);
  if (path != nullptr) {
    SetTargetDay(reader, day, ProgressSink{Shown, &trace});
    reader.day_scan.path = *path;
  }
  EventKind kind = EndOfLog;
  do {
    ReadLogLine(reader, kind);
    if (kind != EndOfLog && reader.LineDate == day) {
      trace.lines.push_back(std::to_string(kind) + " " + std::to_string(reader.StampHour) + ":" +
                            std::to_string(reader.StampMinute) + " #" + std::to_string(reader.LineCount) +
                            (reader.HumanCallerActive ? " H " : " - ") + "year " +
                            std::to_string(reader.LineYear) + (reader.LineDated ? " dated " : " ") +
                            std::string(reader.CurrentLine.view()));
    }
    // With a target day set the reader shows the counts itself.
    if (path == nullptr && ShowsLineCount(reader.LineCount)) trace.shown.push_back(reader.LineCount);
  } while (kind != EndOfLog);
  trace.total = reader.LineCount;
  trace.human_caller_active = reader.HumanCallerActive;
  trace.years = reader.years;
  return trace;
}

// Where two readings differ, as a fault.
void CompareTraces(const std::string& where, const ReaderTrace& passed, const ReaderTrace& every_line);

void CheckReaderPaths(std::string_view log, const Text& day) {
  StartRun(RunSetup{});  // no debug log: the reader's end-of-file entry goes nowhere
  ReaderTrace every_line = Trace(log, day, nullptr, std::size_t{1} << 18, log.size() + 1);
  const ScanPath fastest = FastestScanPath();
  const ReaderTrace one_thread = Trace(log, day, &fastest, std::size_t{1} << 18, log.size() + 1);
  const ChunkPassSettings threads{2 + log.size() % 3, 1 + log.size() % 613, 1280 + log.size() % 31, 0};
  CompareTraces(
      std::to_string(threads.threads) + " threads, chunks of " + std::to_string(threads.chunk_bytes) + ": ",
      Trace(log, day, &fastest, std::size_t{1} << 18, log.size() + 1, &threads), one_thread);
  // A buffer of a few windows and a source that gives odd amounts.
  std::size_t small_buffer = 1536 + log.size() % 509;
  std::size_t small_chunk = 1 + log.size() % 701;
  for (ScanPath path : {ScanPath::kPortable, ScanPath::kSse2, ScanPath::kAvx2}) {
    if (!ScanPathAvailable(path)) continue;
    for (std::size_t buffer : {std::size_t{1} << 18, small_buffer}) {
      ReaderTrace passed =
          Trace(log, day, &path, buffer, buffer == small_buffer ? small_chunk : log.size() + 1);
      CompareTraces(
          "scan path " + std::to_string(static_cast<int>(path)) + ", buffer " + std::to_string(buffer) + ": ",
          passed, every_line);
    }
  }
}

void CompareTraces(const std::string& where, const ReaderTrace& passed, const ReaderTrace& every_line) {
  if (passed.lines != every_line.lines) {
    std::size_t i = 0;
    while (i < passed.lines.size() && i < every_line.lines.size() && passed.lines[i] == every_line.lines[i])
      ++i;
    Fault(where + "line " + std::to_string(i) + " of the target day differs: \"" +
          (i < passed.lines.size() ? passed.lines[i] : "(none)") + "\" against \"" +
          (i < every_line.lines.size() ? every_line.lines[i] : "(none)") + "\"");
  }
  if (passed.shown != every_line.shown) {
    std::size_t i = 0;
    while (i < passed.shown.size() && i < every_line.shown.size() && passed.shown[i] == every_line.shown[i])
      ++i;
    auto at = [i](const std::vector<int32_t>& v) { return i < v.size() ? std::to_string(v[i]) : "(none)"; };
    Fault(where + "count shown " + std::to_string(i) + " is " + at(passed.shown) + " against " +
          at(every_line.shown));
  }
  if (passed.total != every_line.total) Fault(where + "other line total");
  if (passed.human_caller_active != every_line.human_caller_active)
    Fault(where + "terminal call flag differs");
  if (passed.years.seen != every_line.years.seen || passed.years.year != every_line.years.year ||
      passed.years.place != every_line.years.place)
    Fault(where + "year of the last dated line differs");
}

void CheckRun(std::string_view input) {
  std::string key = "-T" + std::string(input.substr(0, 5));
  std::string_view log = input.substr(std::min<std::size_t>(5, input.size()));
  CheckReaderPaths(log, TargetDateOfKey(std::string_view(key).substr(2)));

  MemoryRemove(kReport);
  MemoryRemove(kDebugLog);
  MemoryPutFile(kLog, log);
  RunResult run = RunInProcess({key, "-D", kLog});

  // The one fatal stop a log can cause is a day with more records than the
  // heap holds.
  if (run.fatal && run.status != 203) Fault("fatal stop: " + run.fatal_message);

  ConsoleFacts console;
  Require(CheckConsole(run.console, run.fatal_message, console), "console");
  if (console.kind != ConsoleKind::kRun || console.log_name != kLog || console.report_name != kReport ||
      console.debug_name != kDebugLog || console.debug_append) {
    Fault("console names the wrong files");
  }
  if (console.complete && !(console.histogram && console.sessions && console.links))
    Fault("a section is missing");

  const std::map<std::string, std::string>& files = FilesInFolder();
  if (files.size() != 3 || files.count(kLog) == 0 || files.count(kReport) == 0 ||
      files.count(kDebugLog) == 0) {
    Fault("the run left other files than the log, the report and the debug log");
  }
  if (files.at(kLog) != log) Fault("the log was changed");

  int64_t lines = 0;
  bool unterminated = false;
  ExpectedLineCount(log, lines, unterminated);
  if (console.lines >= 0 && console.lines != lines) {
    Fault("line count " + std::to_string(console.lines) + ", expected " + std::to_string(lines));
  }

  ReportFacts report;
  const std::string& report_bytes = files.at(kReport);
  if (console.complete) {
    Require(CheckReport(report_bytes, console, report), "report");
  } else if (!report_bytes.empty() && report_bytes.substr(report_bytes.size() - 2) != "\r\n") {
    Fault("report left with a partial line");
  }

  DebugFacts debug;
  Require(CheckDebugBlock(files.at(kDebugLog), console, console.complete ? &report : nullptr,
                          static_cast<int32_t>(g_HeapArenaSize), console.complete, debug),
          "debug log");
  if (console.lines >= 0) {
    if (debug.end_of_file_entry != unterminated)
      Fault("end of file entry where the last line has a line end");
    if (unterminated && debug.end_of_file_count != lines)
      Fault("end of file entry with the wrong line count");
  }
  if (!console.complete) return;

  const std::string& day = debug.target_date;
  if (report.panel_date.compare(0, day.size() + 1, day + "/") != 0)
    Fault("histogram and debug log name other days");
  if (report.session_rows != debug.session_entries_kept && report.session_rows != 0)
    Fault("debug entries and sessions rows differ in number");
  if (debug.link_entries != report.link_rows) Fault("debug entries and link rows differ in number");
  uint16_t status = 0;
  if (!ExpectedStatus(console, report, status) || run.status != status) {
    Fault("exit status " + std::to_string(run.status) + ", expected " + std::to_string(status));
  }
}

}  // namespace
}  // namespace vornex::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  (void)argc;
  (void)argv;
  vornex::fuzz::EnterMemoryFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vornex::fuzz::CheckRun(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
