/*
 * Starts a fresh run in a process that may already have had one, by closing leftover handles and
 * then resetting each module in a fixed order.
 */
#include "platform/run.h"

#include <cstddef>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/heap.h"

namespace vornex {

namespace {
constexpr std::size_t kResetsAbove = 4;
void (*g_resets_above[kResetsAbove])() = {};
std::size_t g_reset_count = 0;
}  // namespace

bool AddRunReset(void (*reset)()) {
  if (g_reset_count < kResetsAbove) g_resets_above[g_reset_count++] = reset;
  return true;
}

void StartRun(const RunSetup& setup) {
  // Must come before UseBackend, so that the closes reach the backend that opened the handles.
  for (int handle : OsOpenHandles()) {
    int ignored = 0;
    OsClose(handle, &ignored);
  }
  UseBackend(setup.backend != nullptr ? *setup.backend : HostBackend());
  ResetConsole();
  ResetFatal(setup.fatal_handler);
  ResetFiles();
  ResetHeap();
  for (std::size_t i = 0; i < g_reset_count; ++i) g_resets_above[i]();
}

}  // namespace vornex
