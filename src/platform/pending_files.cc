// Implementation details: fixed places, each written before it is marked
// used, so that a handler that comes at any moment reads a whole name or none.
#include "platform/pending_files.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>

#include "platform/os.h"

namespace vornex {

namespace {

constexpr std::size_t kPendingSlots = 3;
struct PendingSlot {
  volatile std::sig_atomic_t used = 0;
  char name[64] = {};
};
std::array<PendingSlot, kPendingSlots> g_pending;
volatile std::sig_atomic_t g_pending_folder = -1;

}  // namespace

void SetPendingFolder(int folder) { g_pending_folder = folder; }

void NotePending(const std::string& name) {
  for (PendingSlot& slot : g_pending) {
    if (slot.used != 0) continue;
    std::size_t n = std::min(name.size(), sizeof slot.name - 1);
    std::memcpy(slot.name, name.data(), n);
    slot.name[n] = '\0';
    slot.used = 1;
    return;
  }
}

void ForgetPending(const std::string& name) {
  for (PendingSlot& slot : g_pending) {
    if (slot.used != 0 && name == slot.name) slot.used = 0;
  }
}

void ForgetAllPending() {
  for (PendingSlot& slot : g_pending) slot.used = 0;
}

void RemovePendingFiles() {
  const int folder = g_pending_folder;
  for (PendingSlot& slot : g_pending) {
    if (slot.used == 0) continue;
    if (folder >= 0) Os().folders.remove_at(folder, slot.name);
    slot.used = 0;
  }
}

}  // namespace vornex
