// The terminal-call flag after a stretch of lines, found backwards, against
// the lines read forwards one piece at a time as the reader classifies them.
#include "log/flag_search.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "log/classifier.h"
#include "log/line_texts.h"
#include "log/scan_path.h"

namespace vornex {
namespace {

// The flag after the lines of bytes from `flag` on: each line (ended by CR
// LF, CR or LF) in pieces of 255 characters, each piece with a message
// classified.
bool FlagReadForwards(std::string_view bytes, bool flag) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    for (std::size_t piece = at;;) {
      const std::size_t length = std::min<std::size_t>(255, end - piece);
      if (length > line_texts::kStampLength) {
        ClassifyMessage(bytes.substr(piece + line_texts::kStampLength, length - line_texts::kStampLength),
                        flag);
      }
      piece += length;
      if (piece == end) break;
    }
    at = end + (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n'
                    ? 2
                    : 1);
  }
  return flag;
}

std::vector<ScanPath> Paths() {
  std::vector<ScanPath> paths;
  for (ScanPath p : {ScanPath::kPortable, ScanPath::kSse2, ScanPath::kAvx2}) {
    if (ScanPathAvailable(p)) paths.push_back(p);
  }
  return paths;
}

// The search over lines, with `before` bytes ahead of them in the buffer
// (not searched) and none after them, so that a read past either end is a
// fault the address sanitizer sees; on every path, from either flag, against
// the forward reading; and what FindFlag says they leave.
void ExpectAsReadForwards(const std::string& before, const std::string& lines) {
  const std::size_t size = before.size() + lines.size();
  std::unique_ptr<char[]> bytes(new char[size]);
  std::memcpy(bytes.get(), before.data(), before.size());
  std::memcpy(bytes.get() + before.size(), lines.data(), lines.size());
  // What the lines leave whatever came before: the flag they leave from
  // either start, or, where the two differ, the one before.
  const bool from_off = FlagReadForwards(lines, false), from_on = FlagReadForwards(lines, true);
  const FlagFound found = from_off != from_on ? FlagFound::kAsBefore
                          : from_on           ? FlagFound::kOn
                                              : FlagFound::kOff;
  for (ScanPath path : Paths()) {
    ASSERT_EQ(FindFlag(bytes.get(), before.size(), size, path), found)
        << "path " << static_cast<int>(path) << ", " << before.size() << " bytes before the lines";
  }
  for (bool flag : {false, true}) {
    const bool want = FlagReadForwards(lines, flag);
    for (ScanPath path : Paths()) {
      ASSERT_EQ(FlagAfterLines(bytes.get(), before.size(), size, flag, path), want)
          << "path " << static_cast<int>(path) << ", flag before " << flag << ", " << before.size()
          << " bytes before the lines";
    }
  }
}

std::string Line(const std::string& message) { return "11/03 10:15:00 " + message + "\r\n"; }

std::string Filler(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += Line("Waiting for calls " + std::to_string(i));
  return s;
}

// A deciding text at every place near the end of the lines (where the pairs
// the search looks for would reach past them) and near their start, with the
// lines at every place of a block.
TEST(FlagSearchTest, DecidingTextsAtTheEdgesOfTheLines) {
  const std::vector<std::string> deciding = {"Human caller.", "Returned to T-Mail", "x Human caller.",
                                             "Returned to T-Mail with errorlevel 0"};
  for (const std::string& text : deciding) {
    for (std::size_t after = 0; after < 70; ++after) {
      for (std::size_t shift : {0u, 1u, 13u, 31u, 32u, 63u}) {
        SCOPED_TRACE(text + ", " + std::to_string(after) + " characters after its line, shift " +
                     std::to_string(shift));
        const std::string before(shift, 'z');
        // The last line: the text, then a line of `after` characters ended by
        // a bare LF, so that the text ends at every distance from the end.
        const std::string tail = after == 0 ? "" : std::string(after - 1, 'y') + "\n";
        ExpectAsReadForwards(before, Filler(6) + "11/03 10:15:00 " + text + "\n" + tail);
        ExpectAsReadForwards(before,
                             Filler(6) + Line("Human caller.") + "11/03 10:15:00 " + text + "\n" + tail);
        // The text on the first line, many blocks before the end.
        ExpectAsReadForwards(before, "11/03 10:15:00 " + text + "\r\n" + tail + Filler(8));
        // The lines hold the text and no more.
        ExpectAsReadForwards(before, "11/03 10:15:00 " + text + "\n");
      }
    }
  }
}

// Lines that hold the letters the search looks for, or the texts where they
// do not decide: none changes the flag, and a deciding text among them is
// still found.
TEST(FlagSearchTest, FalseMatchesDoNotDecide) {
  const std::vector<std::string> misses = {
      Line("Rescanning outbound"),
      Line("Hub 2:5020/0, Returned"),
      Line("Human caller"),
      Line("Returned to T-Mai"),
      Line("Returned to T_Mail"),
      Line("r. -M T-Mail caller. Human Caller."),
      Line("Password error. Human caller."),
      Line("Password error, Returned to T-Mail"),
      Line("\xFE Human caller."),
      Line("\xFE Returned to T-Mail"),
      "Human caller.\r\n",  // in the stamp's place
      "11/03 10:15 Human caller.\r\n",
      // Split by the edge of a piece.
      "11/03 10:15:00 " + std::string(235, 'x') + "Human caller.\r\n",
      "11/03 10:15:00 " + std::string(238, 'x') + "Returned to T-Mail\r\n",
      // In the second piece of a line, but within its stamp.
      "11/03 10:15:00 " + std::string(240, 'x') + "Human caller.xx\r\n",
  };
  std::string all;
  for (int round = 0; round < 20; ++round) {
    for (const std::string& miss : misses) all += miss;
  }
  for (std::size_t shift : {0u, 5u, 40u}) {
    const std::string before(shift, 'z');
    ExpectAsReadForwards(before, all);
    ExpectAsReadForwards(before, Line("Human caller.") + all);
    ExpectAsReadForwards(before, Line("Returned to T-Mail") + all);
    ExpectAsReadForwards(before, Line("Human caller.") + all + Line("Returned to T-Mail") + all);
    for (const std::string& miss : misses) {
      SCOPED_TRACE(miss);
      ExpectAsReadForwards(before, Line("Human caller.") + miss);
      ExpectAsReadForwards(before, miss + Line("Human caller.") + miss);
    }
  }
}

}  // namespace
}  // namespace vornex
