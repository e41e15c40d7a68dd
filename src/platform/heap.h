// The heap of the DOS builds: one arena whose size is the only difference
// between the real-mode program (255,984 bytes) and the protected-mode one
// (16 MiB). Records are carved from it in 8-byte granules, one after the
// other, and given back only all at once from a mark on, so the free total and
// the largest free block are always the same figure.
#ifndef VORNEX_PLATFORM_HEAP_H_
#define VORNEX_PLATFORM_HEAP_H_

#include <cstddef>
#include <cstdint>

namespace vornex {

// At start: reserves the arena, and makes any other allocation that the host
// refuses the fatal stop 203 too. The fatal stop 203 when the arena cannot be
// had. Called again, it does nothing.
void HeapStart();
// Memory for one record, zeroed; the fatal stop 203 when it does not fit.
void* HeapAllocate(std::size_t bytes);
int32_t HeapFreeBytes();
int32_t HeapLargestBlock();
// The arena's use as it stands, and a return to it: every record made since
// is given back (they are no longer used).
std::size_t HeapMark();
void HeapRelease(std::size_t mark);
// For tests: everything is free again.
void ResetHeap();

// Defined once per program (heap_arena.cc, built with its VORNEX_HEAP_BYTES).
extern const std::size_t g_HeapArenaSize;

}  // namespace vornex

#endif  // VORNEX_PLATFORM_HEAP_H_
