#include "platform/start.h"

#include <csignal>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vornex {

void PlatformStart() {
#ifdef _WIN32
  _setmode(1, _O_BINARY);
#else
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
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
