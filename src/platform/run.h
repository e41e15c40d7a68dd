// What lives for one run of the program: the backend the seam calls, the
// console, the fatal stop, the files (the log protected, its folder, the
// outputs), the heap, and the state of the layers above that hand their own
// reset down (the debug log). One call starts a fresh run, so that tests, fuzz
// targets and the fault simulation can run the program many times in one
// process; each module has one reset, named Reset<module>, and only StartRun
// calls them.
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

// A reset of a layer above this one, which StartRun calls after its own (at
// most a few: the debug log's). Given once, when the program starts, by the
// module it resets; true, so that it can start a constant.
bool AddRunReset(void (*reset)());

}  // namespace vornex

#endif  // VORNEX_PLATFORM_RUN_H_
