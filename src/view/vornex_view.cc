// vornex-view: a report on the terminal as a DOS screen showed it, through the
// user's pager, or as a web page.
//
//   vornex-view [--html] [FILE]      standard input without FILE (or with "-")
//
// Implementation details: the whole input is read first (a busy day's report
// is well under a megabyte, a day of 100,000 sessions 8 MB), so that a file
// that is no report (a NUL byte, or more than kMaxReportBytes) is refused
// before anything is shown; the reading stops at the first block that shows
// it, so that /dev/zero or a huge file never fills the memory. The pager is started through the shell,
// as $PAGER is a command line; when the reader quits it early, what is left is
// dropped and the run still succeeds.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "version.h"
#include "view/view.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#define isatty _isatty
#define popen _popen
#define pclose _pclose
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

constexpr std::string_view kUsage =
    "Usage: vornex-view [--html] [FILE]\n"
    "Shows a Vornex report (code page 437) as UTF-8 text with the code page's own glyphs,\n"
    "through $PAGER or less when the output is a terminal. With --html, writes the report\n"
    "as one self-contained HTML page. Without FILE, or with -, reads standard input.\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "vornex-view: %s\n", message.c_str());
  return 1;
}

// More than any report holds, and little enough to show under a tight limit.
constexpr std::size_t kMaxReportBytes = std::size_t{64} << 20;

enum class Reading { kRead, kFailed, kHasNul, kTooLarge };

// The whole of a file, or of standard input, up to the first NUL byte or
// kMaxReportBytes (*nul: its offset); kFailed with errno set when it cannot
// be read.
Reading ReadAll(std::FILE* in, std::string& data, std::size_t* nul) {
  char block[65536];
  for (;;) {
    std::size_t n = std::fread(block, 1, sizeof block, in);
    std::size_t found = vornex::FindNul(std::string_view(block, n));
    if (found != std::string::npos) {
      *nul = data.size() + found;
      return Reading::kHasNul;
    }
    if (data.size() + n > kMaxReportBytes) return Reading::kTooLarge;
    data.append(block, n);
    if (n < sizeof block) return std::ferror(in) == 0 ? Reading::kRead : Reading::kFailed;
  }
}

bool WriteAll(std::FILE* out, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
}

#ifndef _WIN32
bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest(path);
  while (!rest.empty()) {
    std::size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}
#endif

// $PAGER when set, else less when it is there, else none.
std::string Pager() {
  const char* pager = std::getenv("PAGER");
  if (pager != nullptr && *pager != '\0') return pager;
#ifndef _WIN32
  if (OnPath("less")) return "less";
#endif
  return "";
}

int ShowThroughPager(const std::string& pager, std::string_view text) {
#ifndef _WIN32
  // The text is UTF-8 whatever the locale says; less needs to be told.
  setenv("LESSCHARSET", "utf-8", 0);
  std::signal(SIGPIPE, SIG_IGN);
#endif
  std::fflush(stdout);
  std::FILE* pipe = popen(pager.c_str(), "w");
  if (pipe == nullptr) return Fail("cannot start the pager " + pager + ": " + std::strerror(errno));
  bool written = WriteAll(pipe, text);
  int saved_errno = errno;
  int status = pclose(pipe);
  if (!written && saved_errno != EPIPE)
    return Fail(std::string("writing to the pager: ") + std::strerror(saved_errno));
#ifndef _WIN32
  if (status == -1 || !WIFEXITED(status)) return Fail("the pager " + pager + " did not end normally");
  if (WEXITSTATUS(status) == 127) return Fail("the pager " + pager + " was not found");
  return WEXITSTATUS(status) == 0 ? 0 : 1;
#else
  return status == 0 ? 0 : 1;
#endif
}

int Run(int argc, char** argv) {
  bool html = false;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg(argv[i]);
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage.data(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (arg == "--version") {
      std::printf("vornex-view %s\n", VORNEX_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (arg == "--html") {
      html = true;
    } else if ((arg.size() > 1 && arg[0] == '-') || file != nullptr) {
      std::fprintf(stderr, "vornex-view: %s: %s\n%s", argv[i],
                   file != nullptr && arg[0] != '-' ? "only one file" : "unknown option", kUsage.data());
      return 2;
    } else {
      file = argv[i];
    }
  }

#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  bool from_stdin = file == nullptr || std::string_view(file) == "-";
  std::string name = from_stdin ? "standard input" : file;
  std::FILE* in = from_stdin ? stdin : std::fopen(file, "rb");
  if (in == nullptr) return Fail(name + ": " + std::strerror(errno));
  std::string report;
  std::size_t nul = 0;
  Reading read = ReadAll(in, report, &nul);
  int read_errno = errno;
  if (!from_stdin) std::fclose(in);
  switch (read) {
    case Reading::kFailed:
      return Fail(name + ": " + std::strerror(read_errno));
    case Reading::kHasNul:
      return Fail(name + ": not a report: a NUL byte at offset " + std::to_string(nul));
    case Reading::kTooLarge:
      return Fail(name + ": not a report: more than " + std::to_string(kMaxReportBytes >> 20) + " MiB");
    case Reading::kRead:
      break;
  }

  if (html) {
    if (!WriteAll(stdout, vornex::ReportToHtml(report)))
      return Fail(std::string("writing: ") + std::strerror(errno));
    return 0;
  }
  std::string text = vornex::ReportToText(report);
  bool terminal = isatty(1) != 0;
#ifdef _WIN32
  if (terminal) SetConsoleOutputCP(CP_UTF8);
#endif
  std::string pager = terminal ? Pager() : "";
  if (!pager.empty()) return ShowThroughPager(pager, text);
  if (!WriteAll(stdout, text)) return Fail(std::string("writing: ") + std::strerror(errno));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
}
