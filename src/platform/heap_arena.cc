// The size of one program's heap arena. The arena itself is reserved when the
// program starts (HeapStart): the protected-mode one is 16 MiB of address
// space whose pages are given only as records are made.
#include "platform/heap.h"

#ifndef VORNEX_HEAP_BYTES
#error "VORNEX_HEAP_BYTES must give the size of the heap arena"
#endif

namespace vornex {

const std::size_t g_HeapArenaSize = VORNEX_HEAP_BYTES;

}  // namespace vornex
