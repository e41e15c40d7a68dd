// Every operation that can fail is made to fail, one at a time: the whole
// program runs on a folder in memory, once for every k and every error, with
// the k-th operation of one kind failing (open, create, append, read, write,
// close, console write with each DOS error, the k-th heap allocation with
// 203). Each outcome is checked against the same run without a fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "main/driver.h"
#include "platform/fatal_stop_test_support.h"
#include "platform/fault_os.h"
#include "platform/memory_os.h"
#include "platform/os.h"
#include "platform/run.h"

namespace vornex {
namespace {

const std::string& ExampleLog() {
  static const std::string bytes = [] {
    std::ifstream in(VORNEX_EXAMPLE_LOG, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

constexpr const char* kLog = "T-MAIL.LOG";
constexpr const char* kReport = "T-MAIL.VRX";
constexpr const char* kDebugLog = "VORNEX.DBG";
const std::string kOldDebugLog =
    "------ Vornex 1.00.007 Debug log of 13/03 generated at 13/03/2026\r\n\r\n\r\n";

const std::string kOldReport = "yesterday's report, whole\r\n";

struct SimulatedRun {
  const char* name;
  std::vector<std::string> arguments;
  bool log_present;
  bool old_debug_log;
  bool old_report = false;
};

const SimulatedRun kRuns[] = {
    {"all sections", {"-T14/03", kLog}, true, false},
    {"-D", {"-T14/03", "-D", kLog}, true, false},
    {"-D+ over an old debug log", {"-T14/03", "-D+", kLog}, true, true},
    {"-S -L", {"-T14/03", "-S", "-L", kLog}, true, false},
    {"-H", {"-T14/03", "-H", kLog}, true, false},
    {"-H -S -L", {"-T14/03", "-H", "-S", "-L", kLog}, true, false},
    {"missing log, -D", {"-T14/03", "-D", kLog}, false, false},
    {"an empty day", {"-T01/01", "-D", kLog}, true, false},
    {"-D+ over an old report and debug log", {"-T14/03", "-D+", kLog}, true, true, true},
};

struct Outcome {
  uint16_t status = 0;
  bool fatal = false;
  std::string console;
  std::map<std::string, std::string> files;
  std::vector<OsCall> trace;
};

std::map<std::string, std::string> Setup(const SimulatedRun& run) {
  std::map<std::string, std::string> files = {{"NOTES.TXT", "not the program's\r\n"}};
  if (run.log_present) files[kLog] = ExampleLog();
  if (run.old_debug_log) files[kDebugLog] = kOldDebugLog;
  if (run.old_report) files[kReport] = kOldReport;
  return files;
}

Outcome Simulate(const SimulatedRun& run, const OsFault& fault) {
  MemoryReset();
  MemorySetDate(2026, 3, 15);
  for (const auto& [path, bytes] : Setup(run)) MemoryPutFile(path, bytes);
  StartRun(RunSetup{&FaultBackend(MemoryBackend(), fault), ThrowFatalStop});
  Outcome outcome;
  try {
    outcome.status = RunVornex(run.arguments);
  } catch (const FatalStop& stop) {
    outcome.fatal = true;
    outcome.status = stop.code;
  }
  outcome.console = MemoryConsole();
  outcome.files = MemoryFiles();
  outcome.trace = FaultTrace();
  StartRun(RunSetup{});
  return outcome;
}

bool StartsWith(const std::string& s, const std::string& head) {
  return s.compare(0, head.size(), head) == 0;
}

bool AddsToDebugLog(const SimulatedRun& run) {
  for (const std::string& argument : run.arguments) {
    if (argument == "-D+") return true;
  }
  return false;
}

// What the fatal stop names as the place of the failed call.
std::string Place(const SimulatedRun& run, const OsCall& call) {
  // A renaming names the fresh file and, as its bytes, the output.
  const std::string& output = call.operation == OsOperation::kRename ? call.bytes : call.path;
  const bool opening_for_appending = AddsToDebugLog(run) && output == kDebugLog;
  switch (call.operation) {
    case OsOperation::kOpen:
    case OsOperation::kLook:
    case OsOperation::kCreate:
    case OsOperation::kKeep:
    case OsOperation::kRename:
      return (opening_for_appending ? "opening for appending " : "creating ") + output;
    case OsOperation::kRead:
      return "reading " + call.path;
    case OsOperation::kWrite:
      return "writing " + call.path;
    case OsOperation::kSync:
      return call.path.empty() ? std::string("writing the folder of ") + kLog : "writing " + call.path;
    case OsOperation::kClose:
      return call.path.empty() ? std::string("writing the folder of ") + kLog : "closing " + call.path;
    case OsOperation::kAllocate:
      return "allocating heap memory";
    default:
      return "writing standard output";
  }
}

// The files as the calls before the failing one leave them: each creation
// makes an empty fresh file, which takes the writes to its output until it is
// renamed over the output's name; a removal takes a fresh file away.
std::map<std::string, std::string> Replay(std::map<std::string, std::string> files,
                                          const std::vector<OsCall>& trace, std::size_t until) {
  std::map<std::string, std::string> fresh;  // by output
  for (std::size_t i = 0; i < until; ++i) {
    const OsCall& call = trace[i];
    if (call.failed) continue;
    switch (call.operation) {
      case OsOperation::kCreate:
        fresh[call.path] = call.bytes;
        files[call.bytes].clear();
        break;
      case OsOperation::kWrite:
        files[fresh.count(call.path) != 0 ? fresh[call.path] : call.path] += call.bytes;
        break;
      case OsOperation::kRename:
        files[call.bytes] = files[call.path];
        files.erase(call.path);
        fresh.erase(call.bytes);
        break;
      default:
        break;
    }
  }
  return files;
}

void CheckOutcome(const SimulatedRun& run, const Outcome& reference, const OsFault& fault,
                  const Outcome& got) {
  const std::vector<OsCall>& trace = got.trace;
  std::size_t at = 0;
  while (at < trace.size() && !trace[at].injected) ++at;
  ASSERT_LT(at, trace.size()) << "the fault was never injected";
  const OsCall& failed = trace[at];
  ASSERT_EQ(failed.operation, fault.operation);

  // The tested opening of the log (and the look at its name in the folder
  // before): a missing file to the program, no stop.
  if ((fault.operation == OsOperation::kOpen || fault.operation == OsOperation::kLook) &&
      failed.path == kLog) {
    ASSERT_FALSE(got.fatal) << got.console;
    EXPECT_EQ(got.status, kExitLogNotFound);
    EXPECT_NE(got.console.find("Error: Log file not found - T-MAIL.LOG"), std::string::npos);
    EXPECT_EQ(got.files.count(kLog) ? got.files.at(kLog) : "", run.log_present ? ExampleLog() : "");
    return;
  }

  // Which file a handle is matters only to the copy of an old debug log,
  // which must be of the file looked at (access denied when that cannot be
  // told); elsewhere the run goes on as without the fault.
  if (fault.operation == OsOperation::kIdentity) {
    const bool of_the_copy =
        at > 0 && trace[at - 1].operation == OsOperation::kOpen && trace[at - 1].path == kDebugLog;
    if (!of_the_copy) {
      EXPECT_EQ(got.status, reference.status);
      EXPECT_EQ(got.console, reference.console);
      EXPECT_EQ(got.files, reference.files);
      return;
    }
    ASSERT_TRUE(got.fatal);
    EXPECT_EQ(got.status, kDosAccessDenied);
    EXPECT_NE(got.console.find("Runtime error 5 at opening for appending VORNEX.DBG."), std::string::npos);
    EXPECT_EQ(got.files.at(kDebugLog), kOldDebugLog);
    return;
  }
  ASSERT_TRUE(got.fatal) << "the run went on after " << Place(run, failed);
  EXPECT_EQ(got.status, fault.error);
  // The console: what the run without a fault shows, up to the failure, then
  // the fatal stop's line; a console that failed shows nothing after.
  std::string shown = got.console;
  if (fault.operation != OsOperation::kConsoleWrite) {
    std::string line =
        "Runtime error " + std::to_string(fault.error) + " at " + Place(run, failed) + "." + kHostLineEnd;
    ASSERT_TRUE(shown.size() >= line.size() &&
                shown.compare(shown.size() - line.size(), line.size(), line) == 0)
        << "console ends: " << shown.substr(shown.size() > 200 ? shown.size() - 200 : 0);
    shown.resize(shown.size() - line.size());
  } else {
    EXPECT_EQ(shown.find("Runtime error"), std::string::npos);
  }
  EXPECT_TRUE(StartsWith(reference.console, shown)) << shown;

  // Nothing is opened for writing or written after the failure.
  for (std::size_t i = at + 1; i < trace.size(); ++i) {
    EXPECT_TRUE(trace[i].operation != OsOperation::kWrite && trace[i].operation != OsOperation::kCreate &&
                trace[i].operation != OsOperation::kRename)
        << Place(run, trace[i]) << " after the failure";
  }
  // The files: the log and every other file untouched; no fresh file left;
  // the report and the debug log hold exactly what was handed over before the
  // failure, the beginning of what the run without a fault writes, or (a
  // debug log that was to be added to) what they held before.
  std::map<std::string, std::string> before = Setup(run);
  // The report takes its name only at the end: a run that stops leaves the
  // old one exactly as it was, or none where there was none. (The folder's
  // own sync comes after, to put the new name on the device.)
  const bool folder_failed =
      (failed.operation == OsOperation::kSync || failed.operation == OsOperation::kClose) &&
      failed.path.empty();
  if (!folder_failed) {
    EXPECT_EQ(got.files.count(kReport), before.count(kReport));
    if (before.count(kReport) != 0 && got.files.count(kReport) != 0) {
      EXPECT_EQ(got.files.at(kReport), before.at(kReport));
    }
  }
  std::map<std::string, std::string> replayed = Replay(before, trace, at);
  for (auto it = replayed.begin(); it != replayed.end();) {
    it = StartsWith(it->first, ".vornex-") ? replayed.erase(it) : std::next(it);
  }
  EXPECT_EQ(got.files, replayed);
  for (const auto& [path, bytes] : got.files) {
    if (path == kReport || path == kDebugLog) {
      EXPECT_TRUE(StartsWith(reference.files.at(path), bytes) ||
                  (before.count(path) != 0 && before.at(path) == bytes))
          << path;
    } else {
      EXPECT_EQ(bytes, before.at(path)) << path;
    }
  }
}

// Each write to a file hands over one line, so that a failed write stops the
// run at that line; the console is pushed out before the first file is
// created or appended to; and the run without a fault ends normally.
TEST(FaultSimulationTest, LinesAndConsoleAreHandedOverInTime) {
  for (const SimulatedRun& run : kRuns) {
    SCOPED_TRACE(run.name);
    Outcome reference = Simulate(run, OsFault{});
    EXPECT_FALSE(reference.fatal) << reference.console;
    EXPECT_EQ(reference.files.at("NOTES.TXT"), "not the program's\r\n");
    if (run.log_present) {
      // Without a section the report is made and left empty.
      const std::string& report = reference.files.at(kReport);
      bool sections = run.arguments.size() < 5;
      EXPECT_TRUE(sections ? report.size() > 100 &&
                                 report.compare(report.size() - 17, 17, "Vornex 1.00.007\r\n") == 0
                           : report.empty())
          << "the report ends with its footer";
    }
    bool console_pushed = false;
    for (const OsCall& call : reference.trace) {
      console_pushed = console_pushed || call.operation == OsOperation::kConsoleWrite;
      if (call.operation == OsOperation::kCreate) {
        EXPECT_TRUE(console_pushed) << "the console is still held when " << call.path << " is made";
      }
      // The old entries of a debug log that is added to come over as they are.
      if (call.operation != OsOperation::kWrite || call.bytes == kOldDebugLog) continue;
      EXPECT_TRUE(call.bytes.size() >= 2 && call.bytes.find("\r\n") == call.bytes.size() - 2)
          << call.path << ": " << call.bytes.size() << " bytes in one write";
    }
  }
}

TEST(FaultSimulationTest, EveryOperationFailsInTurn) {
  constexpr uint16_t kErrors[] = {2, 3, 4, 5, 100, 101, 103};
  int simulated = 0;
  for (const SimulatedRun& run : kRuns) {
    Outcome reference = Simulate(run, OsFault{});
    uint32_t counts[kOsOperations] = {};
    for (const OsCall& call : reference.trace) ++counts[static_cast<int>(call.operation)];
    for (int kind = 0; kind < kOsOperations; ++kind) {
      auto operation = static_cast<OsOperation>(kind);
      for (uint32_t k = 1; k <= counts[kind]; ++k) {
        for (uint16_t error : kErrors) {
          if (operation == OsOperation::kAllocate) error = kHeapExhausted;
          OsFault fault{operation, k, error};
          SCOPED_TRACE(std::string(run.name) + ": operation " + std::to_string(kind) + " #" +
                       std::to_string(k) + " fails with " + std::to_string(error));
          CheckOutcome(run, reference, fault, Simulate(run, fault));
          ++simulated;
          // The heap's stop and an identity that cannot be told have no number of their own.
          if (::testing::Test::HasFatalFailure() || operation == OsOperation::kAllocate ||
              operation == OsOperation::kIdentity)
            break;
        }
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
  EXPECT_GT(simulated, 1000);
  std::printf("%d runs simulated\n", simulated);
}

}  // namespace
}  // namespace vornex
