// What the checks of the fuzz targets share: the frame's bytes and the
// parsing of the fields that the console, the report and the debug log hold.
#ifndef VORNEX_FUZZ_CHECK_FIELDS_H_
#define VORNEX_FUZZ_CHECK_FIELDS_H_

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "version.h"

namespace vornex::fuzz {

inline constexpr std::string_view kBanner =
    "VORNEX " VORNEX_VERSION " Beta -- T-Mail Log Analyser & Statistics Generator";
inline constexpr std::string_view kBell3 = "\a\a\a";
inline constexpr std::size_t kTableWidth = 75;

// Code page 437 bytes of the frame.
inline constexpr char kDoubleVertical = '\xBA';   // ║
inline constexpr char kVertical = '\xB3';         // │
inline constexpr char kTopLeft = '\xC9';          // ╔
inline constexpr char kHeadingLeft = '\xCC';      // ╠
inline constexpr char kAboveTotalsLeft = '\xC7';  // ╟
inline constexpr char kBottomLeft = '\xC8';       // ╚
inline constexpr char kOutgoingCell = '\xDB';     // █
inline constexpr char kIncomingCell = '\xB0';     // ░
inline constexpr char kTerminalCell = '\xB2';     // ▓

struct Address {
  uint16_t part[4] = {0, 0, 0, 0};
  bool operator<(const Address& o) const {
    return std::lexicographical_compare(part, part + 4, o.part, o.part + 4);
  }
};

class ReportLines {
 public:
  explicit ReportLines(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      lines_.push_back(text.substr(start, end - start));
      start = end + 2;
    }
  }
  bool AtEnd() const { return next_ >= lines_.size(); }
  std::string_view Peek() const { return AtEnd() ? std::string_view() : lines_[next_]; }
  std::string_view Take() { return AtEnd() ? std::string_view() : lines_[next_++]; }
  std::size_t Number() const { return next_; }  // 1-based number of the line last taken
  const std::vector<std::string_view>& all() const { return lines_; }

 private:
  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
};

bool IsPanelFrame(char c);

std::string Show(std::string_view bytes);

std::string Quote(std::string_view what, std::string_view line);

// Wrapping 32-bit arithmetic, written apart from the program's own.
int32_t Wrap(int64_t v);
int32_t AddWrap(int32_t a, int32_t b);
// Truncating division in 32 bits; the one overflowing quotient wraps.
int32_t DivWrap(int32_t a, int32_t b);

std::string RightAligned(const std::string& text, std::size_t width);

bool IsDigits(std::string_view s);

// Decimal digits without leading zeros, at most max.
bool ParseUnsigned(std::string_view s, uint64_t max, uint64_t& value);

// A 32-bit signed number as the program writes it: a minus sign only in front
// of a negative value, no leading zeros.
bool ParseLong(std::string_view s, int32_t& value);

// Hours right-aligned in two places (a minus sign in front of them for a
// negative total), then :mm:ss of the absolute value.
std::string TimeText(int32_t seconds);

// A duration text exactly as the program lays it out.
bool ParseTime(std::string_view s, int32_t& seconds);

// The first 8 characters of a time text longer than that (100 hours or more).
bool IsCutTime(std::string_view s);

// Share of a day in whole percent, halves away from zero, as 16 bits.
uint16_t DayPercent(int32_t seconds);

// zone:net/node, and .point when it is not 0 (or always, in debug entries).
bool ParseAddressText(std::string_view s, bool point_always, Address& a);

std::string AddressKey(const Address& a);

// The fields of a table row between its box characters: "║", fields divided
// by "│", "║".
bool Cells(std::string_view line, std::vector<std::string_view>& cells);

// The time (its hours right-aligned in two places) and " ".
bool TimeCell(std::string_view cell, int32_t& seconds);

// " " + received right-aligned in 8 + "  " + sent right-aligned in 8 + " ".
bool BytesCell(std::string_view cell, int32_t& received, int32_t& sent);

// " " + a rate right-aligned in 4 + " ", or six blanks. blank is set for the
// latter; a shown rate is at most 65535 unless wide is allowed.
bool RateCell(std::string_view cell, bool& blank, int64_t& rate, bool sixteen_bits);

bool Clock(std::string_view s);

std::string AtLine(const ReportLines& lines, const std::string& what);

// A fixed line of a table: 75 characters beginning with its box corner.
std::string FixedLine(ReportLines& lines, char first, const char* what);

std::string ExactLine(ReportLines& lines, std::string_view expected, const char* what);

}  // namespace vornex::fuzz

#endif  // VORNEX_FUZZ_CHECK_FIELDS_H_
