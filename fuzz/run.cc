#include "fuzz/run.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "trace/debug_log.h"
#include "main/driver.h"
#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/heap.h"

// Implementation details: the program keeps its module state (heap, debug
// log, console) in globals, as a DOS program does, and is made to start each
// run from nothing. A fatal stop is thrown through the run; the files it had
// open stay open, since the program relies on the process ending, so they are
// found in /proc/self/fd and closed here.

namespace vornex::fuzz {

namespace {

struct FatalStop {
  uint16_t code;
  std::string message;
};

[[noreturn]] void ThrowFatal(uint16_t code, const std::string& message) { throw FatalStop{code, message}; }

std::string g_sandbox;

void RemoveSandbox() {
  if (g_sandbox.empty()) return;
  std::error_code ignored;
  std::filesystem::current_path("/", ignored);
  std::filesystem::remove_all(g_sandbox, ignored);
}

std::set<int> OpenDescriptors() {
  std::set<int> fds;
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return fds;
  int own = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    int fd = std::atoi(entry->d_name);
    if (fd != own) fds.insert(fd);
  }
  closedir(dir);
  return fds;
}

}  // namespace

void Fault(const std::string& what) {
  std::string shown;
  for (char c : what) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127) {
      shown += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      shown += hex;
    }
  }
  std::fprintf(stderr, "\n*** vornex fuzz check failed: %s\n", shown.c_str());
  std::fflush(stderr);
  std::abort();
}

void EnterSandbox(int* argc, char*** argv) {
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  std::string here = std::filesystem::current_path().string() + "/";
  bool prefix_given = false;
  for (int i = 0; i < *argc; ++i) {
    std::string a = (*argv)[i];
    std::size_t equals = a.find('=');
    std::string flag = a.substr(0, equals == std::string::npos ? 0 : equals + 1);
    std::string value = a.substr(flag.size());
    bool path = i > 0 && (a[0] != '-' || flag == "-artifact_prefix=" || flag == "-exact_artifact_path=" ||
                          flag == "-dict=" || flag == "-features_dir=");
    if (path && !value.empty() && value[0] != '/') a = flag + here + value;
    prefix_given = prefix_given || flag == "-artifact_prefix=";
    arguments.push_back(a);
  }
  if (!prefix_given) arguments.push_back("-artifact_prefix=" + here);
  for (std::string& a : arguments) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  // argv[0] keeps its text, as libFuzzer requires.
  *argc = static_cast<int>(arguments.size());
  *argv = pointers.data();

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vornex-fuzz.XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr || chdir(name.data()) != 0) Fault("cannot make the sandbox folder");
  g_sandbox = name.data();
  std::atexit(RemoveSandbox);
  SetFatalHandler(ThrowFatal);
}

RunResult RunInProcess(const std::vector<std::string>& arguments) {
  RunResult result;
  std::set<int> before = OpenDescriptors();
  HeapReset();
  CloseDebugLog();
  CaptureConsole(&result.console);
  try {
    result.status = RunVornex(arguments);
  } catch (const FatalStop& stop) {
    ConsoleFlush();
    result.fatal = true;
    result.status = stop.code;
    result.fatal_message = stop.message;
    result.console += stop.message + "\n";
  }
  CaptureConsole(nullptr);
  for (int fd : OpenDescriptors()) {
    if (before.count(fd) != 0) continue;
    if (!result.fatal) Fault("a run that ended normally left a file open");
    close(fd);
  }
  return result;
}

std::string ReadFileBytes(const std::string& path) {
  std::string bytes;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fault("cannot read " + path);
  char buffer[1 << 16];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  if (got < 0) Fault("cannot read " + path);
  return bytes;
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fault("cannot write " + path + ": " + std::strerror(errno));
  while (!bytes.empty()) {
    ssize_t put = write(fd, bytes.data(), bytes.size());
    if (put <= 0) Fault("cannot write " + path);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  close(fd);
}

std::map<std::string, std::string> FilesBelowHere() {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(".", error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file()) continue;
    std::string path = it->path().lexically_relative(".").string();
    files[path] = ReadFileBytes(path);
  }
  if (error) Fault("cannot list the sandbox: " + error.message());
  return files;
}

}  // namespace vornex::fuzz
