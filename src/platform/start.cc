#include "platform/start.h"

#include <csignal>

#include "platform/files.h"
#include "platform/heap.h"
#include "platform/pending_files.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// The arguments reach the program as the command line gives them: "*.LOG" is
// a name, not a pattern for the run-time library to expand.
extern "C" {
int _dowildcard = 0;
}
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace vornex {

void PlatformStart() {
#ifdef _WIN32
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);  // standard error too: its lines end CR LF as written
  // A drive without a disk fails like any missing path instead of asking a
  // person at the screen, who is not there during a nightly job.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
#else
  // A standard handle that the job left closed is taken at once: a file the
  // run opens would get its number, and the console would be written into it.
  // A closed console then fails like any other, "file not open".
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int held = open("/dev/null", fd == 2 ? O_WRONLY : O_RDONLY);
    if (held > 2) close(held);
  }
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
#endif
  ResetFiles();
  CatchStopSignals();
  HeapStart();
}

namespace {
#ifndef _WIN32
// The fresh files go, then the signal ends the process as it would have, so
// that the job that ran it sees it.
void StopOnSignal(int signal) {
  RemovePendingFiles();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}
#endif
}  // namespace

void CatchStopSignals() {
#ifndef _WIN32
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    // Every signal caught here waits while one is handled.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    action.sa_handler = StopOnSignal;
    struct sigaction before {};
    // A signal that the job ignores (nohup) stays ignored.
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
#endif
  // On Windows a fresh file is deleted with its handle until it is kept, so
  // Ctrl-C and Ctrl-Break, which end the process, leave none behind.
}

void HoldStopSignals(bool hold) {
#ifndef _WIN32
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGHUP);
  sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &stops, nullptr);
#else
  (void)hold;
#endif
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

bool BeginsKey(char c) {
#ifdef _WIN32
  return c == '-' || c == '/';
#else
  return c == '-';
#endif
}

}  // namespace vornex
