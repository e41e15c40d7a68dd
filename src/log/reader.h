// The mailer's log as a stream of classified lines.
//
// A line is "dd/mm hh:mm:ss message": the first five characters are its date
// text, the hour and minute stand at 7-8 and 10-11, the message begins at 16.
// Lines end with CR, CR LF or a bare LF; a code 26 ends the log. A line of
// more than 255 characters is read in pieces of 255, each piece a line of its
// own; lines of 15 characters or fewer carry no message and are skipped.
#ifndef VORNEX_LOG_READER_H_
#define VORNEX_LOG_READER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "fields/fields.h"
#include "log/chunk_pass.h"
#include "log/classifier.h"
#include "log/day_scan.h"
#include "log/line_year.h"
#include "log/progress.h"

namespace vornex {

// Where the log's bytes come from: the open log file, or memory in tests.
// Read copies the next bytes into the reader's buffer (0 at the end).
struct LogSource {
  std::size_t (*Read)(void* context, char* into, std::size_t capacity) = nullptr;
  void* context = nullptr;
};

// A log that can be read at any place (a plain file): read_at as Read, at
// an offset, and the source of the pass on threads (ReadAtPlaces).
using ReadAtPlace = std::size_t (*)(void* context, char* into, std::size_t capacity, uint64_t offset);

// The bytes a read asks for, at a page boundary: the page cache copies to an
// aligned place three times as fast as to one a few bytes off.
constexpr std::size_t kReadBytes = std::size_t{1} << 20;
constexpr std::size_t kPageBytes = 4096;

struct LogReader {
  // What the last call left for the session builder.
  Text CurrentLine;  // the message of the line (its characters from the 16th)
  Text LineDate;
  uint8_t StampHour = 0;
  uint8_t StampMinute = 0;
  int32_t LineCount = 0;  // lines and line pieces consumed so far
  bool HumanCallerActive = false;
  // Whether the line is dated, and its year (counted from the log's first
  // dated line); of an undated line, the year of the last dated one.
  bool LineDated = false;
  int32_t LineYear = 0;
  // The line is of a target day (SetTargetDay, or SetPeriodDays where it is
  // set): the one place that says so.
  bool OfTargetDay = false;
  LineYears years;  // of the lines consumed so far, the passed over ones too
  // Some line (or piece) so far has the mailer's stamp, dd/mm hh:mm:ss.
  bool StampSeen = false;
  Text piece;  // the line (or piece) as read, stamp and all

  // The bytes in hand, in a buffer that begins at a page boundary. Reads go
  // to the page boundary kPageBytes into it; the few unread bytes of the read
  // before are moved to just before that, so that a line begun in them goes
  // on without a gap.
  LogSource source;
  std::unique_ptr<char[]> storage;  // the buffer, and room to align it
  char* buffer = nullptr;
  std::size_t capacity = 0;  // the bytes a read asks for
  std::size_t next = 0;      // first unread byte
  std::size_t end = 0;       // one past the last byte in hand
  // The count after the last call is to be shown (at the start of the next,
  // so after the caller has done with the line); the end's count was shown.
  bool count_due = false;
  bool end_shown = false;
  bool drained = false;  // the source has nothing more
  bool ended = false;    // a code 26 was met: nothing after it is read
  uint64_t offset = 0;   // in the log, of the byte after those in hand

  // The pass over other days on threads (chunk_pass.h), where the source
  // can be read at any place; none is tried before the offset `threads_from`.
  ReadAtPlace read_at = nullptr;
  ChunkSource chunk_source;
  ChunkPassSettings chunk_pass;
  uint64_t threads_from = 0;

  // The day whose lines go on to the session builder (SetTargetDay), and how
  // the lines of other days are passed over.
  bool day_set = false;
  DayScan day_scan;  // its path is the fastest this processor has
  // The days of a period by their places in the year (SetPeriodDays).
  bool period_set = false;
  std::array<bool, kPlacesInYear> period_places{};
};

// What the session builder reads of a line: the reader's last one as a plain
// record, its message lent from the reader until the next call.
struct LineRecord {
  std::string_view message;
  uint8_t hour = 0;  // of the stamp
  uint8_t minute = 0;
  int32_t count = 0;  // LineCount after the line
  bool dated = false;
  int32_t year = 0;
};

inline LineRecord LineOf(const LogReader& r) {
  return LineRecord{r.CurrentLine.view(), r.StampHour, r.StampMinute, r.LineCount, r.LineDated, r.LineYear};
}

void StartReader(LogReader& reader, LogSource source, std::size_t buffer_bytes = kReadBytes);

// The started reader's log can be read at any place: the reader reads it
// with read_at from then on, and passes over the lines of other days on
// threads as `pass` says, where the log is large enough. Before any read.
void ReadAtPlaces(LogReader& reader, ReadAtPlace read_at, const ChunkSource& chunks,
                  const ChunkPassSettings& pass);

// Tells the reader the day whose lines the caller hands on to the session
// builder, and where it shows the line count. From then on ReadLogLine passes
// over the lines the caller has no use for (see there).
void SetTargetDay(LogReader& reader, std::string_view target_date, ProgressSink progress);

// The same for several days; a date text of other than 5 characters is no
// line's. False, and nothing set, for more than kMaxTargetDays. May be called
// after lines have been read.
bool SetTargetDays(LogReader& reader, const std::string_view* dates, std::size_t count,
                   ProgressSink progress);

// The days whose lines are of a target day, any number of them, by their
// places in the year (log/line_year.h); from then on they decide
// OfTargetDay. What is passed over is still what SetTargetDays set.
void SetPeriodDays(LogReader& reader, const int32_t* places, std::size_t count);

// Consumes lines until one with a message, classifies it and sets kind;
// EndOfLog (for good) when the log ends first.
//
// With a target day set, one call may first pass over lines that are not of
// a target day, as far as nothing but the count, the terminal-call flag and
// the years change for them: they still count, still drive the flag and the
// years of the dated lines, and wherever LineCount stands on a count that is
// shown (ShowsLineCount) after a line with a message, the progress sink is
// given that count, as it is when a call leaves the count on one (at the
// start of the next call, so after the caller's work on the line; at the
// end of the log at once). Every line of a target day is still returned,
// classified as always; so is the end of the log, and now and then a line of
// another day. Until a line with the mailer's stamp has come, every line is
// read one at a time.
void ReadLogLine(LogReader& reader, EventKind& kind);

// The line begins with the mailer's stamp: digits at 1-2, 4-5, 7-8, 10-11
// and 13-14 with "/", " ", ":", ":" between.
bool HasMailerStamp(std::string_view line);

// What a program says on standard error, after its name and the log's, of a
// log in which no line has the mailer's stamp (a web server's log, a binary,
// a compressed log).
constexpr std::string_view kNoMailerLog = "holds no line of a mailer's log";

}  // namespace vornex

#endif  // VORNEX_LOG_READER_H_
