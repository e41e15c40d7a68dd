#ifndef VORNEX_PLATFORM_START_H_
#define VORNEX_PLATFORM_START_H_

#include <string>
#include <vector>

namespace vornex {

// Make the host behave as the program expects of DOS: a write beyond a
// file-size limit or into a closed pipe fails like a full disk instead of
// killing the process, and standard output carries bytes unchanged. The heap
// is reserved here (a refusal is the fatal stop 203).
void PlatformStart();

// SIGINT, SIGTERM and SIGHUP take away the fresh files that have not reached
// their names before they end the process (PlatformStart does this).
void CatchStopSignals();
// While held, those signals wait: a fresh file made or given a name is known
// to the handler before one can come.
void HoldStopSignals(bool hold);

// The arguments as the host split them, without the program's name.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// On DOS and Windows a key begins with "-" or "/"; here "/" begins a path.
bool BeginsKey(char c);

}  // namespace vornex

#endif  // VORNEX_PLATFORM_START_H_
