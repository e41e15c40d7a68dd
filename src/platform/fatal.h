// The one way the program dies: "Runtime error N at PLACE." on the console and
// exit status N, where N is a DOS error number (or 203 for an exhausted heap).
// The first failure decides: once a fatal stop has begun, a failure while it
// writes its line changes neither its number nor its message.
#ifndef VORNEX_PLATFORM_FATAL_H_
#define VORNEX_PLATFORM_FATAL_H_

#include <cstdint>
#include <string_view>

namespace vornex {

// DOS error numbers, so that a batch job sees the same errorlevel on every host.
enum DosError : uint16_t {
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosDiskReadError = 100,
  kDosDiskWriteError = 101,
  kDosFileNotOpen = 103,
  kHeapExhausted = 203,
};

// Builds its message in a fixed buffer: it allocates nothing, so that it also
// serves when the memory is gone.
[[noreturn]] void Fatal(uint16_t code, std::string_view place);

// A new run (StartRun): no fatal stop has begun, and a stop leaves through
// the given handler, or ends the process without one. Tests give their own
// handler (which must not return, e.g. it throws), so that the fatal path
// can be exercised without killing them; it is called after the message has
// gone to the console.
using FatalHandler = void (*)(uint16_t code, std::string_view message);
void ResetFatal(FatalHandler handler);
// For the programs of the host, whose standard output is their product: the
// message goes to the handler alone, never to the console.
void FatalToHandlerOnly(FatalHandler handler);

// What a fatal stop does after its message and before it leaves: the files
// layer removes the fresh files that have not reached their names. It must
// allocate nothing.
void SetFatalCleanup(void (*cleanup)());

}  // namespace vornex

#endif  // VORNEX_PLATFORM_FATAL_H_
