#include "fuzz/check_fields.h"

#include <algorithm>

namespace vornex::fuzz {

bool IsPanelFrame(char c) {
  static constexpr std::string_view kFrame = "\xBA\xC9\xBB\xC8\xBC\xCC\xB9\xC7\xB6";
  return kFrame.find(c) != std::string_view::npos;
}

std::string Show(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b < 127) {
      out += c;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

std::string Quote(std::string_view what, std::string_view line) {
  return std::string(what) + ": \"" + Show(line) + "\"";
}

int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
int32_t AddWrap(int32_t a, int32_t b) { return Wrap(int64_t{a} + int64_t{b}); }
// Truncating division in 32 bits; the one overflowing quotient wraps.
int32_t DivWrap(int32_t a, int32_t b) { return Wrap(int64_t{a} / int64_t{b}); }

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Decimal digits without leading zeros, at most max.
bool ParseUnsigned(std::string_view s, uint64_t max, uint64_t& value) {
  if (!IsDigits(s) || s.size() > 20 || (s.size() > 1 && s[0] == '0')) return false;
  value = 0;
  for (char c : s) {
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > max) return false;
  }
  return true;
}

// A 32-bit signed number as the program writes it: a minus sign only in front
// of a negative value, no leading zeros.
bool ParseLong(std::string_view s, int32_t& value) {
  bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  uint64_t magnitude = 0;
  if (!ParseUnsigned(s, negative ? 2147483648u : 2147483647u, magnitude)) return false;
  if (negative && magnitude == 0) return false;
  value = Wrap(negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude));
  return true;
}

// Hours right-aligned in two places (a minus sign in front of them for a
// negative total), then :mm:ss of the absolute value.
std::string TimeText(int32_t seconds) {
  int64_t total = seconds;
  bool negative = total < 0;
  if (negative) total = -total;
  std::string hours = (negative ? "-" : "") + std::to_string(total / 3600);
  int64_t minutes = total % 3600 / 60;
  int64_t rest = total % 60;
  std::string text = RightAligned(hours, 2) + ":";
  text += static_cast<char>('0' + minutes / 10);
  text += static_cast<char>('0' + minutes % 10);
  text += ':';
  text += static_cast<char>('0' + rest / 10);
  text += static_cast<char>('0' + rest % 10);
  return text;
}

// A duration text exactly as the program lays it out.
bool ParseTime(std::string_view s, int32_t& seconds) {
  std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  std::string_view t = s.substr(first);
  bool negative = !t.empty() && t[0] == '-';
  if (negative) t.remove_prefix(1);
  std::size_t colon = t.find(':');
  if (colon == std::string_view::npos || t.size() != colon + 6 || t[colon + 3] != ':') return false;
  uint64_t hours = 0;
  if (!ParseUnsigned(t.substr(0, colon), 1000000, hours)) return false;
  std::string_view mm = t.substr(colon + 1, 2);
  std::string_view ss = t.substr(colon + 4, 2);
  if (!IsDigits(mm) || !IsDigits(ss)) return false;
  int64_t total = static_cast<int64_t>(hours) * 3600 + ((mm[0] - '0') * 10 + (mm[1] - '0')) * 60 +
                  (ss[0] - '0') * 10 + (ss[1] - '0');
  if (negative) total = -total;
  if (total < INT32_MIN || total > INT32_MAX) return false;
  seconds = static_cast<int32_t>(total);
  return TimeText(seconds) == s;
}

// The first 8 characters of a time text longer than that (100 hours or more).
bool IsCutTime(std::string_view s) {
  std::size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
  std::size_t digits = i;
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
  if (digits == i || digits < 3 || s[i] == '0' || s.size() != 8) return false;
  for (std::size_t k = digits, group = 0; k < s.size(); ++k, ++group) {
    bool colon = group % 3 == 0;
    if (colon ? s[k] != ':' : (s[k] < '0' || s[k] > '9')) return false;
  }
  return true;
}

// Share of a day in whole percent, halves away from zero, as 16 bits.
uint16_t DayPercent(int32_t seconds) {
  int64_t s = seconds;
  int64_t q = s >= 0 ? (2 * s + 864) / 1728 : -((-2 * s + 864) / 1728);
  return static_cast<uint16_t>(static_cast<uint64_t>(q) & 0xFFFFu);
}

// zone:net/node, and .point when it is not 0 (or always, in debug entries).
bool ParseAddressText(std::string_view s, bool point_always, Address& a) {
  bool all_ones = false;
  if (!point_always && s == "Undefined node") {
    for (uint16_t& p : a.part) p = 0xFFFF;
    return true;
  }
  std::size_t colon = s.find(':');
  std::size_t slash = colon == std::string_view::npos ? colon : s.find('/', colon + 1);
  if (slash == std::string_view::npos) return false;
  std::size_t dot = s.find('.', slash + 1);
  if (point_always && dot == std::string_view::npos) return false;
  std::size_t node_end = dot == std::string_view::npos ? s.size() : dot;
  std::string_view fields[4] = {s.substr(0, colon), s.substr(colon + 1, slash - colon - 1),
                                s.substr(slash + 1, node_end - slash - 1),
                                dot == std::string_view::npos ? "0" : s.substr(dot + 1)};
  for (int i = 0; i < 4; ++i) {
    uint64_t v = 0;
    if (!ParseUnsigned(fields[i], 65535, v)) return false;
    a.part[i] = static_cast<uint16_t>(v);
  }
  all_ones = std::all_of(a.part, a.part + 4, [](uint16_t p) { return p == 0xFFFF; });
  if (point_always) return true;
  // A point of 0 is not shown, and the all-65535 address is shown by name.
  return !(dot != std::string_view::npos && a.part[3] == 0) && !all_ones;
}

std::string AddressKey(const Address& a) {
  if (std::all_of(a.part, a.part + 4, [](uint16_t p) { return p == 0xFFFF; })) return "Undefined node";
  std::string text =
      std::to_string(a.part[0]) + ":" + std::to_string(a.part[1]) + "/" + std::to_string(a.part[2]);
  if (a.part[3] != 0) text += "." + std::to_string(a.part[3]);
  return text;
}

// The fields of a table row between its box characters: "║", fields divided
// by "│", "║".
bool Cells(std::string_view line, std::vector<std::string_view>& cells) {
  cells.clear();
  if (line.size() < 2 || line.front() != kDoubleVertical || line.back() != kDoubleVertical) return false;
  std::string_view inner = line.substr(1, line.size() - 2);
  if (inner.find(kDoubleVertical) != std::string_view::npos) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t bar = inner.find(kVertical, start);
    cells.push_back(
        inner.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) return true;
    start = bar + 1;
  }
}

// The time (its hours right-aligned in two places) and " ".
bool TimeCell(std::string_view cell, int32_t& seconds) {
  return cell.size() >= 2 && cell.back() == ' ' && ParseTime(cell.substr(0, cell.size() - 1), seconds);
}

// " " + received right-aligned in 8 + "  " + sent right-aligned in 8 + " ".
bool BytesCell(std::string_view cell, int32_t& received, int32_t& sent) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < cell.size()) {
    if (cell[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t j = cell.find(' ', i);
    if (j == std::string_view::npos) j = cell.size();
    tokens.emplace_back(cell.substr(i, j - i));
    i = j;
  }
  if (tokens.size() != 2 || !ParseLong(tokens[0], received) || !ParseLong(tokens[1], sent)) return false;
  return cell == " " + RightAligned(tokens[0], 8) + "  " + RightAligned(tokens[1], 8) + " ";
}

// " " + a rate right-aligned in 4 + " ", or six blanks. blank is set for the
// latter; a shown rate is at most 65535 unless wide is allowed.
bool RateCell(std::string_view cell, bool& blank, int64_t& rate, bool sixteen_bits) {
  blank = cell == "      ";
  if (blank) return true;
  if (cell.size() < 6 || cell.front() != ' ' || cell.back() != ' ') return false;
  std::string_view inner = cell.substr(1, cell.size() - 2);
  std::size_t first = inner.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  std::string digits(inner.substr(first));
  uint64_t v = 0;
  if (!ParseUnsigned(digits, sixteen_bits ? 65535 : 2147483647, v)) return false;
  rate = static_cast<int64_t>(v);
  return std::string(inner) == RightAligned(digits, 4);
}

bool Clock(std::string_view s) {
  std::size_t colon = s.find(':');
  if (colon == std::string_view::npos) return false;
  for (std::string_view part : {s.substr(0, colon), s.substr(colon + 1)}) {
    // Two digits, or three for a value of 100 to 255.
    uint64_t v = 0;
    if (part.size() == 2 && IsDigits(part)) continue;
    if (part.size() != 3 || !ParseUnsigned(part, 255, v) || v < 100) return false;
  }
  return true;
}

std::string AtLine(const ReportLines& lines, const std::string& what) {
  return "report line " + std::to_string(lines.Number()) + ": " + what;
}

// A fixed line of a table: 75 characters beginning with its box corner.
std::string FixedLine(ReportLines& lines, char first, const char* what) {
  if (lines.AtEnd()) return std::string("report ends before the ") + what;
  std::string_view line = lines.Take();
  if (line.size() != kTableWidth || line[0] != first)
    return AtLine(lines, Quote(std::string(what) + " is not 75 wide", line));
  return "";
}

std::string ExactLine(ReportLines& lines, std::string_view expected, const char* what) {
  if (lines.AtEnd()) return std::string("report ends before the ") + what;
  std::string_view line = lines.Take();
  if (line != expected) return AtLine(lines, Quote(std::string("not the ") + what, line));
  return "";
}

}  // namespace vornex::fuzz
