// vornex-summary: the mailer's log summed up over a week, a month or any
// period, as a posting, CSV, JSON or a web page. A program of the host: GNU
// options, messages on standard error, statuses 0 (done), 1 (a command line
// that asks for nothing that can be done) and 2 (a log or an output that
// cannot be read or written).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/start.h"
#include "summary/archive.h"
#include "summary/formats.h"
#include "summary/log_set.h"
#include "summary/options.h"
#include "summary/summary.h"
#include "version.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

using vornex::CivilDate;

constexpr int kStatusDone = 0;
constexpr int kStatusUsage = 1;
constexpr int kStatusFiles = 2;

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "vornex-summary: %s\n", message.c_str());
  return status;
}

CivilDate Today() {
  uint16_t year = 0, month = 0, day = 0;
  vornex::GetSystemDate(year, month, day);
  return CivilDate{year, month, day};
}

// What a failed file operation or the heap comes to, in words.
std::string Words(uint16_t code) {
  switch (code) {
    case vornex::kDosFileNotFound:
      return "file not found";
    case vornex::kDosPathNotFound:
      return "path not found";
    case vornex::kDosTooManyOpenFiles:
      return "too many open files";
    case vornex::kDosAccessDenied:
      return "access denied (only a plain file of one name that is not the log is replaced; "
             "what stands there is left as it is)";
    case vornex::kDosDiskReadError:
      return "read error";
    case vornex::kDosDiskWriteError:
      return "write error (a full disk or a file-size limit)";
    case vornex::kHeapExhausted:
      return "out of memory: the heap of " + std::to_string(vornex::g_HeapArenaSize >> 20) +
             " MiB is used up";
    default:
      return "error " + std::to_string(code);
  }
}

// A fatal stop of the platform: its place and what it means, on standard
// error only (standard output is the summary), and status 2.
[[noreturn]] void Stopped(uint16_t code, std::string_view message) {
  // "Runtime error N at PLACE."
  std::string_view place = message;
  std::size_t at = place.find(" at ");
  if (at != std::string_view::npos) place.remove_prefix(at + 4);
  if (!place.empty() && place.back() == '.') place.remove_suffix(1);
  std::string words = Words(code);
  if (code == vornex::kHeapExhausted && place.substr(0, 9) == "reserving") {
    words = "out of memory: the host refuses the heap of " + std::to_string(vornex::g_HeapArenaSize >> 20) +
            " MiB";
  }
  std::fprintf(stderr, "vornex-summary: %.*s: %s\n", static_cast<int>(place.size()), place.data(),
               words.c_str());
  std::_Exit(kStatusFiles);
}

// dd/mm, or dd/mm/yy with the year.
std::string DayText(const CivilDate& date, bool with_year) {
  char text[16];
  std::snprintf(text, sizeof text, with_year ? "%02d/%02d/%02d" : "%02d/%02d", date.day % 100,
                date.month % 100, ((date.year % 100) + 100) % 100);
  return text;
}

bool WriteAll(std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

std::string Formatted(const vornex::Summary& summary, const vornex::SummaryOptions& options,
                      const vornex::PageLinks& links) {
  switch (options.format) {
    case vornex::SummaryFormat::kCsv:
      return vornex::SummaryCsv(summary, options.table);
    case vornex::SummaryFormat::kJson:
      return vornex::SummaryJson(summary);
    case vornex::SummaryFormat::kHtml:
      return vornex::SummaryHtml(summary, links);
    case vornex::SummaryFormat::kText:
      break;
  }
  return options.utf8 ? vornex::SummaryTextUtf8(summary) : vornex::SummaryText(summary);
}

// -o: a fresh file of the program's own beside the name, renamed over it
// whole; never the log.
void WriteOutput(const std::string& path, const std::string& bytes) {
  vornex::OutputFile file;
  vornex::CreateHostOutput(file, path);
  vornex::WriteOutputBytes(file, bytes);
  vornex::SyncOutput(file);
  vornex::CloseOutputIntoPlace(file);
  vornex::UnlockFolder();
}

// The output to standard output or -o.
int Emit(const vornex::SummaryOptions& options, const std::string& out) {
  if (options.output.empty()) {
    if (!WriteAll(out)) return Fail(kStatusFiles, "writing the summary: standard output cannot be written");
    return kStatusDone;
  }
  WriteOutput(options.output, out);
  return kStatusDone;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);  // a log read as "-" is bytes, its CR LF as they are
#endif
  std::vector<std::string> arguments(argv + 1, argv + argc);
  vornex::SummaryOptions options;
  std::string error;
  if (!vornex::ReadSummaryOptions(arguments, options, error)) return Fail(kStatusUsage, error);
  if (options.help) return WriteAll(vornex::kSummaryUsage) ? kStatusDone : kStatusFiles;
  if (options.version) {
    return WriteAll(std::string("vornex-summary ") + VORNEX_VERSION + "\n") ? kStatusDone : kStatusFiles;
  }

  vornex::FatalToHandlerOnly(Stopped);
  vornex::ResetFiles();
  vornex::CatchStopSignals();
  const CivilDate today = Today();
  if (!options.index.empty()) {
    std::vector<vornex::IndexMonth> months;
    if (!vornex::ReadArchiveIndex(options.index, today, months, error)) return Fail(kStatusFiles, error);
    return Emit(options, vornex::IndexHtml(months));
  }
  vornex::Period period;
  if (!vornex::ResolvePeriod(options.period, today, period, error)) return Fail(kStatusUsage, error);

  // The logs: by default T-MAIL.LOG in the current folder, in any case, as
  // the day report finds it.
  vornex::LogSet logs;
  if (!vornex::OpenLogSet(logs, options.logs, error)) return Fail(kStatusFiles, error);

  vornex::HeapStart();
  vornex::Summary summary;
  summary.log_name = logs.names;
  vornex::BuildSummary(vornex::SourceOf(logs), period, vornex::PreviousPeriod(options.period.kind, period),
                       today, summary);
  vornex::CloseLogSet(logs);
  const std::string& log_name = summary.log_name;
  if (!summary.mailer_log) {
    std::fprintf(stderr, "vornex-summary: %s %s\n", log_name.c_str(),
                 std::string(vornex::kNoMailerLog).c_str());
  } else if (summary.dated && !summary.period_reached) {
    // The summary is still written, of zeros; the sysop learns why.
    std::fprintf(stderr, "vornex-summary: %s holds no line of %s-%s; its lines run from %s to %s\n",
                 log_name.c_str(), DayText(summary.from, false).c_str(), DayText(summary.to, false).c_str(),
                 DayText(summary.first_line, true).c_str(), DayText(summary.last_line, true).c_str());
  }

  vornex::PageLinks links;
  if (options.links) {
    links = vornex::ArchiveLinks(summary, options.period.kind == vornex::PeriodKind::kMonth, today,
                                 options.output);
  }
  return Emit(options, Formatted(summary, options, links));
}
