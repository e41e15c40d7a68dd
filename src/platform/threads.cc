/*
 * Starts and joins a group of threads, and settles from the environment or the cores how many to
 * use.
 */
#include "platform/threads.h"

#include <cstdlib>
#include <string>

namespace vornex {

void ThreadGroup::Start(std::size_t count, void (*task)(void*, std::size_t), void* context) {
  threads_.reserve(threads_.size() + count);
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back(task, context, i);
}

void ThreadGroup::Join() {
  for (std::thread& t : threads_) t.join();
  // Emptied so that a later Join, the destructor's included, joins no thread twice.
  threads_.clear();
}

std::size_t ScanThreads(bool* forced) {
  *forced = false;
  if (const char* set = std::getenv("VORNEX_THREADS"); set != nullptr && *set != '\0') {
    char* rest = nullptr;
    const long n = std::strtol(set, &rest, 10);
    // "8x", "0" and "65" fall through to the core count.
    if (*rest == '\0' && n >= 1 && n <= 64) {
      *forced = true;
      return static_cast<std::size_t>(n);
    }
  }
  const unsigned cores = std::thread::hardware_concurrency();
  // Zero means the count is unknown.
  if (cores == 0) return 1;
  return cores < kMostScanThreads ? cores : kMostScanThreads;
}

}  // namespace vornex
