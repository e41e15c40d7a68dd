// The pass over the lines of other days on several threads: the log, a plain
// file read at any place, is cut into chunks read and scanned in parallel
// (chunk_scan.h); a merge on the calling thread takes their results in the
// order of the log, carries the count, the year of the last dated line and
// the terminal-call flag from each chunk to the next, and shows the counts
// as one thread would show them, up to the first line the reader must read
// itself. A log too small to gain stays on the reader's one thread.
#ifndef VORNEX_LOG_CHUNK_PASS_H_
#define VORNEX_LOG_CHUNK_PASS_H_

#include <cstddef>
#include <cstdint>

#include "log/day_scan.h"
#include "log/line_year.h"

namespace vornex {

struct ChunkPassSettings {
  std::size_t threads = 0;  // 0: no pass on threads
  std::size_t chunk_bytes = std::size_t{1} << 20;
  // Read beyond a chunk, where its last line ends and the next begins; a
  // line longer than this (less kChunkTail) ends the pass at its chunk.
  std::size_t lookahead = std::size_t{8} << 10;
  // The least of the log left for a pass to start.
  uint64_t least_bytes = uint64_t{32} << 20;
};

// The log as a plain file of `size` bytes: TryReadAt reads at a place from
// any thread, -1 when it fails (the reader then meets the failure itself).
struct ChunkSource {
  uint64_t size = 0;
  long (*TryReadAt)(void* context, char* into, std::size_t capacity, uint64_t offset) = nullptr;
  void* context = nullptr;
};

// Where the reading stands: at a line (or piece) start of the file, carried
// into a pass and out of it; `stopped` when the pass ends before a line the
// reader reads itself.
struct ChunkPlace {
  uint64_t at = 0;
  int32_t line_count = 0;
  bool human_caller_active = false;
  LineYears years;
  bool stopped = false;
};

// Passes over the lines of other days from place.at on, as PassOtherDays
// would, with scan.progress shown on this thread; false when nothing was
// passed over (the log too small, or the first chunk not read).
bool PassChunks(const DayScan& scan, const ChunkSource& source, const ChunkPassSettings& settings,
                ChunkPlace& place);

}  // namespace vornex

#endif  // VORNEX_LOG_CHUNK_PASS_H_
