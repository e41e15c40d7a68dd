// How the reader goes through the log's bytes: eight in a 64-bit word on any
// processor, or 16 or 32 at a time with the SSE2 or AVX2 instructions of
// x86-64. Every way sees the same.
#ifndef VORNEX_LOG_SCAN_PATH_H_
#define VORNEX_LOG_SCAN_PATH_H_

#include <cstdint>

namespace vornex {

enum class ScanPath : uint8_t { kPortable, kSse2, kAvx2 };

// Whether this build on this processor can go the given way.
bool ScanPathAvailable(ScanPath path);
ScanPath FastestScanPath();

}  // namespace vornex

#endif  // VORNEX_LOG_SCAN_PATH_H_
