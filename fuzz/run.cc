#include "fuzz/run.h"

#include <cstdio>
#include <cstdlib>

#include "main/driver.h"
#include "platform/fatal_stop_test_support.h"
#include "platform/memory_os.h"
#include "platform/os.h"
#include "platform/run.h"

// Implementation details: the program keeps its module state in globals, as a
// DOS program does; StartRun makes each run begin from nothing and closes the
// files a fatal stop left open. A fatal stop is thrown through the run.

namespace vornex::fuzz {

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

void EnterMemoryFolder() {
  uint16_t year = 0, month = 0, day = 0;
  HostBackend().clock.local_date(&year, &month, &day);
  MemoryReset();
  MemorySetDate(year, month, day);
}

RunResult RunInProcess(const std::vector<std::string>& arguments) {
  RunResult result;
  StartRun(RunSetup{&MemoryBackend(), ThrowFatalStop});
  MemoryClearConsole();
  try {
    result.status = RunVornex(arguments);
  } catch (const FatalStop& stop) {
    result.fatal = true;
    result.status = stop.code;
    result.fatal_message = stop.message;
  }
  result.console = MemoryConsole();
  if (!result.fatal && !OsOpenHandles().empty()) Fault("a run that ended normally left a file open");
  return result;
}

const std::map<std::string, std::string>& FilesInFolder() { return MemoryFiles(); }

}  // namespace vornex::fuzz
