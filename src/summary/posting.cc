// The posting's lines, figures and tables (posting.h).
#include "summary/posting.h"

#include <cstdio>
#include <string_view>

#include "report/cp437.h"
#include "report/histogram.h"

namespace vornex {
namespace posting {

// ---- lines ----------------------------------------------------------------

// The posting's own glyphs are all in the code page; anything else shows as "?".
void AddLine(std::string& out, const std::string& utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits: 0x1F for
    // one, 0x0F for two, 0x07 for three. The bar E2 95 91 starts as 2, becomes 0x95 and then
    // 0x2551.
    auto byte = static_cast<unsigned char>(utf8[i]);
    char32_t glyph = byte;
    std::size_t extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    if (extra > 0) glyph = byte & (0x3Fu >> extra);
    for (std::size_t k = 1; k <= extra && i + k < utf8.size(); ++k) {
      glyph = (glyph << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    // A sequence cut off by the end of the text moves i past the size, which ends the loop; what
    // was read of it still gives one output byte.
    i += extra + 1;
    out += Cp437ByteOr(glyph, '?');
  }
  out += "\r\n";
}

namespace {

// The units of a text, each joined to the next by one blank: the parts
// after which it breaks (up to and with a comma), a part too long for a line
// split at its blanks.
std::vector<std::string> BreakUnits(const std::string& text, std::size_t room) {
  std::vector<std::string> parts, units;
  for (std::size_t at = 0; at < text.size();) {
    // Only a comma with a blank after it is a break. "a, b" gives "a," and "b": the blank is
    // dropped here and put back when AddWrapped joins the units.
    std::size_t comma = text.find(", ", at);
    std::size_t end = comma == std::string::npos ? text.size() : comma + 1;
    parts.push_back(text.substr(at, end - at));
    at = end + (comma == std::string::npos ? 0 : 1);
  }
  for (const std::string& part : parts) {
    if (part.size() <= room) {
      units.push_back(part);
      continue;
    }
    for (std::size_t at = 0; at < part.size();) {
      std::size_t blank = part.find(' ', at);
      std::size_t end = blank == std::string::npos ? part.size() : blank;
      units.push_back(part.substr(at, end - at));
      at = end + (blank == std::string::npos ? 0 : 1);
    }
  }
  return units;
}

}  // namespace

// Fills each line with as many units as fit. The label must be shorter than kLineWidth, as the
// subtraction is unsigned; 19 columns leave 56 for the text.
void AddWrapped(std::string& out, const std::string& label, const std::string& text) {
  const std::size_t room = kLineWidth - label.size();
  std::string line;
  bool first = true;
  for (const std::string& unit : BreakUnits(text, room)) {
    // The 1 is the joining blank: with room for 56, a line of 40 takes a unit of 15 but not one of
    // 16.
    if (!line.empty() && line.size() + 1 + unit.size() > room) {
      AddLine(out, (first ? label : std::string(label.size(), ' ')) + line);
      first = false;
      line.clear();
    }
    line += (line.empty() ? "" : " ") + unit;
  }
  // Written even when the text is empty, so the label still gets its line.
  AddLine(out, (first ? label : std::string(label.size(), ' ')) + line);
}

// ---- figures in their columns ---------------------------------------------

std::string Hours(int64_t seconds) {
  // SecondsToTimeText is given 32 bits, so a longer time must not be cast down to it.
  if (seconds >= INT32_MIN && seconds <= INT32_MAX) {
    return std::string(SecondsToTimeText(static_cast<int32_t>(seconds)).view());
  }
  return PlainDuration(seconds);
}

std::string Trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// Pads but never cuts, so a figure has to be fitted to the width first. Width is counted in bytes,
// one to a column.
std::string Right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string Left(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Each step divides the original value again instead of the rounded text: 1499500 in two places
// passes 1500k and ends as 1M, where rounding 1500k again could give 2M.
std::string FitNumber(Share share, std::size_t width) {
  std::string text = Number(RoundedQuotient(share.value, share.divisor));
  for (char unit : std::string_view("kMGTPE")) {
    // Stops before the divisor overflows 64 bits. From 1 it can reach E (10^18); from the 3600 of
    // whole hours it gets no further than P.
    if (text.size() <= width || share.divisor > INT64_MAX / 1000) break;
    share.divisor *= 1000;
    text = Number(RoundedQuotient(share.value, share.divisor)) + unit;
  }
  return text;
}
std::string FitNumber(int64_t value, std::size_t width) { return FitNumber(Share{value, 1}, width); }

// The hours are taken from the unrounded share, and one place is kept for the h, so width must be
// at least 1. 10800000 seconds are 3000 hours, which in four places become "3kh".
std::string FitDuration(Share seconds, std::size_t width) {
  std::string text = Hours(RoundedQuotient(seconds.value, seconds.divisor));
  if (text.size() <= width) return text;
  return FitNumber(Share{seconds.value, seconds.divisor * 3600}, width - 1) + "h";
}
std::string FitDuration(int64_t seconds, std::size_t width) { return FitDuration(Share{seconds, 1}, width); }

std::string FitPercent(Share percent, std::size_t width) { return FitNumber(percent, width - 1) + "%"; }

std::string Figure(FigureKind kind, Share value, std::size_t width) {
  switch (kind) {
    case FigureKind::kSeconds:
      return Right(FitDuration(value, width), width);
    case FigureKind::kPercent:
      return Right(FitPercent(value, width), width);
    case FigureKind::kCount:
    case FigureKind::kBytes:
      break;
  }
  return Right(FitNumber(value, width), width);
}

std::vector<std::string> StationLines(const NodeAddress& address, std::size_t width) {
  std::string station = AddressOf(address);
  if (station.empty()) return {"Undefined node"};
  std::size_t slash = station.find('/');
  // The slash stays on the first line: "2:5020/400" in eight places gives "2:5020/" and "400".
  if (station.size() <= width || slash == std::string::npos) return {station};
  return {station.substr(0, slash + 1), station.substr(slash + 1)};
}

// ---- tables ---------------------------------------------------------------

namespace {

// The glyphs are strings, not chars, because each takes several bytes in UTF-8. Widths 3 and 2
// give a line of 8 columns: the cells, one cross and two ends.
std::string Rule(const Table& t, const char* left, const char* fill, const char* cross, const char* right) {
  std::string line = left;
  for (std::size_t i = 0; i < t.widths.size(); ++i) {
    if (i > 0) line += cross;
    for (std::size_t k = 0; k < t.widths[i]; ++k) line += fill;
  }
  return line + right;
}

}  // namespace

// Missing cells are left blank and cells past the last column are dropped. A cell too wide pushes
// the bars out of line, so callers fit it beforehand.
std::string Row(const Table& t, const std::vector<std::string>& cells) {
  std::string line = "║";
  for (std::size_t i = 0; i < t.widths.size(); ++i) {
    if (i > 0) line += "│";
    line += Left(i < cells.size() ? cells[i] : std::string(), t.widths[i]);
  }
  return line + "║";
}

std::string Top(const Table& t) { return Rule(t, "╔", "═", "╤", "╗"); }
std::string Below(const Table& t) { return Rule(t, "╠", "═", "╪", "╣"); }
std::string Between(const Table& t) { return Rule(t, "╟", "─", "┼", "╢"); }
std::string Bottom(const Table& t) { return Rule(t, "╚", "═", "╧", "╝"); }

void AddTitle(std::string& out, const std::string& title) {
  AddLine(out, "");
  AddLine(out, title);
  AddLine(out, "");
}

// Leaves the table open: the caller adds the rows and then Bottom.
void AddTableHead(std::string& out, const Table& t, const std::string& title,
                  std::initializer_list<std::vector<std::string>> headings) {
  AddTitle(out, title);
  AddLine(out, Top(t));
  for (const std::vector<std::string>& heading : headings) AddLine(out, Row(t, heading));
  AddLine(out, Below(t));
}

std::string ShortDate(const CivilDate& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", static_cast<int>(d.day), static_cast<int>(d.month),
                static_cast<int>(d.year % 100));
  return text;
}

}  // namespace posting
}  // namespace vornex
