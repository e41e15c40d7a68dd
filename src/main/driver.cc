#include "main/driver.h"

#include <cstring>

#include "log/reader.h"
#include "log/sessions.h"
#include "main/debug_log.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/start.h"
#include "report/histogram.h"
#include "report/links.h"
#include "report/report_file.h"
#include "report/sessions_list.h"

namespace vornex {

namespace {

constexpr std::string_view kBell3 = "\a\a\a";
constexpr std::string_view kNotice = "Copyright (c) 2026 the Vornex team. Free software under the MIT License.";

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

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsLeapYear(uint16_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

Text DayAndMonth(uint16_t day, uint16_t month) {
  return ZeroPadByte(static_cast<uint8_t>(day), 2) + "/" + ZeroPadByte(static_cast<uint8_t>(month), 2);
}

// The log as a source of bytes for the reader.
std::size_t ReadLogFile(void* context, char* into, std::size_t capacity) {
  return ReadInput(*static_cast<InputFile*>(context), into, capacity);
}
const char* ViewLogFile(void* context, uint64_t offset, std::size_t want, std::size_t* size) {
  return ViewInput(*static_cast<InputFile*>(context), offset, want, size);
}

// Console line 7, rewritten in place. A year of log shows it about a million
// times, so it is put together in a plain array from the back, the count two
// digits at a time, as LongToText writes it, and written in one piece.
void ShowProgress(void* /*context*/, int32_t line_count) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  constexpr std::string_view kHead = "   Processing : ";
  constexpr std::string_view kTail = " lines\r";
  char line[kHead.size() + 11 + kTail.size()];
  char* at = line + sizeof line - kTail.size();
  kTail.copy(at, kTail.size());
  uint32_t value =
      line_count < 0 ? 0u - static_cast<uint32_t>(line_count) : static_cast<uint32_t>(line_count);
  for (; value >= 100; value /= 100) {
    at -= 2;
    std::memcpy(at, kPairs + 2 * (value % 100), 2);
  }
  if (value >= 10) {
    at -= 2;
    std::memcpy(at, kPairs + 2 * value, 2);
  } else {
    *--at = static_cast<char>('0' + value);
  }
  if (line_count < 0) *--at = '-';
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
  auto low8 = [](std::string_view t) {
    return static_cast<uint8_t>(static_cast<uint32_t>(TextToNumber(Copy(t, 1, 2))) & 0xFFu);
  };
  return ZeroPadByte(low8(day), 2) + "/" + ZeroPadByte(low8(month), 2);
}

LogPath NormaliseLogPath(std::string_view path) {
  Text name = path.empty() ? Text("T-MAIL.LOG") : Text(path);
  name.Truncate(79);
  Text upper;
  for (char c : name.view()) upper.Append(Upper(c));

  std::string_view all = upper.view();
  std::size_t cut = all.find_last_of("\\/:");
  std::size_t rest_at = cut == std::string_view::npos ? 0 : cut + 1;
  LogPath p;
  p.LogDir = all.substr(0, rest_at);
  p.LogDir.Truncate(67);
  std::string_view rest = all.substr(rest_at);
  std::size_t dot = rest.find('.');
  p.LogBaseName = rest.substr(0, dot);
  p.LogBaseName.Truncate(8);
  if (dot != std::string_view::npos) {
    p.LogExt = rest.substr(dot);
    p.LogExt.Truncate(4);
  }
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

uint16_t RunVornex(const std::vector<std::string>& arguments) {
  Banner();
  if (arguments.empty()) {
    Usage();
    ConsoleFlush();
    return kExitUsage;
  }

  RunOptions options;
  Text target_date;
  Text path;
  bool path_given = false;
  for (const std::string& argument : arguments) {
    Text arg(argument);
    if (arg.empty() || !BeginsKey(arg[0])) {
      path = arg;
      path_given = true;
      continue;
    }
    char key = arg.size() >= 2 ? arg[1] : '\0';
    switch (Upper(key)) {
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
        target_date = TargetDateOfKey(Copy(arg, 3, Text::kMax));
        break;
      default: {
        Text message = Text(kBell3) + "Error: Invalid key ";
        if (arg.size() >= 2) message.Append(key);
        ConsoleLine(message);
        ConsoleFlush();
        return kExitUsage;
      }
    }
  }

  LogPath log = NormaliseLogPath(path_given ? path.view() : std::string_view());
  ProtectFromWriting(log.LogName);

  RunDate run_date;
  GetSystemDate(run_date.Year, run_date.Month, run_date.Day);
  if (options.PreviousDay) StepBackOneDay(run_date);
  if (!options.DateGiven) target_date = DayAndMonth(run_date.Day, run_date.Month);

  if (options.DebugOn) OpenDebugLog(log.LogDir, options.DebugAppend, target_date, run_date);

  InputFile log_file;
  if (!OpenInput(log_file, log.LogName)) {
    ConsoleLine(Text(kBell3) + "Error: Log file not found - " + log.LogName);
    ConsoleLine("");
    WriteDebugLine(Text("       ? Log file not found: ") + log.LogName);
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

  LogReader reader;
  StartReader(reader, LogSource{ReadLogFile, &log_file, ViewLogFile});
  SetTargetDay(reader, target_date, ProgressSink{ShowProgress, nullptr});
  SessionBuilder builder;
  SessionList sessions;
  EventKind kind = EndOfLog;
  do {
    ReadLogLine(reader, kind);
    if (kind != EndOfLog && reader.LineDate == target_date) BuildSession(builder, sessions, reader, kind);
    if (ShowsLineCount(reader.LineCount)) ShowProgress(nullptr, reader.LineCount);
  } while (kind != EndOfLog);
  CloseInput(log_file);
  ConsoleLine(Text("   Processing : ") + LongToText(reader.LineCount) + " lines.");
  WriteDebugLine(ZeroPadLong(reader.LineCount, 6) + " = Total lines of log-file " + log.LogName + " read.");

  uint16_t exit_code = kExitNormal;
  if (options.HistogramOn) {
    WriteDebugLine("       > Making histogram ...");
    ConsoleWrite("   Busy line  : ");
    ConsoleFlush();
    uint16_t busy_percent = 0;
    int32_t busy_seconds = 0;
    MakeUsageHistogram(report, sessions, target_date, run_date.Year, busy_percent, busy_seconds);
    WriteDebugLine(Text("       = Phone line was busy ") + WordToText(busy_percent) + "% of a time");
    ConsoleLine(WordToText(busy_percent) + "%");
    if (busy_seconds <= 0) exit_code = kExitNoBusyTime;
  }
  if (options.SessionsOn) {
    WriteDebugLine("       > Making sessions statistics ...");
    ConsoleWrite("   Sessions   : ");
    ConsoleFlush();
    uint16_t session_count = 0;
    MakeSessionsList(report, sessions, session_count);
    WriteDebugLine(Text("       = Total sessions processed: ") + WordToText(session_count));
    ConsoleLine(WordToText(session_count));
    if (session_count == 0) exit_code = kExitNoSessions;
  }
  if (options.LinksOn) {
    WriteDebugLine("       > Making links statistics ...");
    ConsoleWrite("   Links      : ");
    ConsoleFlush();
    uint16_t link_count = 0;
    MakeLinksStatistics(report, sessions, link_count);
    WriteDebugLine(Text("       = Total links processed: ") + WordToText(link_count));
    ConsoleLine(WordToText(link_count));
    if (link_count == 0) exit_code = kExitNoLinks;
  }

  if (options.HistogramOn || options.SessionsOn || options.LinksOn) WriteReportFooter(report, options, run_date);
  CloseReport(report);
  ConsoleLine("");
  WriteDebugLine("");
  ConsoleFlush();
  return exit_code;
}

}  // namespace vornex
