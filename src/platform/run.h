// What lives for one run of the program in the platform layer: the backend
// the seam calls, the console, the fatal stop, the file the run protects, the
// files it has open and the heap. One call starts a fresh run, so that tests,
// fuzz targets and the fault simulation can run the program many times in one
// process. (The debug log, above this layer, starts afresh with every run of
// the driver.)
#ifndef VORNEX_PLATFORM_RUN_H_
#define VORNEX_PLATFORM_RUN_H_

#include "platform/fatal.h"
#include "platform/os.h"

namespace vornex {

struct RunSetup {
  const OsBackend* backend = nullptr;    // nullptr: the host
  FatalHandler fatal_handler = nullptr;  // nullptr: a fatal stop ends the process
};

// Files that an earlier run left open (a fatal stop does not close them) are
// closed; then the console is emptied, no fatal stop has begun, no file is
// protected, the whole heap is free, and the seam calls the given backend.
void StartRun(const RunSetup& setup);

}  // namespace vornex

#endif  // VORNEX_PLATFORM_RUN_H_
