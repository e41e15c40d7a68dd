// Implementation details.
//
// ReadLogLine itself reads a line at a time (ReadPiece, ConsumeLineEnd). With
// a target day set each call first hands the buffer to the day scan, which
// passes over the lines of other days, and leaves to the line-at-a-time
// reading only the lines that matter. The buffer is filled again from the
// first unread byte on so that the scan always has a window of kScanWindow
// bytes beyond a line start; plain reads into a page-aligned buffer cost
// less here than mapping the log (a tenth of a run in page faults and
// unmapping).
#include "log/reader.h"

#include <cstring>

#include "log/classifier.h"
#include "log/day_scan.h"
#include "log/line_ends.h"
#include "log/line_texts.h"
#include "trace/debug_log.h"

namespace vornex {

namespace {

using line_texts::kStampLength;
// Below this the buffer is left to the line-at-a-time reading.
constexpr std::size_t kSmallestBuffer = 4 * kScanWindow;

// Where reads go in the buffer, and one past the furthest byte they fill.
constexpr std::size_t kReadsAt = kPageBytes;
std::size_t BufferEnd(const LogReader& r) { return kReadsAt + r.capacity; }

// The next bytes of the source, at the offset after those in hand.
std::size_t ReadSource(LogReader& r, char* into, std::size_t capacity) {
  const std::size_t got = r.read_at != nullptr ? r.read_at(r.source.context, into, capacity, r.offset)
                                               : r.source.Read(r.source.context, into, capacity);
  r.offset += got;
  return got;
}

// Makes sure at least one unread byte is in hand, unless the source is
// drained. Keeps nothing already consumed.
bool Fill(LogReader& r) {
  if (r.next < r.end) return true;
  if (r.drained) return false;
  r.next = r.end = kReadsAt;
  r.end += ReadSource(r, r.buffer + kReadsAt, r.capacity);
  if (r.end == kReadsAt) r.drained = true;
  return r.end > r.next;
}

// The log is at its end: nothing follows, or a code 26 follows.
bool AtEnd(LogReader& r) {
  if (r.ended) return true;
  if (!Fill(r)) return true;
  if (r.buffer[r.next] == kEndOfFile) r.ended = true;
  return r.ended;
}

// Up to 255 characters before the next line end or code 26. Most lines end
// among the bytes in hand and are lent from the buffer as they stand, valid
// until the next byte is asked for; a piece that runs on past them is put
// together in r.piece.
std::string_view ReadPiece(LogReader& r) {
  Text& line = r.piece;
  line.Clear();
  while (line.size() < Text::kMax && Fill(r)) {
    const char* from = r.buffer + r.next;
    std::size_t room = Text::kMax - line.size();
    std::size_t avail = r.end - r.next;
    std::size_t n = avail < room ? avail : room;
    std::size_t i = FindLineEnd(r.day_scan.path, from, n);
    r.next += i;
    if (i < n && line.empty()) return std::string_view(from, i);
    line.Append(std::string_view(from, i));
    if (i < n) break;  // stopped at a line end or code 26
  }
  return line.view();
}

// A CR with the LF after it, or a bare LF; true when one was there.
bool ConsumeLineEnd(LogReader& r) {
  if (!Fill(r)) return false;
  char c = r.buffer[r.next];
  if (c == kLF) {
    ++r.next;
    return true;
  }
  if (c != kCR) return false;
  ++r.next;
  if (Fill(r) && r.buffer[r.next] == kLF) ++r.next;
  return true;
}

// Brings bytes after the unread ones: reads until the buffer is full or the
// source drained, the unread bytes moved to just before where reads go (to
// the front, in the rare case that they are more than a page).
void MoreBytes(LogReader& r) {
  const std::size_t left = r.end - r.next;
  const std::size_t to = left <= kReadsAt ? kReadsAt - left : 0;
  std::memmove(r.buffer + to, r.buffer + r.next, left);
  r.next = to;
  r.end = to + left;
  while (!r.drained && r.end < BufferEnd(r)) {
    std::size_t got = ReadSource(r, r.buffer + r.end, BufferEnd(r) - r.end);
    if (got == 0) r.drained = true;
    r.end += got;
  }
}

// The lines of other days from the first unread byte on, passed over on
// threads where the log is large enough (PassChunks); the reader then reads
// on where the pass ended, from an empty buffer. True when it ended before a
// line ReadLogLine reads.
bool PassOnThreads(LogReader& r) {
  const uint64_t at = r.offset - (r.end - r.next);
  if (r.chunk_pass.threads == 0 || r.read_at == nullptr || at < r.threads_from) return false;
  ChunkPlace place{at, r.LineCount, r.HumanCallerActive, r.years};
  if (!PassChunks(r.day_scan, r.chunk_source, r.chunk_pass, place)) return false;
  r.next = r.end = kReadsAt;
  r.offset = place.at;
  r.drained = false;
  r.LineCount = place.line_count;
  r.HumanCallerActive = place.human_caller_active;
  r.years = place.years;
  // Where the lines of other days stand among those of the day, the next
  // pass would stop soon too: the reader reads as far as a pass reads ahead
  // on its own first.
  r.threads_from = place.at + 4 * r.chunk_pass.threads * r.chunk_pass.chunk_bytes;
  return place.stopped;
}

// Consumes the lines of other days up to the next line ReadLogLine must read
// itself.
void PassOverLines(LogReader& r) {
  if (r.capacity < kSmallestBuffer || !r.StampSeen) return;
  // A line of a target day, as most are after one: no pass.
  if (r.end - r.next >= 5 && IsTargetDate(r.day_scan, r.buffer + r.next)) return;
  for (;;) {
    if (PassOnThreads(r)) return;
    if (r.end - r.next < kScanWindow) {
      if (r.drained) return;
      MoreBytes(r);
      if (r.end - r.next < kScanWindow) return;
    }
    const std::size_t from = r.next;
    ScanPlace place{r.next, r.LineCount, r.HumanCallerActive, r.years};
    const ScanStop stop = PassOtherDays(r.day_scan, r.buffer, r.end, place);
    r.next = place.at;
    r.LineCount = place.line_count;
    r.HumanCallerActive = place.human_caller_active;
    r.years = place.years;
    if (stop == ScanStop::kForReader) return;
    // Near the end of the log the line-at-a-time reading takes the rest.
    if (r.drained || (r.next == from && r.end == BufferEnd(r))) return;
    MoreBytes(r);
  }
}

}  // namespace

void StartReader(LogReader& reader, LogSource source, std::size_t buffer_bytes) {
  // A reader started again keeps a buffer of the same size; its bytes are
  // not cleared, since only what is read into it is used.
  std::unique_ptr<char[]> storage = std::move(reader.storage);
  char* buffer = reader.buffer;
  if (storage == nullptr || reader.capacity != buffer_bytes) {
    storage.reset(new char[kPageBytes + kReadsAt + buffer_bytes]);
    const auto at = reinterpret_cast<std::uintptr_t>(storage.get());
    buffer = storage.get() + (kPageBytes - at % kPageBytes) % kPageBytes;
  }
  reader = LogReader{};
  reader.source = source;
  reader.capacity = buffer_bytes;
  reader.storage = std::move(storage);
  reader.buffer = buffer;
  reader.next = reader.end = kReadsAt;
  reader.day_scan.path = FastestScanPath();
}

void ReadAtPlaces(LogReader& reader, ReadAtPlace read_at, const ChunkSource& chunks,
                  const ChunkPassSettings& pass) {
  reader.read_at = read_at;
  reader.chunk_source = chunks;
  reader.chunk_pass = pass;
}

void SetTargetDay(LogReader& reader, std::string_view target_date, ProgressSink progress) {
  SetTargetDays(reader, &target_date, 1, progress);
}

bool SetTargetDays(LogReader& reader, const std::string_view* dates, std::size_t count,
                   ProgressSink progress) {
  if (count > kMaxTargetDays) return false;
  DayScan scan;
  scan.path = reader.day_scan.path;
  scan.progress = progress;
  for (std::size_t i = 0; i < count; ++i) AddTargetDay(scan, dates[i]);
  reader.day_scan = scan;
  reader.day_set = true;
  return true;
}

void SetPeriodDays(LogReader& reader, const int32_t* places, std::size_t count) {
  reader.period_places.fill(false);
  for (std::size_t i = 0; i < count; ++i) {
    if (places[i] >= 0 && places[i] < kPlacesInYear)
      reader.period_places[static_cast<std::size_t>(places[i])] = true;
  }
  reader.period_set = true;
}

bool HasMailerStamp(std::string_view line) {
  static constexpr char kStamp[] = "99/99 99:99:99";
  if (line.size() < sizeof kStamp - 1) return false;
  for (std::size_t i = 0; i < sizeof kStamp - 1; ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (kStamp[i] == '9' ? !digit : line[i] != kStamp[i]) return false;
  }
  return true;
}

namespace {

// The stamp's two-character field at 1-based pos: two digits as most are,
// else as ReadByteField reads any text.
uint8_t StampField(std::string_view line, std::size_t pos) {
  const char a = line[pos - 1], b = line[pos];
  if (a >= '0' && a <= '9' && b >= '0' && b <= '9') return static_cast<uint8_t>((a - '0') * 10 + (b - '0'));
  return ReadByteField(line, pos, 2);
}

// The count after a call, where it is shown: the one place the reader shows
// progress besides the day scan's counts of the lines it passes over.
void ShowLineCount(LogReader& r) {
  const ProgressSink& sink = r.day_scan.progress;
  if (sink.Show != nullptr && ShowsLineCount(r.LineCount)) sink.Show(sink.context, r.LineCount);
}

}  // namespace

void ReadLogLine(LogReader& r, EventKind& kind) {
  if (r.count_due) ShowLineCount(r);
  r.count_due = false;
  if (r.day_set && !r.ended) PassOverLines(r);
  // The texts are set in place, from the piece while it is lent: a Text made
  // and copied costs more than the rest of a short line's reading.
  r.CurrentLine.Clear();
  bool message = false;
  int32_t place = -1;
  while (!message && !AtEnd(r)) {
    const std::string_view line = ReadPiece(r);
    if (!r.StampSeen) r.StampSeen = HasMailerStamp(line);
    message = line.size() > kStampLength;
    r.CurrentLine.Clear();
    if (!message) {
      r.CurrentLine.Append(line);  // the short piece the log may end with
    } else {
      r.StampHour = StampField(line, 7);
      r.StampMinute = StampField(line, 10);
      r.LineDate.Clear();
      r.LineDate.Append(line.substr(0, line_texts::kDateLength));
      place = DatedPlace(line);
      r.CurrentLine.Append(line.substr(kStampLength));
    }
    if (AtEnd(r)) {
      WriteDebugLine(ZeroPadLong(r.LineCount, 6) + " ! End of file detected, code: " + WordToText(0));
      continue;
    }
    ConsumeLineEnd(r);
    r.LineCount = AddWrap(r.LineCount, 1);
  }
  if (!message) {
    r.OfTargetDay = false;
    kind = EndOfLog;
    // Nothing follows the end: its count goes out now, once.
    if (!r.end_shown) ShowLineCount(r);
    r.end_shown = true;
    return;
  }
  r.count_due = true;
  r.OfTargetDay = r.period_set ? place >= 0 && r.period_places[static_cast<std::size_t>(place)]
                               : r.day_set && IsTargetDate(r.day_scan, r.LineDate.data());
  r.LineDated = place >= 0;
  r.LineYear = r.LineDated ? NextDatedLine(r.years, place) : r.years.year;
  kind = ClassifyMessage(r.CurrentLine, r.HumanCallerActive);
}

}  // namespace vornex
