/*
 * Checks the pass over quiet lines from two sides: the length found for one line, and the effect
 * on a whole log as it is read. Single lines, written by hand or made at random, are measured on
 * each scan path the processor has, and the paths must agree. The random lines found quiet are
 * then held against the classifier. For whole logs, the same bytes are read with and without the
 * pass, and the lines the pass may not swallow must come out the same, with the same counts.
 */
#include "log/quiet_lines.h"

#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "log/classifier.h"
#include "log/line_texts.h"
#include "log/log_test_support.h"

namespace vornex {
namespace {

// A string of one character, so that it can be joined to the texts below with +.
const std::string kMark(1, line_texts::kSessionMark);

// A path the processor lacks is left out, since its instructions could not run there.
std::vector<ScanPath> Paths() {
  std::vector<ScanPath> paths;
  for (ScanPath path : {ScanPath::kPortable, ScanPath::kSse2, ScanPath::kAvx2}) {
    if (ScanPathAvailable(path)) paths.push_back(path);
  }
  return paths;
}

// The line's quiet length on every path, which must agree; the line is
// followed by a line of another date and room to read.
std::size_t LengthOf(const std::string& line, bool flag) {
  // The padding keeps the rule that kQuietWindow bytes (32 * 9 + 1 = 289) are readable from the
  // line's start, even for the shortest line. The next line begins with a digit, so a line ending
  // in a bare CR gains no LF from it.
  std::string bytes = line + "01/01 00:00:00 next\r\n" + std::string(kQuietWindow, 'x');
  const std::size_t length = QuietLineLength(ScanPath::kPortable, bytes.data(), "15/07", flag);
  for (ScanPath path : Paths()) {
    EXPECT_EQ(QuietLineLength(path, bytes.data(), "15/07", flag), length)
        << "path " << static_cast<int>(path) << ": " << line;
  }
  return length;
}

TEST(QuietLines, ALineIsQuietOnlyWhenItCanChangeNothing) {
  const std::string kLong(240, 'x');
  struct Case {
    std::string line;
    bool flag;
    std::size_t length;  // 0: not quiet
  };
  // Lengths take in the line end: 15 characters of stamp, 4 of RING and 2 of CR LF make 21, and a
  // bare LF or CR makes 20.
  const Case kCases[] = {
      {"15/07 00:00:10 RING\r\n", false, 21},
      {"15/07 00:00:10 RING\n", false, 20},
      {"15/07 00:00:10 RING\r", false, 20},
      {"15/07 00:00:10 RING\x1a", false, 0},  // the log's end: the reader's
      {"16/07 00:00:10 RING\r\n", false, 0},  // another date
      {"15/07 00:00:10 " + kMark + " Outgoing call: 2:5020/1\r\n", false, 0},
      {"15/07 00:00:10 Mailer started, address 2:5020/1\r\n", false, 0},
      {"15/07 00:00:10 Mail: 0 bytes\r\n", false, 0},  // begins with M
      {"15/07 00:00:10 x Mail: 0 bytes\r\n", false, 32},
      {"15/07 00:00:10 ? Password doesn't exist\r\n", false, 0},
      {"15/07 00:00:10 Bad Password error\r\n", false, 0},
      {"15/07 00:00:10 Human caller.\r\n", false, 0},
      {"15/07 00:00:10 xHu\r\n", false, 0},
      {"15/07 00:00:10 Returned to T-Mail\r\n", false, 35},
      {"15/07 00:00:10 Returned to T-Mail\r\n", true, 0},
      {"15/07 00:00:10 xxxxxxxxxxxxxxxRe\r\n", true, 0},  // a pair across a block's edge
      {"15/07 00:00:10 RING Pa\r\n", false, 0},
      {"15/07 00:00:10 RING P\r\nasdf", false, 23},      // a pair across the line end
      {"15/07 Pa:Hu:Re RING\r\n", true, 21},             // pairs in the stamp only
      {"15/07 00:00:10\r\n", false, 0},                  // no message
      {"15/07 00:00:10 \r\n", false, 0},                 // 15 characters
      {"15/07 00:00:10 x\r\n", false, 18},               // 16
      {"15/07 0\r00:10 RING\r\n", false, 0},             // a line end in the stamp
      {"15/07 00:00:10 " + kLong + "\r\n", false, 257},  // 255 characters
      {"15/07 00:00:10 " + kLong + "y\r\n", false, 0},   // 256: read in pieces
  };
  for (const Case& c : kCases) EXPECT_EQ(LengthOf(c.line, c.flag), c.length) << c.line;
}

// Random lines of the letters that matter: the paths agree, and a quiet line
// is one the classifier finds of no kind, leaving the terminal-call flag.
TEST(QuietLines, PathsAgreeAndQuietLinesAreOtherLines) {
  const std::string kLetters = "PaHuRe\r\n\x1aM x.";
  // The seed is fixed, so a failure can be run again.
  std::mt19937 random(29);
  int quiet = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string line = "15/07 00:00:10 ";
    const std::size_t length = random() % 300;
    for (std::size_t j = 0; j < length; ++j) line += kLetters[random() % kLetters.size()];
    // The letters above have no "m" or "t" and so can't spell either text; half the lines get one
    // whole, at the message's start.
    if (random() % 2 == 0) line.insert(15, i % 3 == 0 ? "Human caller." : "Returned to T-Mail");
    line += "\r\n";
    const bool flag = random() % 2 == 0;
    const std::size_t quiet_length = LengthOf(line, flag);
    if (quiet_length == 0) continue;
    ++quiet;
    // The random part may hold line ends of its own, so the line measured stops at the first of
    // them, not at the CR LF added last.
    const std::size_t end = line.find_first_of("\r\n\x1a");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(quiet_length, end + (line.compare(end, 2, "\r\n") == 0 ? 2 : 1)) << line;
    // ClassifyMessage may change the flag it is given, so it works on a copy that is compared
    // afterwards.
    bool after = flag;
    EXPECT_EQ(ClassifyMessage(std::string_view(line).substr(15, end - 15), after), OtherLine) << line;
    EXPECT_EQ(after, flag) << line;
  }
  // Lines that are not quiet skip the checks above; this makes sure that enough of them were
  // really checked.
  EXPECT_GT(quiet, 1000);
}

struct Feed {
  bool chunked;
  std::size_t buffer;
};

// The count is kept with each line, so a line passed over but not counted shows at the next one
// kept.
struct Returned {
  EventKind kind;
  int32_t count;
  std::string date;
  std::string message;
  bool operator==(const Returned& o) const {
    return kind == o.kind && count == o.count && date == o.date && message == o.message;
  }
};

// The lines a reader returns that are not quiet ones, with the final count.
std::vector<Returned> ReadAll(const std::string& bytes, bool chunked, std::size_t buffer_bytes,
                              bool pass_quiet) {
  MemoryLog log{bytes, chunked};
  LogReader reader;
  StartReader(reader, SourceOf(log), buffer_bytes);
  const std::string_view days[] = {"15/07", "16/07"};
  // The empty sink shows no progress, as PassQuietLines requires.
  SetTargetDays(reader, days, 2, ProgressSink{});
  std::vector<Returned> seen;
  for (EventKind kind = OtherLine; kind != EndOfLog;) {
    ReadLogLine(reader, kind);
    const std::string message(reader.CurrentLine.view());
    // Keeps only lines the pass must leave to the reader. A quiet line has the date of the line
    // before it, and the last kept entry has that date too, so the reading without the pass drops
    // the same lines here. The test for an empty list comes before back(), which needs an entry.
    if (kind != OtherLine || message.compare(0, 1, "M") == 0 || seen.empty() ||
        seen.back().date != reader.LineDate.view() || kind == EndOfLog)
      seen.push_back({kind, reader.LineCount, std::string(reader.LineDate.view()), message});
    if (pass_quiet && reader.LineDated) PassQuietLines(reader);
  }
  // ReadLogLine leaves LineDated as it was when the log ends, so the pass may be called once more
  // after the end; this entry shows whether the count moved then.
  seen.push_back({EndOfLog, reader.LineCount, "", ""});
  return seen;
}

TEST(QuietLines, AReaderPassingQuietLinesReturnsEveryOtherLineAsBefore) {
  // With the stamp, 241 characters make 256: a piece of 255 and one of 1, which is skipped but
  // counted. 300 make 315, whose second piece of 60 has "yyyyy" for a date and is undated. The
  // empty message leaves 15 characters, which end a run.
  const std::vector<std::string> kMessages = {"RING",
                                              kMark + " Incoming call: CONNECT 2400",
                                              kMark + " 2:5020/1, bytes 10/0, time 0:00:10",
                                              "Password protected session",
                                              "Human caller.",
                                              "Returned to T-Mail with errorlevel 0",
                                              "Mailer started, address 2:5020/400",
                                              "CONNECT 9600/ARQ",
                                              "x",
                                              "",
                                              std::string(240, 'z'),  // a line of 255 characters
                                              std::string(241, 'z'),
                                              std::string(300, 'y')};
  const std::vector<std::string> kDates = {"14/07", "15/07", "16/07"};
  const std::vector<std::string> kEnds = {"\r\n", "\n", "\r"};
  std::mt19937 random(7);
  std::string bytes;
  std::size_t date = 0;
  for (int i = 0; i < 6000; ++i) {
    // The date changes seldom, so that long runs of one date build up.
    if (random() % 40 == 0) date = random() % kDates.size();
    bytes += kDates[date] + " 12:00:00 " + kMessages[random() % kMessages.size()] + kEnds[random() % 3];
  }
  // The literal is split after \x1a because the digits of "16/07" would otherwise be read as part
  // of the escape.
  bytes +=
      "16/07 12:00:00 RING\x1a"
      "16/07 12:00:00 after the end\r\n";
  // A buffer of 700 bytes holds just two windows of 289, so runs are often cut where the bytes in
  // hand give out; the largest takes far longer runs at once.
  for (const Feed& feed : {Feed{false, std::size_t{1} << 20}, Feed{true, 4096}, Feed{false, 700}}) {
    EXPECT_EQ(ReadAll(bytes, feed.chunked, feed.buffer, true),
              ReadAll(bytes, feed.chunked, feed.buffer, false))
        << feed.buffer;
  }
}

}  // namespace
}  // namespace vornex
