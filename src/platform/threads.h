// The host's threads, for the pass over the lines of other days: a group of
// threads that run one task each, and a lock with two conditions to hand work
// and results between them. How many threads a run may use is the host's to
// say (its cores, or VORNEX_THREADS).
#ifndef VORNEX_PLATFORM_THREADS_H_
#define VORNEX_PLATFORM_THREADS_H_

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace vornex {

// Threads that each run task(context, index), index 0 to count - 1; Join
// waits for all of them (the destructor too).
class ThreadGroup {
 public:
  ThreadGroup() = default;
  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;
  ~ThreadGroup() { Join(); }
  void Start(std::size_t count, void (*task)(void* context, std::size_t index), void* context);
  void Join();

 private:
  std::vector<std::thread> threads_;
};

// State shared between threads, changed only under the lock, with two
// conditions waited on apart (the workers', the merge's), so that a change
// wakes only the side it is for: Change runs the change, a function that
// tells whether it can be what a waiter waits for, and then wakes the waiters
// of condition `wake`; WaitFor waits on condition `on` until
// ready() holds, then runs then() under the same lock.
class Monitor {
 public:
  static constexpr std::size_t kConditions = 2;
  template <class F>
  void Change(std::size_t wake, F change) {
    bool waited_for = false;
    {
      std::lock_guard<std::mutex> hold(lock_);
      waited_for = change();
    }
    if (waited_for) changed_[wake].notify_all();
  }
  template <class Ready, class Then>
  void WaitFor(std::size_t on, Ready ready, Then then) {
    std::unique_lock<std::mutex> hold(lock_);
    changed_[on].wait(hold, ready);
    then();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_[kConditions];
};

// The threads a pass may use: VORNEX_THREADS when it is set to 1 to 64
// (forced: for tests and benchmarks), else the host's cores, at most
// kMostScanThreads. *forced tells which.
constexpr std::size_t kMostScanThreads = 8;
std::size_t ScanThreads(bool* forced);

}  // namespace vornex

#endif  // VORNEX_PLATFORM_THREADS_H_
