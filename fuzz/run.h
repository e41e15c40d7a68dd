// One run of the program inside the fuzzing process, on a folder in memory,
// with a fatal stop turned into a result instead of the end of the process.
#ifndef VORNEX_FUZZ_RUN_H_
#define VORNEX_FUZZ_RUN_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vornex::fuzz {

struct RunResult {
  uint16_t status = 0;  // the exit status, or the fatal stop's error number
  bool fatal = false;
  std::string fatal_message;  // "Runtime error N at PLACE."
  std::string console;        // as the program writes it, the fatal stop's message included
};

// Once per process, from LLVMFuzzerInitialize: the seam is pointed at the
// folder in memory, whose clock shows the host's date.
void EnterMemoryFolder();

// Runs the program on the folder in memory as it stands; a run that ended
// normally must have closed every file it opened.
RunResult RunInProcess(const std::vector<std::string>& arguments);

// Every file of the folder, by its path.
const std::map<std::string, std::string>& FilesInFolder();

// A check failed: the input is a fault. Prints what, then aborts, so that
// libFuzzer keeps the input.
[[noreturn]] void Fault(const std::string& what);

}  // namespace vornex::fuzz

#endif  // VORNEX_FUZZ_RUN_H_
