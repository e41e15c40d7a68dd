/*
 * Works out which ways of going through the log's bytes can run here, and picks the widest of
 * them.
 */
#include "log/scan_path.h"

#include "log/day_scan_masks.h"

namespace vornex {

bool ScanPathAvailable(ScanPath path) {
  switch (path) {
    case ScanPath::kPortable:
      return true;
    case ScanPath::kSse2:
#if VORNEX_HAVE_SSE2
      return true;
#else
      return false;
#endif
    case ScanPath::kAvx2:
#if VORNEX_HAVE_AVX2
      // The build alone isn't enough: AVX2 and POPCNT are separate processor features, asked for
      // at run time.
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#else
      return false;
#endif
  }
  return false;
}

ScanPath FastestScanPath() {
  if (ScanPathAvailable(ScanPath::kAvx2)) return ScanPath::kAvx2;
  if (ScanPathAvailable(ScanPath::kSse2)) return ScanPath::kSse2;
  return ScanPath::kPortable;
}

}  // namespace vornex
