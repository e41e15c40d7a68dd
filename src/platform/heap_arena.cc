// The heap arena of one program. Static storage: the protected-mode arena is
// reserved up front but its pages are touched only as records are made.
#include "platform/heap.h"

#ifndef VORNEX_HEAP_BYTES
#error "VORNEX_HEAP_BYTES must give the size of the heap arena"
#endif

namespace vornex {

alignas(16) unsigned char g_HeapArena[VORNEX_HEAP_BYTES];
const std::size_t g_HeapArenaSize = VORNEX_HEAP_BYTES;

}  // namespace vornex
