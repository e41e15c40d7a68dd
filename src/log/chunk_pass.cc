// Implementation details.
//
// Chunk i covers the lines that begin from the first line start at or after
// start + i x chunk_bytes to the first at or after the next chunk's place
// (the last ends where the range ends, lookahead before the end of the
// file: the reader itself reads the last lines). Each worker takes the next
// chunk in turn into a slot of a ring of twice as many as there are
// threads, reads it with the lookahead, counts its pieces and waits until
// the counts of the chunks before it are known; then it scans the chunk
// from its count, the counts it shows kept in the slot. The merge takes the
// slots in order, shows their counts, and frees each for the chunk that many
// later; it ends at the first chunk that stops, that could not be read or cut,
// or whose count does not meet the next one's (which would be a fault of the
// pass: the reader then reads on from there itself).
#include "log/chunk_pass.h"

#include <memory>
#include <vector>

#include "log/chunk_scan.h"
#include "platform/threads.h"

namespace vornex {

namespace {

constexpr std::size_t kNone = ~std::size_t{0};
// The monitor's conditions: the workers wait on one, the merge on the other.
constexpr std::size_t kWorkers = 0, kMerge = 1;

// ShowCount's sink in a worker: the counts of a chunk, in order.
void KeepCount(void* context, int32_t count) {
  static_cast<std::vector<int32_t>*>(context)->push_back(count);
}

struct Slot {
  std::unique_ptr<char[]> bytes;
  // Under the monitor: the chunk in the slot (kNone: free), counted, done.
  std::size_t chunk = kNone;
  bool counted = false;
  bool done = false;
  uint32_t first_count = 0;  // set by the merge of the counts
  // The worker's: the file offset of bytes[0], the chunk's lines in them.
  uint64_t base = 0;
  bool failed = false;
  std::size_t begin = 0, end = 0;
  uint32_t pieces = 0;
  ChunkFacts facts;
  std::vector<int32_t> shown;
};

struct Pass {
  const DayScan* scan;
  ChunkSource source;
  ChunkPassSettings settings;
  uint64_t start = 0, range_end = 0;
  std::size_t chunks = 0;
  std::vector<Slot> slots;
  Monitor monitor;
  // Under the monitor.
  std::size_t next_chunk = 0;  // the next to take
  std::size_t merged = 0;      // the chunks whose slots are free again
  std::size_t counted_to = 0;  // the chunks whose first counts are known
  std::size_t merging = 0;     // the chunk the merge waits for
  uint32_t count_at = 0;       // the first count of chunk counted_to
  bool cancelled = false;

  uint64_t Place(std::size_t i) const {
    return i >= chunks ? range_end : start + static_cast<uint64_t>(i) * settings.chunk_bytes;
  }
  // The furthest a line start after Place(i) may be looked for.
  uint64_t CutLimit(std::size_t i) const {
    const uint64_t to = Place(i) + settings.lookahead;
    return (to < source.size ? to : source.size) - kChunkTail;
  }
};

// Reads the chunk in the slot and finds its lines: false when a read fails,
// the file is shorter than it was, or no line starts near a cut.
bool ReadChunk(const Pass& pass, std::size_t i, Slot& s) {
  const uint64_t from = i == 0 ? pass.start : pass.Place(i) - 1;
  const uint64_t next = pass.Place(i + 1) + pass.settings.lookahead;
  const uint64_t to = next < pass.source.size ? next : pass.source.size;
  s.base = from;
  for (uint64_t at = from; at < to;) {
    const long got = pass.source.TryReadAt(pass.source.context, s.bytes.get() + (at - from),
                                           static_cast<std::size_t>(to - at), at);
    if (got <= 0) return false;
    at += static_cast<uint64_t>(got);
  }
  s.begin = 0;
  if (i != 0 &&
      !FindLineStart(s.bytes.get(), 1, static_cast<std::size_t>(pass.CutLimit(i) - from), s.begin)) {
    return false;
  }
  return FindLineStart(s.bytes.get(), static_cast<std::size_t>(pass.Place(i + 1) - from),
                       static_cast<std::size_t>(pass.CutLimit(i + 1) - from), s.end);
}

// The first counts of the chunks counted, in order, as far as they go.
void MergeCounts(Pass& pass) {
  const std::size_t ring = pass.slots.size();
  while (pass.counted_to < pass.chunks) {
    Slot& s = pass.slots[pass.counted_to % ring];
    if (s.chunk != pass.counted_to || !s.counted) return;
    s.first_count = pass.count_at;
    pass.count_at += s.pieces;
    ++pass.counted_to;
  }
}

void Work(void* context, std::size_t /*worker*/) {
  Pass& pass = *static_cast<Pass*>(context);
  const std::size_t ring = pass.slots.size();
  DayScan scan = *pass.scan;
  scan.finds_flag = false;
  for (;;) {
    std::size_t i = kNone;
    pass.monitor.WaitFor(
        kWorkers,
        [&] {
          return pass.cancelled || pass.next_chunk >= pass.chunks || pass.next_chunk < pass.merged + ring;
        },
        [&] {
          if (pass.cancelled || pass.next_chunk >= pass.chunks) return;
          i = pass.next_chunk++;
          Slot& s = pass.slots[i % ring];
          s.chunk = i;
          s.counted = s.done = false;
        });
    if (i == kNone) return;
    Slot& s = pass.slots[i % ring];
    s.failed = !ReadChunk(pass, i, s);
    s.pieces = s.failed ? 0 : CountPieces(scan.path, s.bytes.get(), s.begin, s.end);
    pass.monitor.Change(kWorkers, [&] {
      s.counted = true;
      const std::size_t before = pass.counted_to;
      MergeCounts(pass);
      return pass.counted_to != before;
    });
    uint32_t first = 0;
    bool go = false;
    pass.monitor.WaitFor(
        kWorkers, [&] { return pass.cancelled || pass.counted_to > i; },
        [&] {
          go = !pass.cancelled;
          first = s.first_count;
        });
    if (!go) return;
    s.shown.clear();
    if (!s.failed) {
      scan.progress = ProgressSink{KeepCount, &s.shown};
      s.facts = ScanChunk(scan, s.bytes.get(), s.begin, s.end, first);
    }
    pass.monitor.Change(kMerge, [&] {
      s.done = true;
      return pass.merging == i;
    });
  }
}

// The chunks' results in order onto place: false when the first is not
// taken.
bool Merge(Pass& pass, ChunkPlace& place) {
  const std::size_t ring = pass.slots.size();
  const ProgressSink& sink = pass.scan->progress;
  uint64_t at = pass.start;
  uint32_t count = static_cast<uint32_t>(place.line_count);
  bool moved = false;
  for (std::size_t i = 0; i < pass.chunks; ++i) {
    Slot& s = pass.slots[i % ring];
    pass.monitor.WaitFor(
        kMerge,
        [&] {
          pass.merging = i;
          return s.chunk == i && s.done;
        },
        [] {});
    const ChunkFacts& f = s.facts;
    if (s.failed || s.base + s.begin != at || s.first_count != count ||
        (!f.stopped && f.count != count + s.pieces)) {
      break;
    }
    if (sink.Show != nullptr) {
      for (int32_t shown : s.shown) sink.Show(sink.context, shown);
    }
    count = f.count;
    if (f.dated) {
      NextDatedLine(place.years, f.first_place);
      place.years.year += f.years.year;
      place.years.place = f.years.place;
    }
    place.human_caller_active = FlagAfter(f.flag, place.human_caller_active);
    at = s.base + (f.stopped ? f.stop : s.end);
    moved = true;
    if (f.stopped) {
      place.stopped = true;
      break;
    }
    pass.monitor.Change(kWorkers, [&] {
      ++pass.merged;
      return true;
    });
  }
  place.at = at;
  place.line_count = Wrap(count);
  return moved;
}

}  // namespace

bool PassChunks(const DayScan& scan, const ChunkSource& source, const ChunkPassSettings& settings,
                ChunkPlace& place) {
  place.stopped = false;
  const std::size_t threads = settings.threads;
  if (threads == 0 || source.TryReadAt == nullptr || settings.chunk_bytes == 0 ||
      settings.lookahead < 2 * kChunkTail || source.size < place.at + settings.lookahead ||
      source.size - place.at < settings.least_bytes) {
    return false;
  }
  Pass pass;
  pass.scan = &scan;
  pass.source = source;
  pass.settings = settings;
  pass.start = place.at;
  pass.range_end = source.size - settings.lookahead;
  if (pass.range_end <= pass.start) return false;
  pass.chunks = static_cast<std::size_t>((pass.range_end - pass.start + settings.chunk_bytes - 1) /
                                         settings.chunk_bytes);
  pass.count_at = static_cast<uint32_t>(place.line_count);
  pass.slots.resize(2 * threads);
  for (Slot& s : pass.slots)
    s.bytes.reset(new char[settings.chunk_bytes + settings.lookahead + 2 * kChunkTail]);
  ThreadGroup workers;
  workers.Start(threads < pass.chunks ? threads : pass.chunks, Work, &pass);
  const bool moved = Merge(pass, place);
  pass.monitor.Change(kWorkers, [&] {
    pass.cancelled = true;
    return true;
  });
  workers.Join();
  return moved;
}

}  // namespace vornex
