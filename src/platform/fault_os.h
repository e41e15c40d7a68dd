// Faults injected on the seam: the k-th operation of one kind fails with a
// chosen DOS error number, or the k-th heap allocation is refused (which the
// heap turns into its fatal stop 203). Every operation is counted and kept in
// a trace, so that a test can tell what the program did before the failure.
#ifndef VORNEX_PLATFORM_FAULT_OS_H_
#define VORNEX_PLATFORM_FAULT_OS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os.h"

namespace vornex {

// kOpen opens a file for reading (the log, an old debug log), kLook looks at
// what stands at an output's name, kCreate makes a fresh file, kKeep gives a
// complete one its permission bits, kRename puts it at its name, kSync puts a
// file or the folder on the device. kRemove (of a fresh file, by a fatal
// stop or a file given up) fails only as a run's second failure
// (OsFault::also). kIdentity tells which file a handle or a name is.
enum class OsOperation : uint8_t {
  kOpen,
  kLook,
  kCreate,
  kKeep,
  kRename,
  kRead,
  kWrite,
  kSync,
  kClose,
  kConsoleWrite,
  kAllocate,
  kIdentity,
  kRemove,
};
inline constexpr int kOsOperations = 13;

struct OsFault {
  OsOperation operation = OsOperation::kOpen;
  uint32_t nth = 0;    // from 1; 0 injects nothing, only counts
  uint16_t error = 0;  // the DOS number the operation fails with (0: it does not fail)
  // Called just before that operation goes through (or fails): what another
  // process does to the folder at that moment.
  void (*before)() = nullptr;
  // A second operation that fails too (the also_nth of its kind; 0: none),
  // such as the removal of a fresh file that a stop meets on its way out.
  OsOperation also = OsOperation::kRemove;
  uint32_t also_nth = 0;
};

// One operation that went through the injector.
struct OsCall {
  OsOperation operation;
  std::string path;  // the file's host path or name in its folder ("" for the console and the heap)
  std::string
      bytes;      // what a write handed over; the fresh file's name of a creation, the new name of a renaming
  bool failed;    // whether it failed
  bool injected;  // whether it failed because the fault was injected here
};

// The backend that counts and injects over another one, which it passes every
// call on to. The error codes of an injected failure do not clash with
// those of the backend below.
const OsBackend& FaultBackend(const OsBackend& below, const OsFault& fault);
const std::vector<OsCall>& FaultTrace();
// The operations of one kind so far.
uint32_t FaultCount(OsOperation operation);
// Whether the fault has been injected.
bool FaultInjected();

}  // namespace vornex

#endif  // VORNEX_PLATFORM_FAULT_OS_H_
