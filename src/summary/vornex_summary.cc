// vornex-summary: the mailer's log summed up over a week, a month or any
// period, as a posting, CSV, JSON or a web page. A program of the host: GNU
// options, messages on standard error, statuses 0 (done), 1 (a command line
// that asks for nothing that can be done) and 2 (a log or an output that
// cannot be read or written).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fatal.h"
#include "platform/heap.h"
#include "platform/os_host.h"
#include "summary/formats.h"
#include "summary/options.h"
#include "summary/output.h"
#include "summary/summary.h"
#include "version.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <dirent.h>
#endif

namespace {

using vornex::CivilDate;

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "vornex-summary: %s\n", message.c_str());
  return status;
}

// The host's local date.
CivilDate Today() {
  uint16_t year = 0, month = 0, day = 0;
  vornex::host::OsLocalDate(&year, &month, &day);
  return CivilDate{year, month, day};
}

// The default log: T-MAIL.LOG, else the first name in the current folder that
// is it in other letters (in byte order), as the day report finds it.
std::string DefaultLog() {
  const std::string name = "T-MAIL.LOG";
#ifndef _WIN32
  if (std::FILE* f = std::fopen(name.c_str(), "rb")) {
    std::fclose(f);
    return name;
  }
  std::string found;
  if (DIR* dir = opendir(".")) {
    while (const dirent* entry = readdir(dir)) {
      std::string candidate = entry->d_name;
      if (candidate.size() != name.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < name.size() && same; ++i) {
        char c = candidate[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        same = c == name[i];
      }
      if (same && (found.empty() || candidate < found)) found = candidate;
    }
    closedir(dir);
  }
  if (!found.empty()) return found;
#endif
  return name;
}

struct LogFile {
  std::FILE* file = nullptr;
  int error = 0;  // errno of a failed read
};

std::size_t ReadLog(void* context, char* into, std::size_t capacity) {
  auto& log = *static_cast<LogFile*>(context);
  std::size_t n = std::fread(into, 1, capacity, log.file);
  if (n == 0 && std::ferror(log.file)) log.error = errno != 0 ? errno : EIO;
  return n;
}

// An exhausted arena: the period's sessions do not fit.
[[noreturn]] void OutOfMemory(uint16_t /*code*/, std::string_view /*message*/) {
  std::fprintf(stderr, "vornex-summary: out of memory: the period's sessions need more than %zu MiB\n",
               vornex::g_HeapArenaSize >> 20);
  std::_Exit(2);
}

bool WriteAll(std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::vector<std::string> arguments(argv + 1, argv + argc);
  vornex::SummaryOptions options;
  std::string error;
  if (!vornex::ReadSummaryOptions(arguments, options, error)) return Fail(1, error);
  if (options.help) return WriteAll(vornex::kSummaryUsage) ? 0 : 2;
  if (options.version) return WriteAll(std::string("vornex-summary ") + VORNEX_VERSION + "\n") ? 0 : 2;

  const CivilDate today = Today();
  vornex::Period period;
  if (!vornex::ResolvePeriod(options.period, today, period, error)) return Fail(1, error);

  const std::string log_name = options.log.empty() ? DefaultLog() : options.log;
  LogFile log;
  log.file = std::fopen(log_name.c_str(), "rb");
  if (log.file == nullptr) return Fail(2, log_name + ": " + std::strerror(errno));

  vornex::ResetFatal(OutOfMemory);
  vornex::HeapStart();
  vornex::Summary summary;
  summary.log_name = log_name;
  errno = 0;
  vornex::BuildSummary(vornex::LogSource{ReadLog, &log}, period, today, summary);
  std::fclose(log.file);
  if (log.error != 0) return Fail(2, log_name + ": " + std::strerror(log.error));
  if (!summary.mailer_log) {
    std::fprintf(stderr, "vornex-summary: %s %s\n", log_name.c_str(),
                 std::string(vornex::kNoMailerLog).c_str());
  }

  std::string out;
  switch (options.format) {
    case vornex::SummaryFormat::kText:
      out = vornex::SummaryText(summary);
      break;
    case vornex::SummaryFormat::kCsv:
      out = vornex::SummaryCsv(summary, options.table);
      break;
    case vornex::SummaryFormat::kJson:
      out = vornex::SummaryJson(summary);
      break;
    case vornex::SummaryFormat::kHtml:
      out = vornex::SummaryHtml(summary);
      break;
  }
  if (options.output.empty()) {
    if (!WriteAll(out)) return Fail(2, std::string("writing the summary: ") + std::strerror(errno));
    return 0;
  }
  if (!vornex::WriteOutputFile(options.output, out, error)) return Fail(2, options.output + ": " + error);
  return 0;
}
