// One run of the program inside the fuzzing process, in a folder of its own,
// with the console captured and a fatal stop turned into a result instead of
// the end of the process.
#ifndef VORNEX_FUZZ_RUN_H_
#define VORNEX_FUZZ_RUN_H_

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vornex::fuzz {

struct RunResult {
  uint16_t status = 0;  // the exit status, or the fatal stop's error number
  bool fatal = false;
  std::string fatal_message;  // "Runtime error N at PLACE."
  std::string console;        // as the program writes it, the fatal stop's message included
};

// Once per process, from LLVMFuzzerInitialize: a new folder under the
// temporary directory becomes the current one, and is removed when the process
// exits normally. The paths among the fuzzer's arguments (corpus folders,
// dictionary, artifact prefix) are made absolute first, so that they still name
// what they named, and faults are saved in the folder the fuzzer started in.
void EnterSandbox(int* argc, char*** argv);

// Files left open by a run that stopped fatally are closed; a run that ended
// normally must have closed all of its own.
RunResult RunInProcess(const std::vector<std::string>& arguments);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::string_view bytes);
// Every file below the current folder, by its path relative to it.
std::map<std::string, std::string> FilesBelowHere();

// A check failed: the input is a fault. Prints what, then aborts, so that
// libFuzzer keeps the input.
[[noreturn]] void Fault(const std::string& what);

}  // namespace vornex::fuzz

#endif  // VORNEX_FUZZ_RUN_H_
