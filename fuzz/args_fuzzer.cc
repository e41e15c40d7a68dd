// Any bytes as the command line (arguments divided by NUL bytes), run in a
// folder that holds logs under several names and cases, an old report, old
// debug logs and a folder named like a log. Whatever the arguments, the run
// must end with a documented status or fatal stop, show a console of the
// documented shape, change no file but its own report and debug log, keep the
// old content of a debug log it appends to, and report the sessions of the day
// it names.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/run.h"
#include "main/driver.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/memory_os.h"
#include "platform/start.h"

namespace vornex::fuzz {
namespace {

constexpr std::string_view kDebugHeader = "------ Vornex ";

struct Fixture {
  std::string log;
  std::map<std::string, std::string> files;  // path in the folder: bytes
  std::map<std::string, int> sessions;       // day dd/mm: sessions of that day in the log
  std::map<std::string, int> links;
};
Fixture g_fixture;

std::string TwoDigits(unsigned v) {
  return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
}

std::string DayText(const RunDate& d) { return TwoDigits(d.Day) + "/" + TwoDigits(d.Month); }

// A log with a different number of mail sessions (and links) on each of a
// few days: today, yesterday, and fixed days; one of them also has a terminal
// call. Its last line has no line end.
void MakeLog() {
  RunDate today;
  GetSystemDate(today.Year, today.Month, today.Day);
  RunDate yesterday = today;
  StepBackOneDay(yesterday);
  std::string log = "01/01 00:00:04 Mailer started, address 2:5020/400@fidonet\r\n";
  int count = 0;
  for (const std::string& day : {DayText(today), DayText(yesterday), std::string("14/03"),
                                 std::string("29/02"), std::string("31/12")}) {
    if (g_fixture.sessions.count(day) != 0) continue;
    ++count;
    for (int i = 1; i <= count; ++i) {
      std::string minute = TwoDigits(static_cast<unsigned>(10 + i));
      std::string node = std::to_string(100 + i);
      log += day + " 08:" + minute + ":00 \xFE Outgoing call: 2:5020/" + node + "\r\n";
      log += day + " 08:" + minute + ":05 Password protected session\r\n";
      log += day + " 08:" + minute + ":40 \xFE 2:5020/" + node + ", bytes " + std::to_string(1000 * i) + "/" +
             std::to_string(10 * i) + ", time 0:00:40\r\n";
    }
    g_fixture.sessions[day] = count;
    g_fixture.links[day] = count;
    if (count == 3) {
      log += day + " 09:00:00 \xFE Incoming call: CONNECT 2400\r\n";
      log += day + " 09:00:10 Human caller.\r\n";
      log += day + " 09:20:00 Returned to T-Mail with errorlevel 0\r\n";
      ++g_fixture.sessions[day];
    }
  }
  log += "02/01 00:00:00 the last line has no line end";
  g_fixture.log = log;
}

void MakeFixture() {
  MakeLog();
  const std::string old_debug =
      "------ Vornex 1.00.007 Debug log of 01/01 generated at 02/01/1996\r\n\r\n\r\n";
  g_fixture.files = {
      {"T-MAIL.LOG", g_fixture.log},
      {"logs/t-mail.log", g_fixture.log},
      {"logs/VORNEX.DBG", old_debug},
      {"Mail/fido.log", g_fixture.log},
      {"T-MAIL.VRX", "an old report\r\n"},
      {"VORNEX.DBG", old_debug},
      {"DIR.LOG/readme.txt", "a folder named like a log\r\n"},
  };
  for (const auto& [path, bytes] : g_fixture.files) MemoryPutFile(path, bytes);
}

std::string HostPath(std::string_view dos_name) {
  return std::filesystem::path(MapDosPath(dos_name)).lexically_normal().string();
}

// Only names inside the folder: no absolute path, no way up.
bool StaysInside(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (!argument.empty() && argument[0] == '-') continue;
    std::string host = MapDosPath(NormaliseLogPath(Text(argument).view()).LogName);
    if (host.empty() || host[0] == '/') return false;
    for (const auto& part : std::filesystem::path(host)) {
      if (part == "..") return false;
    }
  }
  return true;
}

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The day a completed run reported, from its debug log or its histogram.
std::string ReportedDay(const DebugFacts* debug, const ReportFacts& report) {
  if (debug != nullptr) return debug->target_date;
  std::size_t slash = report.panel_date.find('/');
  std::size_t second = slash == std::string::npos ? slash : report.panel_date.find('/', slash + 1);
  return second == std::string::npos ? "" : report.panel_date.substr(0, second);
}

void Require(const std::string& fault, const char* what) {
  if (!fault.empty()) Fault(std::string(what) + ": " + fault);
}

void CheckRun(const std::vector<std::string>& arguments) {
  RunResult run = RunInProcess(arguments);
  // In this folder only names can fail: a missing path, a log that would be
  // written over.
  if (run.fatal && run.status != 2 && run.status != 3 && run.status != 5)
    Fault("fatal stop: " + run.fatal_message);

  ConsoleFacts console;
  Require(CheckConsole(run.console, run.fatal_message, console), "console");
  // "--help" and "--version" (and "/?" where keys may begin with "/") come
  // before everything else: the first of them shows the usage text or the
  // banner alone, and ends with 0.
  ConsoleKind asked = ConsoleKind::kRun;
  for (const std::string& argument : arguments) {
    if (argument == "--help" || (argument == "/?" && BeginsKey('/'))) asked = ConsoleKind::kUsage;
    if (argument == "--version") asked = ConsoleKind::kVersion;
    if (asked != ConsoleKind::kRun) break;
  }
  if (asked != ConsoleKind::kRun && (run.fatal || console.kind != asked || run.status != 0))
    Fault("--help or --version not answered alone with 0");
  if (console.kind == ConsoleKind::kVersion && asked != ConsoleKind::kVersion) Fault("the banner alone");
  if (!run.fatal && asked == ConsoleKind::kRun) {
    bool status_ok = true;
    if (console.kind == ConsoleKind::kUsage || console.kind == ConsoleKind::kInvalidKey)
      status_ok = run.status == 1;
    if (console.kind == ConsoleKind::kLogNotFound) status_ok = run.status == 2;
    if (!status_ok) Fault("exit status " + std::to_string(run.status) + " for the console shown");
  }

  std::map<std::string, std::string> files = FilesInFolder();
  for (const auto& [path, bytes] : g_fixture.files) {
    if (files.count(path) == 0) Fault(path + " vanished");
  }
  bool ran = console.kind == ConsoleKind::kRun;
  // The outputs are known by the names the run makes from the log's path, as
  // texts of at most 255 characters: a name made from a long folder keeps its
  // first 255. A console line is such a text too, so a long name shows only
  // as far as its line has room; the file's own name may go on.
  const Arguments read = ReadArguments(arguments);
  const LogPath named = NormaliseLogPath(read.path_given ? read.path.view() : std::string_view());
  const Text report_name = named.LogDir + named.LogBaseName + ".VRX";
  const Text debug_name = named.LogDir + "VORNEX.DBG";
  std::string log_path = ran ? HostPath(named.LogName.view()) : "";
  std::string report_path = ran ? HostPath(report_name.view()) : "";
  std::string debug_path = read.options.DebugOn ? HostPath(debug_name.view()) : "";
  // The names are shown once the report is open (a fatal stop may come
  // before), the debug log's before the progress line.
  auto line_shows = [](std::string_view label, const Text& name) {
    return std::string((Text(label) + name.view()).view().substr(label.size()));
  };
  if (ran && !console.log_name.empty()) {
    if (console.log_name != line_shows("   Using log  : ", named.LogName))
      Fault("the console's log is not " + std::string(named.LogName.view()));
    if (console.report_name != line_shows("   Statistics : ", report_name))
      Fault("the console's report is not " + std::string(report_name.view()));
  }
  if (ran && read.options.DebugOn && (!console.debug_name.empty() || console.lines >= 0) &&
      console.debug_name != line_shows("   Debug info : ", debug_name)) {
    Fault("the console's debug log is not " + std::string(debug_name.view()));
  }
  ReportFacts report;
  DebugFacts debug;
  bool report_seen = false, debug_seen = false;
  std::vector<std::string> written;
  std::map<std::string, std::string> debug_logs;  // checked once the report's facts are known
  for (const auto& [path, bytes] : files) {
    auto old = g_fixture.files.find(path);
    if (old != g_fixture.files.end() && old->second == bytes) continue;
    written.push_back(path);
    std::string name = Upper(std::filesystem::path(path).filename().string());
    // The log's folder may end in ":", which is then part of the file's name;
    // a name cut at 255 characters may have lost its extension.
    if ((!debug_path.empty() && path == debug_path) || EndsWith(name, "VORNEX.DBG")) {
      debug_logs[path] = bytes;
    } else if ((!report_path.empty() && path == report_path) || EndsWith(name, ".VRX")) {
      if (path != report_path || report_seen) Fault(path + " written, but the report is " + report_path);
      report_seen = true;
      if (console.complete) {
        Require(CheckReport(bytes, console, report), "report");
      } else if (!bytes.empty() && !EndsWith(bytes, "\r\n")) {
        Fault("report left with a partial line");
      }
    } else {
      Fault(path + " was written");
    }
  }
  if (ran && console.complete && !report_seen) Fault("no report written");
  // The run never writes the file it reads.
  auto log_file = g_fixture.files.find(log_path);
  if (log_file != g_fixture.files.end() && files[log_path] != log_file->second)
    Fault("the log " + log_path + " was written");
  if (console.kind != ConsoleKind::kRun && console.kind != ConsoleKind::kLogNotFound) {
    if (!written.empty()) Fault(written.front() + " written by a run that stopped before opening any file");
  }
  for (const auto& [path, bytes] : debug_logs) {
    if (debug_seen) Fault("two debug logs written");
    debug_seen = true;
    if (!debug_path.empty() && path != debug_path)
      Fault(path + " written, but the debug log is " + debug_path);
    auto old = g_fixture.files.find(path);
    std::string old_bytes = old == g_fixture.files.end() ? "" : old->second;
    bool appended = bytes.compare(0, old_bytes.size(), old_bytes) == 0 &&
                    bytes.compare(old_bytes.size(), kDebugHeader.size(), kDebugHeader) == 0;
    bool fresh = bytes.compare(0, kDebugHeader.size(), kDebugHeader) == 0;
    if (!appended && !fresh) Fault(path + " lost its old content or has no header");
    const bool shown = !console.debug_name.empty();
    if (shown && console.debug_append && !appended) Fault(path + ": -D+ did not keep the old content");
    if (shown && !console.debug_append && !fresh) Fault(path + ": -D did not start afresh");
    std::string_view block(bytes);
    if (appended && (console.debug_append || !shown)) block.remove_prefix(old_bytes.size());
    Require(CheckDebugBlock(block, console, console.complete && ran ? &report : nullptr,
                            static_cast<int32_t>(g_HeapArenaSize), console.complete, debug),
            "debug log");
  }
  if (!console.debug_name.empty() && !debug_seen) Fault("no debug log written");

  if (ran && console.complete) {
    uint16_t status = 0;
    if (ExpectedStatus(console, report, status) && run.status != status) {
      Fault("exit status " + std::to_string(run.status) + ", expected " + std::to_string(status));
    }
    // The day's sessions, when the log read is one of the copies of the
    // fixture's log and the day can be seen.
    auto log = g_fixture.files.find(log_path);
    std::string day = ReportedDay(debug_seen ? &debug : nullptr, report);
    if (log != g_fixture.files.end() && log->second == g_fixture.log && !day.empty()) {
      auto sessions = g_fixture.sessions.find(day);
      int want_sessions = sessions == g_fixture.sessions.end() ? 0 : sessions->second;
      int want_links = sessions == g_fixture.sessions.end() ? 0 : g_fixture.links[day];
      if (console.sessions && static_cast<int64_t>(console.session_count) != want_sessions)
        Fault("sessions of " + day);
      if (console.links && static_cast<int64_t>(console.link_count) != want_links) Fault("links of " + day);
    }
  }

  for (const std::string& path : written) {
    auto old = g_fixture.files.find(path);
    if (old == g_fixture.files.end()) {
      MemoryRemove(path);
    } else {
      MemoryPutFile(path, old->second);
    }
  }
}

}  // namespace
}  // namespace vornex::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  (void)argc;
  (void)argv;
  vornex::fuzz::EnterMemoryFolder();
  vornex::fuzz::MakeFixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments;
  if (size > 0) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (true) {
      std::size_t end = bytes.find('\0', start);
      arguments.emplace_back(bytes.substr(start, end == std::string_view::npos ? end : end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
  if (arguments.size() > 64 || !vornex::fuzz::StaysInside(arguments)) return -1;
  vornex::fuzz::CheckRun(arguments);
  return 0;
}
