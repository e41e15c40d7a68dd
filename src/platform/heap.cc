/*
 * Hands out zeroed blocks by moving one offset up through an arena reserved on first use, and
 * takes them back by moving the offset down, so the free figures follow from it alone.
 */
#include "platform/heap.h"

#include <cstring>
#include <new>

#include "platform/fatal.h"
#include "platform/os.h"
#include "platform/os_host.h"

namespace vornex {

namespace {
constexpr std::size_t kGranule = 8;
unsigned char* g_arena = nullptr;
std::size_t g_used = 0;

void OutOfMemory() { Fatal(kHeapExhausted, "allocating memory"); }
}  // namespace

void HeapStart() {
  if (g_arena != nullptr) return;
  std::set_new_handler(OutOfMemory);
  g_arena = static_cast<unsigned char*>(host::OsReserveMemory(g_HeapArenaSize));
  if (g_arena == nullptr) Fatal(kHeapExhausted, "reserving the heap");
}

void* HeapAllocate(std::size_t bytes) {
  HeapStart();
  // Rounds up to whole granules: 13 bytes give (13 + 7) / 8 * 8 = 16.
  std::size_t size = (bytes + kGranule - 1) / kGranule * kGranule;
  if (size > g_HeapArenaSize - g_used || !Os().heap.heap_grant(size))
    Fatal(kHeapExhausted, "allocating heap memory");
  void* block = g_arena + g_used;
  g_used += size;
  // Needed because space given back by HeapRelease or ResetHeap still holds its old bytes.
  std::memset(block, 0, size);
  return block;
}

int32_t HeapFreeBytes() { return static_cast<int32_t>(g_HeapArenaSize - g_used); }

int32_t HeapLargestBlock() { return HeapFreeBytes(); }

std::size_t HeapMark() { return g_used; }

void HeapRelease(std::size_t mark) {
  if (mark < g_used) g_used = mark;
}

void ResetHeap() { g_used = 0; }

}  // namespace vornex
