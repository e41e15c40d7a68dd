#include "platform/heap.h"

#include <cstring>

#include "platform/fatal.h"
#include "platform/os.h"

namespace vornex {

namespace {
constexpr std::size_t kGranule = 8;
std::size_t g_used = 0;
}  // namespace

void* HeapAllocate(std::size_t bytes) {
  std::size_t size = (bytes + kGranule - 1) / kGranule * kGranule;
  if (size > g_HeapArenaSize - g_used || !OsHeapGrant(size)) Fatal(kHeapExhausted, "allocating heap memory");
  void* block = g_HeapArena + g_used;
  g_used += size;
  std::memset(block, 0, size);
  return block;
}

int32_t HeapFreeBytes() { return static_cast<int32_t>(g_HeapArenaSize - g_used); }

int32_t HeapLargestBlock() { return HeapFreeBytes(); }

void HeapReset() { g_used = 0; }

}  // namespace vornex
