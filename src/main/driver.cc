#include "main/driver.h"

#include <cstring>

#include "log/reader.h"
#include "log/sessions.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/start.h"
#include "platform/threads.h"
#include "report/histogram.h"
#include "report/links.h"
#include "report/report_file.h"
#include "report/sessions_list.h"
#include "trace/debug_log.h"
#include "version.h"

namespace vornex {

namespace {

constexpr std::string_view kBell3 = "\a\a\a";
constexpr std::string_view kNotice =
    "Copyright (c) 2026 the Vornex team. Free software under the MIT License.";

void Banner() {
  ConsoleLine(Text("VORNEX ") + kVersion + " Beta -- T-Mail Log Analyser & Statistics Generator");
  ConsoleLine(kNotice);
  ConsoleLine("");
}

void Usage() {
  ConsoleLine("Usage: VORNEX [keys] [logfile]");
  ConsoleLine("");
  ConsoleLine("Keys available:");
  ConsoleLine("     -1 - make up previous day report (default - current day)");
  ConsoleLine("     -S - don't make sessions list");
  ConsoleLine("     -L - don't make links statistics");
  ConsoleLine("     -H - don't make mailer usage histogram");
  ConsoleLine("     -D - overwrite debug info in log (-D+ - append)");
  ConsoleLine("     -T - make up report of dd/mm");
  ConsoleLine("");
}

bool IsLeapYear(uint16_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

Text DayAndMonth(uint16_t day, uint16_t month) {
  return TwoDigitPair(static_cast<uint8_t>(day), '/', static_cast<uint8_t>(month));
}

// The log as a source of bytes for the reader, and its first two bytes: a
// log compressed with gzip begins 1F 8B.
struct LogBytes {
  InputFile* file;
  unsigned char head[2] = {};
  std::size_t head_size = 0;
};
std::size_t ReadLogFile(void* context, char* into, std::size_t capacity) {
  auto& log = *static_cast<LogBytes*>(context);
  std::size_t n = ReadInput(*log.file, into, capacity);
  for (std::size_t i = 0; i < n && log.head_size < sizeof log.head; ++i) {
    log.head[log.head_size++] = static_cast<unsigned char>(into[i]);
  }
  return n;
}
// The same at a place, for a log in a plain file.
std::size_t ReadLogFileAt(void* context, char* into, std::size_t capacity, uint64_t offset) {
  auto& log = *static_cast<LogBytes*>(context);
  std::size_t n = ReadInputAt(*log.file, into, capacity, offset);
  for (std::size_t i = 0; i < n && offset + i < sizeof log.head; ++i) {
    log.head[offset + i] = static_cast<unsigned char>(into[i]);
    if (log.head_size < offset + i + 1) log.head_size = static_cast<std::size_t>(offset + i + 1);
  }
  return n;
}
long TryReadLogFileAt(void* context, char* into, std::size_t capacity, uint64_t offset) {
  return TryReadInputAt(*static_cast<LogBytes*>(context)->file, into, capacity, offset);
}

// A log in a plain file is read at places, and passed over on as many
// threads as the host has cores for (VORNEX_THREADS forces a number, and a
// pass on threads whatever the log's size; one thread is none).
void ReadLogAtPlaces(LogReader& reader, LogBytes& bytes) {
  const int64_t size = InputPlainSize(*bytes.file);
  if (size < 0) return;
  ChunkPassSettings pass;
  bool forced = false;
  const std::size_t threads = ScanThreads(&forced);
  pass.threads = threads > 1 ? threads : 0;
  if (forced) pass.least_bytes = 0;
  ReadAtPlaces(reader, ReadLogFileAt, ChunkSource{static_cast<uint64_t>(size), TryReadLogFileAt, &bytes},
               pass);
}

// Console line 7, rewritten in place. A year of log shows it about a million
// times, so it is put together in a plain array from the back, with the
// count's digits as LongToText writes them, and written in one piece.
void ShowProgress(void* /*context*/, int32_t line_count) {
  constexpr std::string_view kHead = "   Processing : ";
  constexpr std::string_view kTail = " lines\r";
  char line[kHead.size() + 11 + kTail.size()];
  char* at = line + sizeof line - kTail.size();
  kTail.copy(at, kTail.size());
  at = LongDigitsBefore(line_count, at);
  at -= kHead.size();
  kHead.copy(at, kHead.size());
  ConsoleWrite(std::string_view(at, static_cast<std::size_t>(line + sizeof line - at)));
  ConsoleShow();
}

}  // namespace

Text TargetDateOfKey(std::string_view rest) {
  std::size_t colon = rest.find(':');
  if (colon != std::string_view::npos) rest = rest.substr(colon + 1);
  std::size_t slash = Pos("/", rest);
  std::string_view day = slash == 0 ? std::string_view() : Copy(rest, 1, slash - 1);
  std::string_view month = slash == 0 ? rest : Copy(rest, slash + 1, Text::kMax);
  return TwoDigitPair(ReadByteField(day, 1, 2), '/', ReadByteField(month, 1, 2));
}

LogPath NormaliseLogPath(std::string_view path) {
  // Nothing is cut: on a host with long names a cut name reaches another
  // file. A text keeps its first 255 characters, as every text does.
  Text name = path.empty() ? Text("T-MAIL.LOG") : Text(path);
  Text upper;
  for (char c : name.view()) upper.Append(DosUpper(c));

  std::string_view all = upper.view();
  std::size_t cut = all.find_last_of("\\/:");
  std::size_t rest_at = cut == std::string_view::npos ? 0 : cut + 1;
  LogPath p;
  p.LogDir = all.substr(0, rest_at);
  std::string_view rest = all.substr(rest_at);
  // The extension is the last full stop and what follows: T-MAIL.LOG.1 is
  // the name T-MAIL.LOG with the extension .1.
  std::size_t dot = rest.rfind('.');
  p.LogBaseName = rest.substr(0, dot);
  if (dot != std::string_view::npos) p.LogExt = rest.substr(dot);
  if (p.LogBaseName.empty()) p.LogBaseName = "T-MAIL";
  if (p.LogExt.empty()) p.LogExt = ".LOG";
  p.LogName = p.LogDir + p.LogBaseName + p.LogExt;
  return p;
}

void StepBackOneDay(RunDate& date) {
  static constexpr uint16_t kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  date.Day = static_cast<uint16_t>(date.Day - 1);
  if (date.Day != 0) return;
  date.Month = static_cast<uint16_t>(date.Month - 1);
  if (date.Month == 0) {
    date.Month = 12;
    date.Year = static_cast<uint16_t>(date.Year - 1);
  }
  date.Day = (date.Month == 2 && IsLeapYear(date.Year)) ? 29 : kDays[date.Month <= 12 ? date.Month : 12];
}

Arguments ReadArguments(const std::vector<std::string>& arguments) {
  Arguments read;
  // "--help" (and "/?" where keys may begin with "/") and "--version" come
  // before every other argument; the first of them counts.
  for (const std::string& argument : arguments) {
    if (argument == "--help" || (argument == "/?" && BeginsKey('/'))) read.info = InfoRequest::kHelp;
    if (argument == "--version") read.info = InfoRequest::kVersion;
    if (read.info != InfoRequest::kNone) return read;
  }
  for (const std::string& argument : arguments) {
    Text arg(argument);
    if (arg.empty() || !BeginsKey(arg[0])) {
      read.path = arg;
      read.path_given = true;
      continue;
    }
    char key = arg.size() >= 2 ? arg[1] : '\0';
    RunOptions& options = read.options;
    switch (DosUpper(key)) {
      case '1':
        options.PreviousDay = true;
        break;
      case 'S':
        options.SessionsOn = false;
        break;
      case 'L':
        options.LinksOn = false;
        break;
      case 'H':
        options.HistogramOn = false;
        break;
      case 'D':
        options.DebugOn = true;
        if (arg.size() >= 3 && arg[2] == '+') options.DebugAppend = true;
        break;
      case 'T':
        options.DateGiven = true;
        read.target_date = TargetDateOfKey(Copy(arg, 3, Text::kMax));
        break;
      default:
        // Nothing after an invalid key is looked at.
        read.invalid = true;
        read.invalid_key = Copy(arg, 2, 1);
        return read;
    }
  }
  return read;
}

namespace {

// One section of the report: what the console and the debug log show around
// it, and the exit status when it finds the day empty.
struct SectionResult {
  Text shown;  // the figure as the console and the debug log show it
  bool empty = false;
};

struct SectionRun {
  Report& report;
  const SessionList& sessions;
  const Text& target_date;
  const RunDate& run_date;
};

struct Section {
  bool RunOptions::*on;
  const char* debug_before;
  const char* console_label;
  const char* debug_after;
  const char* debug_after_end;
  const char* console_end;
  uint16_t empty_status;
  SectionResult (*make)(const SectionRun& run);
};

SectionResult Histogram(const SectionRun& run) {
  uint16_t year = ReportedYear(run.target_date, run.run_date.Year, run.run_date.Month, run.run_date.Day);
  BusyFigures busy = MakeUsageHistogram(run.report, run.sessions, run.target_date, year);
  return {WordToText(busy.busyPercent), busy.busySeconds <= 0};
}

SectionResult SessionsList(const SectionRun& run) {
  uint32_t count = MakeSessionsList(run.report, run.sessions);
  return {CountToText(count), count == 0};
}

SectionResult LinksStatistics(const SectionRun& run) {
  uint32_t count = MakeLinksStatistics(run.report, run.sessions);
  return {CountToText(count), count == 0};
}

// In this order; a later section that finds the day empty sets the status
// over an earlier one.
constexpr Section kSections[] = {
    {&RunOptions::HistogramOn, "       > Making histogram ...",
     "   Busy line  : ", "       = Phone line was busy ", "% of a time", "%", kExitNoBusyTime, Histogram},
    {&RunOptions::SessionsOn, "       > Making sessions statistics ...",
     "   Sessions   : ", "       = Total sessions processed: ", "", "", kExitNoSessions, SessionsList},
    {&RunOptions::LinksOn, "       > Making links statistics ...",
     "   Links      : ", "       = Total links processed: ", "", "", kExitNoLinks, LinksStatistics},
};

// The log read through, each line of the target day handed to the session
// builder; the sessions end up in the list. stamp_seen tells whether any line
// had the mailer's stamp.
void ReadLog(InputFile& log_file, const Text& target_date, SessionList& sessions, int32_t& line_count,
             bool& stamp_seen, bool& gzip) {
  LogBytes bytes{&log_file};
  LogReader reader;
  StartReader(reader, LogSource{ReadLogFile, &bytes});
  ReadLogAtPlaces(reader, bytes);
  SetTargetDay(reader, target_date, ProgressSink{ShowProgress, nullptr});
  SessionBuilder builder;
  EventKind kind = EndOfLog;
  do {
    ReadLogLine(reader, kind);
    if (reader.OfTargetDay) BuildSession(builder, sessions, LineOf(reader), kind);
  } while (kind != EndOfLog);
  line_count = reader.LineCount;
  stamp_seen = reader.StampSeen;
  gzip = bytes.head_size == 2 && bytes.head[0] == 0x1F && bytes.head[1] == 0x8B;
}

}  // namespace

uint16_t RunVornex(const std::vector<std::string>& arguments) {
  Banner();
  if (arguments.empty()) {
    Usage();
    ConsoleFlush();
    return kExitUsage;
  }
  Arguments read = ReadArguments(arguments);
  if (read.info != InfoRequest::kNone) {
    if (read.info == InfoRequest::kHelp) Usage();
    ConsoleFlush();
    return kExitNormal;
  }
  if (read.invalid) {
    ConsoleLine(Text(kBell3) + "Error: Invalid key " + read.invalid_key);
    ConsoleFlush();
    return kExitUsage;
  }
  const RunOptions& options = read.options;

  LogPath log = NormaliseLogPath(read.path_given ? read.path.view() : std::string_view());
  LockFolder(log.LogName);

  RunDate run_date;
  GetSystemDate(run_date.Year, run_date.Month, run_date.Day);
  if (options.PreviousDay) StepBackOneDay(run_date);
  Text target_date = options.DateGiven ? read.target_date : DayAndMonth(run_date.Day, run_date.Month);

  if (options.DebugOn) OpenDebugLog(log.LogDir, options.DebugAppend, target_date, run_date);

  InputFile log_file;
  if (!OpenLog(log_file)) {
    ConsoleLine(Text(kBell3) + "Error: Log file not found - " + log.LogName);
    ConsoleLine("");
    WriteDebugLine(Text("       ? Log file not found: ") + log.LogName);
    FinishDebugLog();
    UnlockFolder();
    ConsoleFlush();
    return kExitLogNotFound;
  }

  Report report;
  CreateReport(report, log.LogDir, log.LogBaseName);
  ConsoleLine(Text("   Using log  : ") + log.LogName);
  ConsoleLine(Text("   Statistics : ") + report.ReportName);
  if (options.DebugOn) {
    ConsoleLine(Text("   Debug info ") + (options.DebugAppend ? "+" : ":") + " " + DebugName());
  }

  SessionList sessions;
  int32_t line_count = 0;
  bool stamp_seen = false;
  bool gzip = false;
  ReadLog(log_file, target_date, sessions, line_count, stamp_seen, gzip);
  CloseInput(log_file);
  ConsoleLine(Text("   Processing : ") + LongToText(line_count) + " lines.");
  WriteDebugLine(ZeroPadLong(line_count, 6) + " = Total lines of log-file " + log.LogName + " read.");

  uint16_t exit_code = kExitNormal;
  const SectionRun run{report, sessions, target_date, run_date};
  for (const Section& section : kSections) {
    if (!(options.*section.on)) continue;
    WriteDebugLine(section.debug_before);
    ConsoleWrite(section.console_label);
    ConsoleFlush();
    SectionResult result = section.make(run);
    WriteDebugLine(Text(section.debug_after) + result.shown + section.debug_after_end);
    ConsoleLine(result.shown + section.console_end);
    if (result.empty) exit_code = section.empty_status;
  }

  if (options.HistogramOn || options.SessionsOn || options.LinksOn) {
    WriteReportFooter(report, options.SessionsOn || options.LinksOn, run_date);
  }
  ConsoleLine("");
  WriteDebugLine("");
  FinishDebugLog();
  ConsoleFlush();
  // The report replaces the old one only now, whole: a run that stops before
  // this leaves the old report as it was.
  CloseReport(report);
  UnlockFolder();
  // Standard error, beside the design's console: what to do with a log that
  // is none the day report can read.
  if (!stamp_seen && gzip) {
    ConsoleErrorLine(Text("VORNEX: ") + log.LogName + " is compressed with gzip: vornex-summary reads it");
  } else if (!stamp_seen) {
    ConsoleErrorLine(Text("VORNEX: ") + log.LogName + " " + kNoMailerLog);
  }
  return exit_code;
}

}  // namespace vornex
