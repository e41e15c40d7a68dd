// The fresh files that have not yet reached their names, for a fatal stop or
// a signal to take away. Everything here allocates nothing and
// RemovePendingFiles is safe in a signal handler.
#ifndef VORNEX_PLATFORM_PENDING_FILES_H_
#define VORNEX_PLATFORM_PENDING_FILES_H_

#include <string>

namespace vornex {

// The folder (a handle) the fresh files are in; -1 for none.
void SetPendingFolder(int folder);
void NotePending(const std::string& name);
void ForgetPending(const std::string& name);
void ForgetAllPending();
// Takes away every fresh file that has not reached its name, so that a run
// stopped by a signal or a fatal stop leaves nothing of its own behind.
void RemovePendingFiles();

}  // namespace vornex

#endif  // VORNEX_PLATFORM_PENDING_FILES_H_
