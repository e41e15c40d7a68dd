// One chunk of the log, of the pass over other days on several threads: the
// lines between two line starts, looked at without knowing what came before
// them. A chunk is cut at line starts, so that how its lines fall into pieces
// of 255 characters is its own; the count it starts from is known before its
// scan (the pieces of the chunks before, counted first), while the year and
// the terminal-call flag are found relative to its start and put together in
// the order of the log by the merge (chunk_pass.h).
#ifndef VORNEX_LOG_CHUNK_SCAN_H_
#define VORNEX_LOG_CHUNK_SCAN_H_

#include <cstddef>
#include <cstdint>

#include "log/day_scan.h"
#include "log/flag_search.h"
#include "log/line_year.h"

namespace vornex {

// The bytes a chunk's scan reads beyond its end (its last line's pieces and
// the day scan's window).
constexpr std::size_t kChunkTail = 640;

// The first line start in p[from, limit] (from >= 1): a byte after a LF, or
// after a CR that no LF follows. False when there is none.
bool FindLineStart(const char* p, std::size_t from, std::size_t limit, std::size_t& start);

// The pieces (lines, and the pieces of 255 characters of a longer one) of
// p[begin, end), both line starts; the bytes are read to end + kChunkTail.
uint32_t CountPieces(ScanPath path, const char* p, std::size_t begin, std::size_t end);

// A chunk's lines as the reader passes over them.
struct ChunkFacts {
  uint32_t count = 0;    // the line count after them
  bool stopped = false;  // at `stop`, a piece the reader reads itself
  std::size_t stop = 0;
  // The chunk's dated pieces: the place of the first, and the years after
  // the last counted from the first's (years.year is 0 when none turns).
  bool dated = false;
  int32_t first_place = 0;
  LineYears years;
  // What they leave the terminal-call flag, found by one search backwards.
  FlagFound flag = FlagFound::kAsBefore;
};

// The lines of p[begin, end) (line starts, the bytes read to end +
// kChunkTail) from the count `count` on: counted, their counts shown to
// scan.progress as the reader would show them, up to the first piece the
// reader must read itself (of a target day, or one that a code 26 ends).
// The scan is best given with finds_flag false: the chunk's flag is found
// here, over all its lines, and the day scan's own search would be spent.
ChunkFacts ScanChunk(const DayScan& scan, const char* p, std::size_t begin, std::size_t end, uint32_t count);

}  // namespace vornex

#endif  // VORNEX_LOG_CHUNK_SCAN_H_
