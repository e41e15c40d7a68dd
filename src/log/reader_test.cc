/*
 * Checks how a LogReader cuts a byte stream into log lines, counts them, takes date, time and
 * message from each, and classifies the message. The tests build a log in memory, hand it to
 * StartReader through ServeMemory and then call ReadLogLine until it gives EndOfLog. ReadAll
 * gathers the returned lines into a Trace under a chosen Feed, so one log can be read with
 * different chunk and buffer sizes. OneReader steps through a log call by call, for tests that
 * look at the reader's fields in between. The debug log tests start that log first and then
 * compare the entries a reading leaves there.
 */
#include "log/reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "log/log_test_support.h"
#include "trace/debug_log.h"

namespace vornex {
namespace {

// One way of serving a log. The lines read must not depend on it, so a test that uses several
// feeds expects the same result from each.
struct Feed {
  const char* name;
  bool chunked;
  // Goes to StartReader as the buffer size. With 1 byte, even the CR and LF of a single line end
  // cannot be in the buffer together.
  std::size_t buffer_bytes;
};
// Other tests pick entries by position, 0 for the plain case and 3 for chunks with the 16-byte
// buffer, so inserting or reordering feeds changes what those tests cover.
const Feed kFeeds[] = {
    {"whole, default buffer", false, std::size_t{1} << 20},
    {"chunks of 1-7, default buffer", true, std::size_t{1} << 20},
    {"whole, 16-byte buffer", false, 16},
    {"chunks of 1-7, 16-byte buffer", true, 16},
    {"whole, 3-byte buffer", false, 3},
    {"whole, 1-byte buffer", false, 1},
};

// What one ReadLogLine call gave, copied out of the reader so that it outlasts the next call.
struct Seen {
  EventKind kind;
  int32_t count;  // LineCount right after the call
  std::string message;
};

// Needed by EXPECT_EQ, which compares whole vectors of Seen element by element.
bool operator==(const Seen& a, const Seen& b) {
  return a.kind == b.kind && a.count == b.count && a.message == b.message;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Seen;
// without it a failed comparison would show raw bytes.
void PrintTo(const Seen& s, std::ostream* os) {
  *os << "{kind " << static_cast<int>(s.kind) << ", count " << s.count << ", \"" << s.message << "\"}";
}

struct Trace {
  std::vector<Seen> lines;  // every call up to the first EndOfLog, which is not in it
  // Can be higher than the count of the last returned line, because skipped lines count too: after
  // "five\n\r\n" the line has count 6 and the log ends at 7.
  int32_t final_count = 0;
};

// Reads the whole log as the driver does, then checks that the end stays.
Trace ReadAll(const std::string& bytes, const Feed& feed) {
  // The source keeps a pointer to this log, so it is declared before the reader and outlives it.
  MemoryLog log{bytes, feed.chunked};
  LogReader reader;
  StartReader(reader, LogSource{ServeMemory, &log}, feed.buffer_bytes);
  Trace trace;
  EventKind kind = OtherLine;
  // The bound turns a reader that never reports the end into a failure of the check below instead
  // of a hang. A log with 10000 or more returned lines would fail there as well.
  for (int guard = 0; guard < 10000; ++guard) {
    ReadLogLine(reader, kind);
    if (kind == EndOfLog) break;
    // The message is copied into a string because CurrentLine is replaced by later calls.
    trace.lines.push_back({kind, reader.LineCount, std::string(reader.CurrentLine.view())});
  }
  EXPECT_EQ(kind, EndOfLog);
  trace.final_count = reader.LineCount;
  for (int again = 0; again < 3; ++again) {
    // Reset before each call, so that EndOfLog must be set by this call and cannot be left over
    // from the one before.
    kind = OtherLine;
    ReadLogLine(reader, kind);
    EXPECT_EQ(kind, EndOfLog) << "call " << again << " after the end";
    EXPECT_EQ(reader.LineCount, trace.final_count);
  }
  return trace;
}

// One reader over a log served whole.
struct OneReader {
  // Declared before the reader, so it is built first and destroyed last. The source holds the
  // address of this member, so a OneReader must not be copied or moved once built.
  MemoryLog log;
  LogReader reader;
  explicit OneReader(std::string bytes) : log{std::move(bytes)} {
    StartReader(reader, LogSource{ServeMemory, &log});
  }
  EventKind Next() {
    // Starts as EndOfLog so that a call which left kind untouched would stop the loops that run
    // until the end, not keep them going.
    EventKind kind = EndOfLog;
    ReadLogLine(reader, kind);
    return kind;
  }
};

// The prefix is exactly 15 characters, so the message starts at the 16th, where the reader takes
// it from. The message is a C string and would be cut at a NUL.
std::string Line(const char* message) { return std::string("10/03 10:15:00 ") + message + "\r\n"; }

// As long as a piece can be: 15 characters of prefix and 240 of message. Whatever a test appends
// before the line end falls into the next piece.
const std::string kFull = "10/03 10:15:00 " + std::string(240, 'x');               // 255 characters
// Has a date and time of its own, so as the second piece of a long line it is taken apart like a
// separate line: 15 + 13 + 17 characters.
const std::string kPiece = "11/03 12:34:56 Human caller." + std::string(17, 'y');  // 45 characters

// Pieces count as lines: a line of 300 characters gives counts 1 and 2. In the case of 256
// characters the lone "z" is counted as 2 but skipped as too short, so the next line has 3. A full
// piece with nothing after it, or with code 26 after it, is returned with count 0, since neither a
// line end nor more text follows.
TEST(ReadLogLineTest, ConsumesCountsAndSplitsLines) {
  // clang-format off
  const struct Case {
    const char* name;
    // Texts with NUL bytes need an explicit length, such as 19 for 15 characters of prefix and 4
    // of message. The "c" after \xFF is a separate literal because a hex escape would take it in
    // as another digit.
    std::string log;
    // Only lines of 16 characters or more appear here; shorter ones show up just as gaps in the
    // counts.
    std::vector<Seen> lines;
    int32_t final_count;
  } cases[] = {
      {"empty log", "", {}, 0},
      {"short lines only",
       "abc\r\n\r\n10/03 10:15:00\r\n123456789012345\r\n",
       {},
       4},
      {"15 characters are skipped, 16 carry a message",
       "10/03 10:15:00 \r\n10/03 10:15:00 X\r\n",
       {{OtherLine, 2, "X"}},
       2},
      {"empty lines before a line", "\r\n\r\n" + Line("x"), {{OtherLine, 3, "x"}}, 3},
      {"300 characters are a piece of 255 and one of 45",
       kFull + kPiece + "\r\n10/03 10:16:00 Returned to T-Mail\r\n",
       {{OtherLine, 1, std::string(240, 'x')},
        {HumanCall, 2, "Human caller." + std::string(17, 'y')},
        {HumanCallEnd, 3, "Returned to T-Mail"}},
       3},
      {"exactly 255 characters and CR LF are one line",
       kFull + "\r\n" + Line("next"),
       {{OtherLine, 1, std::string(240, 'x')}, {OtherLine, 2, "next"}},
       2},
      {"a long line whose CR is the last byte of a 16-byte buffer",
       kFull + "11/03 10:15:00 y\r\n" + Line("next"),
       {{OtherLine, 1, std::string(240, 'x')}, {OtherLine, 2, "y"}, {OtherLine, 3, "next"}},
       3},
      {"256 characters leave a one-character piece",
       kFull + "z\r\n" + Line("next"),
       {{OtherLine, 1, std::string(240, 'x')}, {OtherLine, 3, "next"}},
       3},
      {"a last line without line end is not counted",
       Line("first") + "10/03 10:16:00 last",
       {{OtherLine, 1, "first"}, {OtherLine, 1, "last"}},
       1},
      {"255 characters and no line end", kFull, {{OtherLine, 0, std::string(240, 'x')}}, 0},
      {"a short last line without line end", Line("first") + "abc", {{OtherLine, 1, "first"}}, 1},
      {"code 26 after a line end ends the log",
       Line("first") + "\x1A" + Line("never"),
       {{OtherLine, 1, "first"}},
       1},
      {"code 26 inside a line ends the line and the log",
       "10/03 10:15:00 fir\x1Ast\r\n" + Line("never"),
       {{OtherLine, 0, "fir"}},
       0},
      {"code 26 right after a piece of 255",
       kFull + "\x1A" + Line("never"),
       {{OtherLine, 0, std::string(240, 'x')}},
       0},
      {"code 26 first", "\x1A" + Line("never"), {}, 0},
      {"LF, CR and CR LF end lines; CR CR LF is a line and an empty line",
       "10/03 10:15:00 one\n10/03 10:16:00 two\r10/03 10:17:00 three\r\n10/03 10:18:00 four\r\r\n"
       "10/03 10:19:00 five\n\r\n",
       {{OtherLine, 1, "one"},
        {OtherLine, 2, "two"},
        {OtherLine, 3, "three"},
        {OtherLine, 4, "four"},
        {OtherLine, 6, "five"}},
       7},
      {"LF CR is two line ends",
       "10/03 10:15:00 one\n\r" + Line("two"),
       {{OtherLine, 1, "one"}, {OtherLine, 3, "two"}},
       3},
      {"a log ending in a bare CR", "10/03 10:15:00 one\r", {{OtherLine, 1, "one"}}, 1},
      {"NUL and 0xFF are data",
       std::string("10/03 10:15:00 a\0b\xFF", 19) + "c\r\n" + std::string("\0\0\0\0\0 10:15:00 \0\r\n", 18),
       {{OtherLine, 1, std::string("a\0b\xFF", 4) + "c"}, {OtherLine, 2, std::string(1, '\0')}},
       2},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The small buffers put refills at awkward places. In the case with the CR at the buffer's
    // end, 255 + 16 characters come before it, so it is byte 272, which is 17 times 16, and its LF
    // arrives only with the next fill.
    for (const Feed& feed : kFeeds) {
      SCOPED_TRACE(std::string(c.name) + " (" + feed.name + ")");
      Trace trace = ReadAll(c.log, feed);
      EXPECT_EQ(trace.lines, c.lines);
      EXPECT_EQ(trace.final_count, c.final_count);
    }
  }
}

// Positions decide, not separators: characters 1 to 5 are the date, 7 and 8 the hour, 10 and 11
// the minute, and the message starts at 16. A text that is no number gives 0 and the line is still
// returned.
TEST(ReadLogLineTest, TakesDateAndStampFromFixedPositions) {
  // clang-format off
  const struct {
    std::string line;
    const char* date;
    // One byte without range check, so "-1" wraps to 255; "$F" is read as hexadecimal and gives
    // minute 15.
    uint8_t hour;
    uint8_t minute;
    const char* message;
  } cases[] = {
      {"10/03 09:54:52 msg", "10/03", 9, 54, "msg"},
      {"31/12 23:59:59 m", "31/12", 23, 59, "m"},
      {"5/12  09:54:52 msg", "5/12 ", 9, 54, "msg"},
      {"10/03 ab:cd:ef msg", "10/03", 0, 0, "msg"},  // not numbers
      {"10/03  9: 7:00 msg", "10/03", 9, 7, "msg"},  // leading blanks are skipped
      {"10/03 9 :7 :00 msg", "10/03", 0, 0, "msg"},  // trailing blanks are not
      {"10/03 -1:$F:00 msg", "10/03", 255, 15, "msg"},
      {"10/03 99:99:99 msg", "10/03", 99, 99, "msg"},  // no range check
      {"xxxxxxxxxxxxxxxhello", "xxxxx", 0, 0, "hello"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    OneReader r(c.line + "\r\n");
    EXPECT_EQ(r.Next(), OtherLine);
    EXPECT_EQ(r.reader.LineDate.view(), c.date);
    EXPECT_EQ(r.reader.StampHour, c.hour);
    EXPECT_EQ(r.reader.StampMinute, c.minute);
    EXPECT_EQ(r.reader.CurrentLine.view(), c.message);
  }
}

// The second line's hour is "ab", so it must become 0; a 10 here would be left over from the first
// line.
TEST(ReadLogLineTest, StampOfEachLineReplacesThePrevious) {
  OneReader r("10/03 10:15:00 one\r\n11/04 ab:30:00 two\r\n");
  EXPECT_EQ(r.Next(), OtherLine);
  EXPECT_EQ(r.Next(), OtherLine);
  EXPECT_EQ(r.reader.LineDate.view(), "11/04");
  EXPECT_EQ(r.reader.StampHour, 0);
  EXPECT_EQ(r.reader.StampMinute, 30);
  EXPECT_EQ(r.reader.CurrentLine.view(), "two");
}

// Each line the reader takes apart, by its date, in the year nearest the
// dated line before it; the lines it skips and the undated ones keep it.
TEST(ReadLogLineTest, GivesEachDatedLineItsYear) {
  // clang-format off
  const struct {
    const char* name;
    // The steps fit months of 31 places each, 372 to a year. From 01/01 to 01/07 is 6 * 31 = 186,
    // exactly half, and the year stays. To 02/07 is 187 forward but only 185 back, so that date
    // falls in year -1.
    std::string log;
    std::vector<std::string> years;  // of each line returned: its date, "=" and year, "?" when undated
  } cases[] = {
      {"the first is of year 0", Line("a") + "02/01 10:15:00 b\r\n", {"10/03=0", "02/01=0"}},
      {"New Year turns it", "30/07 10:00:00 a\r\n24/12 10:00:00 b\r\n02/01 10:00:00 c\r\n" + Line("d"),
       {"30/07=0", "24/12=0", "02/01=1", "10/03=1"}},
      {"back across New Year is a year earlier", "02/01 10:00:00 a\r\n24/12 10:00:00 b\r\n",
       {"02/01=0", "24/12=-1"}},
      {"186 places on is the same year", "01/01 10:00:00 a\r\n01/07 10:00:00 b\r\n01/01 10:00:00 c\r\n",
       {"01/01=0", "01/07=0", "01/01=0"}},
      {"187 places on is not", "01/01 10:00:00 a\r\n02/07 10:00:00 b\r\n",
       {"01/01=0", "02/07=-1"}},
      {"undated lines keep the year",
       "30/07 10:00:00 a\r\n31/12 10:00:00 b\r\n00/01 10:00:00 c\r\n32/01 10:00:00 d\r\n"
       "01/00 10:00:00 e\r\n01/13 10:00:00 f\r\n1/01  10:00:00 g\r\n01-01 10:00:00 h\r\n",
       {"30/07=0", "31/12=0", "00/01=?0", "32/01=?0", "01/00=?0", "01/13=?0", "1/01 =?0", "01-01=?0"}},
      // Dated, the short line would split the step from 01/01 to 02/12 into two.
      {"a short line is no dated line", "01/01 10:00:00 a\r\n01/07 10:00:00\r\n02/12 10:00:00 c\r\n",
       {"01/01=0", "02/12=-1"}},
      {"a piece of a long line is dated on its own",
       "30/07 10:00:00 " + std::string(240, 'x') + "24/12 10:00:00 b\r\n02/01 10:00:00 c\r\n",
       {"30/07=0", "24/12=0", "02/01=1"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OneReader r(c.log);
    std::vector<std::string> years;
    while (r.Next() != EndOfLog) {
      // The year is recorded for undated lines too, to show that it is kept: "00/01=?0" is an
      // undated line still in year 0.
      years.push_back(std::string(r.reader.LineDate.view()) + "=" + (r.reader.LineDated ? "" : "?") +
                      std::to_string(r.reader.LineYear));
    }
    EXPECT_EQ(years, c.years);
  }
}

// Whether any line of the log has the mailer's stamp: a log of another
// program has none.
TEST(ReadLogLineTest, NotesAStampOfTheMailer) {
  // clang-format off
  const struct {
    std::string log;
    // Depends on the first 14 characters of a line or piece having digits and separators in their
    // places. After 255 other characters a stamp still counts, because it then opens the second
    // piece.
    bool stamp_seen;
  } cases[] = {
      {"", false},
      {Line("a"), true},
      {"10/03 10:15:00\r\n", true},  // a short line too
      {"127.0.0.1 - - [24/Dec/2026:10:15:00 +0000] \"GET / HTTP/1.1\" 200 512\r\n", false},
      {"\x1F\x8B\x08\x00 binary 10/03 10:15:00 not at the start\r\n", false},
      {"10/03 10:15:00 a line without its end", true},
      {std::string(300, 'x') + "\r\n", false},
      {std::string(255, 'x') + "10/03 10:15:00 on a piece\r\n", true},
      // Each place of the stamp.
      {"1x/03 10:15:00 a\r\n", false}, {"10/0x 10:15:00 a\r\n", false},
      {"10/03 x0:15:00 a\r\n", false}, {"10/03 10:1x:00 a\r\n", false},
      {"10/03 10:15:0x a\r\n", false}, {"10-03 10:15:00 a\r\n", false},
      {"10/03x10:15:00 a\r\n", false}, {"10/03 10.15:00 a\r\n", false},
      {"10/03 10:15.00 a\r\n", false}, {"99/99 99:99:99 no range\r\n", true},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    OneReader r(c.log);
    // Reads to the end because skipped short lines are never returned, yet can set the flag on the
    // way.
    while (r.Next() != EndOfLog) {
    }
    EXPECT_EQ(r.reader.StampSeen, c.stamp_seen);
  }
}

// A message starting with code 254 is tested for the incoming text, then the outgoing one, then
// for "bytes" and "time" together. Other messages are tested for the three password texts before
// the terminal-call ones. Where a message holds several texts, the earlier test wins, so
// reordering the tests in the reader changes results here.
TEST(ReadLogLineTest, ClassifiesByTheTextsInTheMessageInTheirOrder) {
  // clang-format off
  const struct {
    std::string message;
    EventKind kind;
  } cases[] = {
      // Session lines: the message begins with code 254.
      {"\xFE Incoming call: CONNECT 33600/ARQ", IncomingCall},
      {"\xFE Outgoing call: 2:463/68", OutgoingCall},
      {"\xFE 2:5020/1042, bytes 735/250, time 0:00:19", SessionSummary},
      {"\xFE Incoming call: 1:2/3, bytes 1/2, time 0:00:01", IncomingCall},
      {"\xFE Outgoing call: 1:2/3, bytes 1/2, time 0:00:01", OutgoingCall},
      {"\xFE Outgoing call: Incoming call:", IncomingCall},
      {"\xFEtimebytes", SessionSummary},  // anywhere, in any order
      {"\xFE bytes only", OtherLine},
      {"\xFE time only", OtherLine},
      {"\xFE Bytes and Time", OtherLine},  // exact case
      {"\xFE incoming call:", OtherLine},
      {"\xFE Password protected session", OtherLine},  // no plain-line tests on a session line
      {"\xFE ? Password doesn't exist", OtherLine},
      {"\xFE Password error", OtherLine},
      {"\xFE", OtherLine},
      // Plain lines.
      {"Incoming call: CONNECT 33600", OtherLine},
      {"Outgoing call: 2:5020/9", OtherLine},
      {"2:5020/1042, bytes 735/250, time 0:00:19", OtherLine},
      {" \xFE Incoming call:", OtherLine},  // code 254 not first
      {"\xFF Incoming call:", OtherLine},
      {"Password protected session", PasswordProtected},
      {"? Password doesn't exist for 2:5020/77", PasswordMissing},
      {"Password error: expected \"A\", got \"B\"", PasswordWrong},
      {"? Password doesn't exist, Password error", PasswordMissing},
      {"Password error, Password protected session", PasswordProtected},
      {"Password doesn't exist", OtherLine},  // without "? "
      {"password protected session", OtherLine},
      {"Incoming call: Password error", PasswordWrong},
      {"Human caller.", HumanCall},
      {"Human caller. Returned to T-Mail", HumanCall},
      {"human caller.", OtherLine},
      {"Human caller", OtherLine},
      {"Returned to T-Mail with errorlevel 0", OtherLine},  // no terminal call open
      {"Traffic prognosis: Mail: 0  bytes, Files: 735  bytes.", OtherLine},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // A new reader for each message, so no terminal call is open from an earlier case and a lone
    // return line stays OtherLine.
    OneReader r(Line(c.message.c_str()));
    EXPECT_EQ(r.Next(), c.kind);
    // Classifying must leave the message as it was, with a leading code 254 still in it.
    EXPECT_EQ(r.reader.CurrentLine.view(), c.message);
    EXPECT_EQ(r.Next(), EndOfLog);
  }
}

// The terminal-call flag pairs "Human caller." with the next "Returned to
// T-Mail", whatever day the lines are of.
TEST(ReadLogLineTest, TerminalCallFlagPairsStartAndEnd) {
  // clang-format off
  const struct {
    const char* name;
    std::string log;
    // The flag is no counter: after two starts the first return closes the call and the second is
    // OtherLine. A line that is classified as something else first neither sets nor clears it.
    std::vector<EventKind> kinds;
  } cases[] = {
      {"two starts then two returns",
       Line("Human caller.") + Line("Human caller.") +
           Line("Returned to T-Mail") + Line("Returned to T-Mail"),
       {HumanCall, HumanCall, HumanCallEnd, OtherLine}},
      {"a return before any start",
       Line("Returned to T-Mail") + Line("Human caller.") + Line("Returned to T-Mail"),
       {OtherLine, HumanCall, HumanCallEnd}},
      {"across days",
       "09/03 23:50:00 Human caller.\r\n10/03 00:01:00 Waiting for calls\r\n"
       "10/03 00:20:00 Returned to T-Mail with errorlevel 0\r\n",
       {HumanCall, OtherLine, HumanCallEnd}},
      {"a session line does not start a terminal call",
       Line("\xFE Human caller.") + Line("Returned to T-Mail"), {OtherLine, OtherLine}},
      {"a password line does not start one",
       Line("Password protected session, Human caller.") + Line("Returned to T-Mail"),
       {PasswordProtected, OtherLine}},
      {"a password line does not end one",
       Line("Human caller.") + Line("Password error, Returned to T-Mail") + Line("Returned to T-Mail"),
       {HumanCall, PasswordWrong, HumanCallEnd}},
      {"a session line does not end one",
       Line("Human caller.") + Line("\xFE Returned to T-Mail") + Line("Returned to T-Mail"),
       {HumanCall, OtherLine, HumanCallEnd}},
      {"skipped short lines keep the flag",
       Line("Human caller.") + "short\r\n\r\n" + Line("Returned to T-Mail"), {HumanCall, HumanCallEnd}},
      {"a start inside a long line's second piece",
       kFull + kPiece + "\r\n" + Line("Returned to T-Mail"), {OtherLine, HumanCall, HumanCallEnd}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Trace trace = ReadAll(c.log, kFeeds[0]);
    // Only the kinds are compared; EndOfLog is not among them, since ReadAll stops before storing
    // it.
    std::vector<EventKind> kinds;
    for (const Seen& s : trace.lines) kinds.push_back(s.kind);
    EXPECT_EQ(kinds, c.kinds);
  }
}

// The debug log in a fresh directory of its own, read back entry by entry.
using ReaderDebugLogTest = DebugFolderTest;

// An entry appears when the data or code 26 comes directly after text, even text too short to be
// returned. It begins with the line count in six digits, which leaves out the unfinished line: 137
// full lines and a last one give 000137.
TEST_F(ReaderDebugLogTest, EndOfFileEntryOnlyForALastLineWithoutLineEnd) {
  std::string lines137;
  for (int i = 0; i < 137; ++i) lines137 += Line("Waiting for calls");
  // clang-format off
  const struct {
    const char* name;
    std::string log;
    // Empty when the log ends cleanly after a line end or has no text at all.
    std::vector<std::string> entries;
  } cases[] = {
      {"after 137 lines", lines137 + "10/03 10:16:00 last", {"000137 ! End of file detected, code: 0"}},
      {"a short last line", Line("first") + "abc", {"000001 ! End of file detected, code: 0"}},
      {"a single short line", "abc", {"000000 ! End of file detected, code: 0"}},
      {"code 26 right after the line", Line("first") + "10/03 10:16:00 last\x1A",
       {"000001 ! End of file detected, code: 0"}},
      {"a piece of 255 at the end", kFull, {"000000 ! End of file detected, code: 0"}},
      {"the log ends with a line end", Line("first"), {}},
      {"a line end and code 26", Line("first") + "\x1A", {}},
      {"empty log", "", {}},
      {"only code 26", "\x1A", {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    for (const Feed& feed : {kFeeds[0], kFeeds[3]}) {
      SCOPED_TRACE(std::string(c.name) + " (" + feed.name + ")");
      // Called for each run, since the entries are compared with those of a single reading.
      StartDebugLog();
      ReadAll(c.log, feed);  // also reads on after the end: the entry comes once
      EXPECT_EQ(DebugEntries(), c.entries);
    }
  }
}

// The entry belongs to the call that returns the unfinished line, not to the later one that gives
// EndOfLog.
TEST_F(ReaderDebugLogTest, EntryIsWrittenWhenTheLastLineIsRead) {
  StartDebugLog();
  OneReader r(Line("first") + "10/03 10:16:00 last");
  EXPECT_EQ(r.Next(), OtherLine);
  // The first line has its line end, so nothing is logged yet, although the rest of the log is
  // short.
  EXPECT_TRUE(DebugEntries().empty());
  EXPECT_EQ(r.Next(), OtherLine);
  EXPECT_EQ(DebugEntries(), std::vector<std::string>{"000001 ! End of file detected, code: 0"});
  EXPECT_EQ(r.Next(), EndOfLog);
  // Reaching the end must not add a second entry.
  EXPECT_EQ(DebugEntries().size(), 1u);
}

}  // namespace
}  // namespace vornex
