#include "platform/run.h"

#include "platform/console.h"
#include "platform/files.h"
#include "platform/heap.h"

namespace vornex {

void StartRun(const RunSetup& setup) {
  for (int handle : OsOpenHandles()) {
    int ignored = 0;
    OsClose(handle, &ignored);
  }
  UseBackend(setup.backend != nullptr ? *setup.backend : HostBackend());
  ConsoleReset();
  SetFatalHandler(setup.fatal_handler);
  ResetFiles();
  HeapReset();
}

}  // namespace vornex
