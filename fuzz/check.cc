/*
 * Checks the console text, report and debug log of one run, and returns the first fault found as
 * text, or an empty string when there is none. CheckConsole comes first: its ConsoleFacts tell the
 * other checks which sections ran and which counts were shown. CheckReport hands one ReportLines
 * reader from section to section, so the sections must be checked in the order they are printed.
 * The ReportFacts it gathers then serve CheckDebugBlock and ExpectedStatus. ExpectedLineCount
 * stands apart and works from the bytes of a log alone.
 */
#include "fuzz/check.h"

#include <algorithm>
#include <set>

#include "version.h"

// Implementation details: the checks read the files back the way a person or
// a batch job would, by their visible layout, and never call the program's own
// formatting code. Table rows are taken apart at their box characters; every
// field must then be the canonical text of a number laid out in its field,
// which makes a row exactly 75 characters unless some number is too long for
// its field, and puts its borders under those of the heading lines. Totals are
// compared with the wrapped sums of the rows, and the sections with each other.

namespace vornex::fuzz {

namespace {

// VORNEX_VERSION has to be a string literal, because it is joined to its neighbours at compile
// time.
constexpr std::string_view kBanner = "VORNEX " VORNEX_VERSION " Beta -- T-Mail Log Analyser & Statistics Generator";
// Opens every error message; CheckConsole tells an error from a normal run by it.
constexpr std::string_view kBell3 = "\a\a\a";
constexpr std::size_t kTableWidth = 75;

// Code page 437 bytes of the frame.
constexpr char kDoubleVertical = '\xBA';   // ║
constexpr char kVertical = '\xB3';         // │
constexpr char kTopLeft = '\xC9';          // ╔
constexpr char kHeadingLeft = '\xCC';      // ╠
// Also ends the row loops of CheckSessions and CheckLinks, so no data row may begin with it.
constexpr char kAboveTotalsLeft = '\xC7';  // ╟
constexpr char kBottomLeft = '\xC8';       // ╚
constexpr char kOutgoingCell = '\xDB';     // █
constexpr char kIncomingCell = '\xB0';     // ░
constexpr char kTerminalCell = '\xB2';     // ▓

// Accepts any of the nine frame bytes at either border; which of them stands on which line is not
// checked.
bool IsPanelFrame(char c) {
  static constexpr std::string_view kFrame = "\xBA\xC9\xBB\xC8\xBC\xCC\xB9\xC7\xB6";
  return kFrame.find(c) != std::string_view::npos;
}

// Makes report bytes readable in a fault message: printable ASCII stays, any other byte becomes
// four characters, so the byte BA hex is shown as \xBA.
std::string Show(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    // Plain char may be signed; without the cast a frame byte would be negative and would index
    // kHex out of its range.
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

// The result is never empty, even for an empty line, so returning it always counts as a fault.
std::string Quote(std::string_view what, std::string_view line) {
  return std::string(what) + ": \"" + Show(line) + "\"";
}

// Keeps the low 32 bits, as 32-bit arithmetic would: 2147483648 becomes -2147483648. The way
// through unsigned types avoids signed overflow.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// The sum is formed in 64 bits, where it cannot overflow, and only then wrapped: 2147483647 + 1
// gives -2147483648.
int32_t AddWrap(int32_t a, int32_t b) { return Wrap(int64_t{a} + int64_t{b}); }
// Truncating division in 32 bits; the one overflowing quotient wraps.
int32_t DivWrap(int32_t a, int32_t b) { return Wrap(int64_t{a} / int64_t{b}); }

// A text too long for its field is returned whole, not cut: nine digits in a field of 8 stay nine,
// and the row grows by one character.
std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// An empty text is not a number, so a missing field fails here.
bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Decimal digits without leading zeros, at most max.
bool ParseUnsigned(std::string_view s, uint64_t max, uint64_t& value) {
  // A lone "0" passes while "07" does not. On failure value may hold a part of the number, so
  // callers must not use it.
  if (!IsDigits(s) || s.size() > 20 || (s.size() > 1 && s[0] == '0')) return false;
  value = 0;
  for (char c : s) {
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Testing after each digit keeps value at or below max before the next multiplication, which
    // therefore cannot overflow for the 32-bit limits used here.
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
  // The negative side reaches one further: -2147483648 is valid, 2147483648 is not.
  if (!ParseUnsigned(s, negative ? 2147483648u : 2147483647u, magnitude)) return false;
  // Zero is written without a sign, so "-0" is refused.
  if (negative && magnitude == 0) return false;
  value = Wrap(negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude));
  return true;
}

// Hours right-aligned in two places (a minus sign in front of them for a
// negative total), then :mm:ss of the absolute value.
std::string TimeText(int32_t seconds) {
  // Worked in 64 bits because the lowest 32-bit value has no positive counterpart to negate to.
  // Examples: 40 gives " 0:00:40" and -3661 gives "-1:01:01".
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
  // After the hours come exactly six characters, ":mm:ss".
  if (colon == std::string_view::npos || t.size() != colon + 6 || t[colon + 3] != ':') return false;
  uint64_t hours = 0;
  // The limit on hours only keeps the product small; the range test on total below decides whether
  // the time fits in 32 bits.
  if (!ParseUnsigned(t.substr(0, colon), 1000000, hours)) return false;
  std::string_view mm = t.substr(colon + 1, 2);
  std::string_view ss = t.substr(colon + 4, 2);
  if (!IsDigits(mm) || !IsDigits(ss)) return false;
  int64_t total = static_cast<int64_t>(hours) * 3600 + ((mm[0] - '0') * 10 + (mm[1] - '0')) * 60 +
                  (ss[0] - '0') * 10 + (ss[1] - '0');
  if (negative) total = -total;
  if (total < INT32_MIN || total > INT32_MAX) return false;
  seconds = static_cast<int32_t>(total);
  // Writing the value out again and comparing catches what the parsing lets through: wrong
  // padding, a signed zero, or minutes above 59. "0:75:00" reads as 4500 seconds, which is written
  // " 1:15:00", so it fails.
  return TimeText(seconds) == s;
}

// The first 8 characters of a time text longer than that (100 hours or more).
bool IsCutTime(std::string_view s) {
  std::size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
  std::size_t digits = i;
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
  // digits is a position that counts the minus sign too. Three places are reached by "100" and
  // also by "-12", since "-12:00:00" already has nine characters and is cut to "-12:00:0".
  if (digits == i || digits < 3 || s[i] == '0' || s.size() != 8) return false;
  // From the end of the hours every third character is a colon and the two after it are digits. In
  // "100:00:0" the colons fall at positions 3 and 6, and the text simply stops after one digit of
  // the seconds.
  for (std::size_t k = digits, group = 0; k < s.size(); ++k, ++group) {
    bool colon = group % 3 == 0;
    if (colon ? s[k] != ':' : (s[k] < '0' || s[k] > '9')) return false;
  }
  return true;
}

// Share of a day in whole percent, halves away from zero, as 16 bits.
uint16_t DayPercent(int32_t seconds) {
  int64_t s = seconds;
  // One percent of a day is 864 seconds, so this is s / 864 with half added, both doubled to stay
  // in whole numbers: 431 gives 1726 / 1728 = 0, and 432 gives 1728 / 1728 = 1. Negative times are
  // rounded on their absolute value.
  int64_t q = s >= 0 ? (2 * s + 864) / 1728 : -((-2 * s + 864) / 1728);
  // A negative percentage wraps into 16 bits, so -1 becomes 65535, which is why the panel and
  // console fields are read with that limit.
  return static_cast<uint16_t>(static_cast<uint64_t>(q) & 0xFFFFu);
}

// The parts are zone, net, node and point, in the order that decides the sorting. All four at
// 65535 mean the undefined node, which therefore sorts last.
struct Address {
  uint16_t part[4] = {0, 0, 0, 0};
  bool operator<(const Address& o) const {
    return std::lexicographical_compare(part, part + 4, o.part, o.part + 4);
  }
};

// zone:net/node, and .point when it is not 0 (or always, in debug entries).
bool ParseAddressText(std::string_view s, bool point_always, Address& a) {
  bool all_ones = false;
  // Only the report uses the name; a debug entry must spell the four numbers out, even for this
  // address.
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
  // For "2:5020/400" the fields are 2, 5020, 400 and a supplied "0" for the point. A missing
  // number leaves an empty field, which ParseUnsigned refuses.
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

// Gives an address one spelling whichever file it came from: "2:5020/101.0" of a debug entry and
// "2:5020/101" of a report row both become "2:5020/101". The comparison of the two link lists
// depends on this.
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
  // The cells are views into line, so they stay valid only as long as the report text does.
  cells.clear();
  if (line.size() < 2 || line.front() != kDoubleVertical || line.back() != kDoubleVertical) return false;
  std::string_view inner = line.substr(1, line.size() - 2);
  if (inner.find(kDoubleVertical) != std::string_view::npos) return false;
  std::size_t start = 0;
  // A row with n dividers yields n + 1 cells, empty ones included, so callers can tell the kind of
  // row by the number of cells.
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
  // The two numbers are first picked out at any spacing, and the cell is then rebuilt from them
  // and compared. 1000 and 10 must give "     1000        10 ", which is 20 characters.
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
  // rate is left as it was for a blank cell, so callers test blank before they use it.
  if (blank) return true;
  if (cell.size() < 6 || cell.front() != ' ' || cell.back() != ' ') return false;
  std::string_view inner = cell.substr(1, cell.size() - 2);
  std::size_t first = inner.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  std::string digits(inner.substr(first));
  uint64_t v = 0;
  if (!ParseUnsigned(digits, sixteen_bits ? 65535 : 2147483647, v)) return false;
  rate = static_cast<int64_t>(v);
  // The padding must be that of a field of 4: a rate of 25 is "  25" between its two outer blanks,
  // while a rate of five digits makes the cell wider.
  return std::string(inner) == RightAligned(digits, 4);
}

// Checks the shape hh:mm, not the range: two digits pass with any value, so hours are not held to
// 23 nor minutes to 59.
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

class ReportLines {
 public:
  // Stores views, not copies: the text must outlive the reader and everything taken from it.
  explicit ReportLines(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      lines_.push_back(text.substr(start, end - start));
      start = end + 2;
    }
  }
  bool AtEnd() const { return next_ >= lines_.size(); }
  // The end of the text and an empty line both give an empty view, here and in Take; AtEnd tells
  // them apart.
  std::string_view Peek() const { return AtEnd() ? std::string_view() : lines_[next_]; }
  std::string_view Take() { return AtEnd() ? std::string_view() : lines_[next_++]; }
  std::size_t Number() const { return next_; }  // 1-based number of the line last taken
  const std::vector<std::string_view>& all() const { return lines_; }

 private:
  std::vector<std::string_view> lines_;
  std::size_t next_ = 0;
};

std::string AtLine(const ReportLines& lines, const std::string& what) {
  return "report line " + std::to_string(lines.Number()) + ": " + what;
}

// A fixed line of a table: 75 characters beginning with its box corner.
std::string FixedLine(ReportLines& lines, char first, const char* what) {
  // Only the width and the first character are checked, so the wording of a heading may change
  // without touching this check.
  if (lines.AtEnd()) return std::string("report ends before the ") + what;
  std::string_view line = lines.Take();
  if (line.size() != kTableWidth || line[0] != first)
    return AtLine(lines, Quote(std::string(what) + " is not 75 wide", line));
  return "";
}

std::string ExactLine(ReportLines& lines, std::string_view expected, const char* what) {
  // Needed above all when the expected line is empty: Take returns an empty view at the end, and a
  // missing empty line would otherwise pass.
  if (lines.AtEnd()) return std::string("report ends before the ") + what;
  std::string_view line = lines.Take();
  if (line != expected) return AtLine(lines, Quote(std::string("not the ") + what, line));
  return "";
}

std::string CheckHistogram(ReportLines& lines, const ConsoleFacts& console, ReportFacts& facts) {
  // The histogram takes 18 lines and the empty line after it, so the fixed indexes into sheet
  // below are in range.
  if (lines.all().size() < 19) return "report too short for the histogram";
  std::vector<std::string_view> sheet;
  for (int i = 0; i < 18; ++i) {
    std::string_view line = lines.Take();
    if (line.size() != kTableWidth) return AtLine(lines, Quote("histogram line is not 75 wide", line));
    // Indexes 57 and 74 hold the left and right border of the panel beside the bars.
    if (!IsPanelFrame(line[57]) || !IsPanelFrame(line[74]))
      return AtLine(lines, Quote("panel frame broken", line));
    sheet.push_back(line);
  }
  // Each bar, from its bottom cell up: outgoing, incoming, terminal, blank.
  for (std::size_t column = 6; column < 54; ++column) {
    // Going up a bar, the rank may stay or rise but not fall. Outgoing, incoming, blank gives 0,
    // 1, 3 and passes; an outgoing cell above a blank gives 3, 0 and fails. A byte that is none of
    // the four ranks -1 and fails at once.
    int rank = 0;
    for (int cell = 15; cell >= 0; --cell) {
      char c = sheet[static_cast<std::size_t>(cell)][column];
      int r = c == kOutgoingCell ? 0 : c == kIncomingCell ? 1 : c == kTerminalCell ? 2 : c == ' ' ? 3 : -1;
      if (r < rank) return "histogram column at position " + std::to_string(column + 1) + " is not stacked";
      rank = r;
    }
  }
  facts.panel_date = std::string(sheet[1].substr(62, 10));
  int32_t seconds[4] = {0, 0, 0, 0};
  bool known[4] = {false, false, false, false};
  for (int k = 0; k < 4; ++k) {
    // The panel shows four times, at sheet indexes 3, 7, 11 and 15, each with its percentage on
    // the next line. The first is the total, the other three are the directions.
    std::string_view time = sheet[static_cast<std::size_t>(3 + 4 * k)].substr(65, 8);
    known[k] = ParseTime(time, seconds[k]);
    // A time too long for the panel is cut to its first 8 characters.
    if (!known[k] && !IsCutTime(time)) return Quote("histogram panel time", time);
    std::string_view busy = sheet[static_cast<std::size_t>(4 + 4 * k)].substr(67, 7);
    std::size_t percent_sign = busy.find('%');
    uint64_t percent = 0;
    // The number starts at the first character of the field, then comes the sign, and only blanks
    // may follow up to the panel's border.
    if (percent_sign == std::string_view::npos ||
        !ParseUnsigned(busy.substr(0, percent_sign), 65535, percent) ||
        busy.find_first_not_of(' ', percent_sign + 1) != std::string_view::npos) {
      return Quote("histogram panel percentage", busy);
    }
    // A cut time no longer tells its seconds, so its percentage can only be checked for shape.
    if (known[k] && percent != DayPercent(seconds[k]))
      return Quote("percentage does not match its time", busy);
    if (k == 0 && percent != console.busy_percent) return "console busy percentage differs from the panel's";
  }
  // The sum can be checked only when no time was cut. It wraps as 32-bit totals do.
  if (known[0] && known[1] && known[2] && known[3] &&
      seconds[0] != AddWrap(AddWrap(seconds[1], seconds[2]), seconds[3])) {
    return "histogram total time is not the sum of the three directions";
  }
  // Kept for CheckSessions, which compares it with the total of its rows, and for ExpectedStatus.
  if (known[0]) {
    facts.busy_seconds_known = true;
    facts.busy_seconds = seconds[0];
  }
  return ExactLine(lines, "", "empty line after the histogram");
}

// A terminal row leaves received and sent at 0 and station empty, since the report shows neither
// for it.
struct SessionRow {
  bool terminal = false;
  int32_t duration = 0;
  int32_t received = 0;
  int32_t sent = 0;
  std::string station;
};

// Returns a short name of the field at fault; CheckSessions adds the line and its number. The
// fields of row are complete only when the result is empty.
std::string SessionRowFault(std::string_view line, SessionRow& row) {
  std::vector<std::string_view> cells;
  if (!Cells(line, cells) || cells.size() != 5) return "not a session row";
  std::string_view times = cells[0];
  // 13 is a blank, "hh:mm-hh:mm" and a blank; a clock part of three digits makes the cell longer.
  if (times.size() < 13 || times.front() != ' ' || times.back() != ' ') return "start and stop";
  std::string_view span = times.substr(1, times.size() - 2);
  std::size_t dash = span.find('-');
  if (dash == std::string_view::npos || !Clock(span.substr(0, dash)) || !Clock(span.substr(dash + 1))) {
    return "start and stop";
  }
  std::string_view who = cells[1];
  // 21 is a blank, two characters of direction, at least 16 of station, the password mark and a
  // blank. Taking 5 off the cell's length below leaves the station alone.
  if (who.size() < 21 || who.front() != ' ' || who.back() != ' ') return "station field";
  std::string_view direction = who.substr(1, 2);
  std::string_view station = who.substr(3, who.size() - 5);
  char password = who[who.size() - 2];
  if (std::string_view("*!? ").find(password) == std::string_view::npos) return "password mark";
  std::size_t text_end = station.find_last_not_of(' ');
  if (text_end == std::string_view::npos) return "empty station";
  std::string text(station.substr(0, text_end + 1));
  // The station is padded to 16 but keeps at least one blank behind it: 10 characters are followed
  // by 6 blanks, 16 characters by one, which widens the row.
  if (station.size() != std::max<std::size_t>(16, text.size() + 1)) return "station padding";
  row.terminal = direction == "  ";
  if (row.terminal) {
    if (text != "Human caller") return "terminal call without \"Human caller\"";
  } else {
    Address a;
    if ((direction != "i " && direction != "o ") || !ParseAddressText(text, false, a)) return "station";
    row.station = text;
  }
  if (!TimeCell(cells[2], row.duration)) return "duration";
  if (row.terminal) {
    // 20 blanks are the width of a byte cell with both numbers in their fields of 8.
    if (cells[3] != std::string(20, ' ') || cells[4] != "      ")
      return "terminal call shows bytes or a rate";
    return "";
  }
  if (!BytesCell(cells[3], row.received, row.sent)) return "byte counts";
  bool blank = false;
  int64_t rate = 0;
  if (!RateCell(cells[4], blank, rate, false)) return "rate";
  // A duration of 0 must not reach the division and counts as no rate. Otherwise 1000 bytes
  // received and 10 sent in 40 seconds give 1010 / 40 = 25. A quotient of 0 or less has to be
  // shown as a blank cell.
  int32_t q = row.duration == 0 ? 0 : DivWrap(AddWrap(row.received, row.sent), row.duration);
  if (blank != (q <= 0) || (!blank && rate != q)) return "rate is not bytes per second";
  return "";
}

std::string CheckSessions(ReportLines& lines, ReportFacts& facts, std::vector<SessionRow>& rows) {
  std::string fault;
  if (!(fault = ExactLine(lines, "", "empty line before the sessions title")).empty()) return fault;
  if (!(fault = ExactLine(lines, "                        *** Sessions Statistics ***", "sessions title"))
           .empty()) {
    return fault;
  }
  if (!(fault = ExactLine(lines, "", "empty line after the sessions title")).empty()) return fault;
  // The left borders of the four heading lines, from top to bottom.
  const char firsts[] = {kTopLeft, kDoubleVertical, kDoubleVertical, kHeadingLeft};
  for (char first : firsts) {
    if (!(fault = FixedLine(lines, first, "sessions heading")).empty()) return fault;
  }
  int32_t duration = 0, received = 0, sent = 0, traffic = 0;
  bool bytes_known = true;
  // substr is used rather than an index because the next line may be empty; such a line then fails
  // as a row.
  while (!lines.AtEnd() && lines.Peek().substr(0, 1) != std::string_view(&kAboveTotalsLeft, 1)) {
    std::string_view line = lines.Take();
    SessionRow row;
    std::string what = SessionRowFault(line, row);
    if (!what.empty()) return AtLine(lines, Quote("session row: " + what, line));
    duration = AddWrap(duration, row.duration);
    // A terminal row hides its byte counts, which still count in the totals.
    if (row.terminal) bytes_known = false;
    received = AddWrap(received, row.received);
    sent = AddWrap(sent, row.sent);
    // Only sessions that moved bytes count towards the average. With 1010 bytes in 40 seconds and
    // another session of 60 seconds without bytes, the average is 1010 / 40 = 25, not 1010 / 100 =
    // 10.
    if (row.received > 0 || row.sent > 0) traffic = AddWrap(traffic, row.duration);
    rows.push_back(row);
  }
  facts.session_rows = static_cast<uint32_t>(rows.size());
  if (!(fault = FixedLine(lines, kAboveTotalsLeft, "line above the sessions totals")).empty()) return fault;
  if (lines.AtEnd()) return "report ends before the sessions totals";
  std::string_view totals = lines.Take();
  std::vector<std::string_view> cells;
  // Unlike the rows, this line carries a blank behind its right border, which is taken off before
  // the cells are split.
  if (totals.size() < 3 || totals.substr(totals.size() - 2) != "\xBA " ||
      !Cells(totals.substr(0, totals.size() - 1), cells) || cells.size() != 4) {
    return AtLine(lines, Quote("sessions totals row", totals));
  }
  // The label fills the place of the first two cells and their divider: 15 + 5 + 15 characters are
  // the 13 + 1 + 21 of a row.
  std::string label = " Total ....... " + RightAligned(std::to_string(rows.size()), 5) + std::string(15, ' ');
  int32_t shown_duration = 0, shown_received = 0, shown_sent = 0;
  if (cells[0] != label) return AtLine(lines, Quote("sessions count does not match the rows", totals));
  if (!TimeCell(cells[1], shown_duration) || shown_duration != duration) {
    return AtLine(lines, Quote("sessions total time is not the sum of the rows", totals));
  }
  if (!BytesCell(cells[2], shown_received, shown_sent))
    return AtLine(lines, Quote("sessions total bytes", totals));
  bool blank = false;
  int64_t rate = 0;
  if (!RateCell(cells[3], blank, rate, false)) return AtLine(lines, Quote("sessions average rate", totals));
  // With a terminal call in the list the sums of the visible rows may fall short, so the totals
  // are then checked only for their layout.
  if (bytes_known) {
    if (shown_received != received || shown_sent != sent) {
      return AtLine(lines, Quote("sessions total bytes are not the sums of the rows", totals));
    }
    int32_t q = traffic > 0 ? DivWrap(AddWrap(received, sent), traffic) : 0;
    if (blank != (q <= 0) || (!blank && rate != q))
      return AtLine(lines, Quote("sessions average rate", totals));
  }
  // Both sections cover the same sessions, so their total times must agree wherever the
  // histogram's could be read.
  if (facts.busy_seconds_known && facts.busy_seconds != duration) {
    return "histogram total time is not the sessions' total time";
  }
  // Supplies the total when the histogram is off or its time was cut, so that ExpectedStatus can
  // still judge the run.
  facts.busy_seconds_known = true;
  facts.busy_seconds = duration;
  if (!(fault = FixedLine(lines, kBottomLeft, "sessions bottom line")).empty()) return fault;
  return ExactLine(lines, "", "empty line after the sessions table");
}

// Returns a short name of the field at fault, or an empty string; the out values are meant for use
// only in the latter case. min and max keep the caller's values when their cells are blank.
std::string LinkRowFault(std::string_view line, Address& address, int32_t& online, bool& min_blank,
                         int64_t& min, bool& max_blank, int64_t& max) {
  std::vector<std::string_view> cells;
  if (!Cells(line, cells) || cells.size() != 7) return "not a link row";
  if (cells[0].size() != 3 || cells[0][0] != ' ' || cells[0][2] != ' ' ||
      std::string_view("*!? ").find(cells[0][1]) == std::string_view::npos) {
    return "password mark";
  }
  std::string_view who = cells[1];
  // 17 is a blank, at least 15 characters of station and a blank; the direction and the password
  // mark have no place in this cell.
  if (who.size() < 17 || who.front() != ' ' || who.back() != ' ') return "station field";
  std::string_view station = who.substr(1, who.size() - 2);
  std::size_t text_end = station.find_last_not_of(' ');
  if (text_end == std::string_view::npos) return "empty station";
  std::string_view text = station.substr(0, text_end + 1);
  if (station.size() != std::max<std::size_t>(15, text.size() + 1)) return "station padding";
  if (!ParseAddressText(text, false, address)) return "station";
  int32_t received = 0, sent = 0;
  if (!TimeCell(cells[2], online)) return "on-line time";
  if (!BytesCell(cells[3], received, sent)) return "byte counts";
  bool avg_blank = false;
  int64_t avg = 0;
  if (!RateCell(cells[4], min_blank, min, true) || !RateCell(cells[5], max_blank, max, true) ||
      !RateCell(cells[6], avg_blank, avg, true)) {
    return "rates";
  }
  // 65535 stands for no minimum and 0 for no maximum; a minimum comes with a
  // maximum, not the other way round (a lone rate of 65535).
  if ((!min_blank && min == 65535) || (!max_blank && max == 0) || (!min_blank && max_blank) ||
      (!min_blank && min > max)) {
    return "minimum and maximum rates";
  }
  int64_t expected_avg = 0;
  // Links keep their rates in 16 bits, so only the low half of the quotient counts: 70000 is shown
  // as 4464, and 65536 becomes 0, which must be a blank cell. A time of 0 or less gives no
  // average.
  if (online > 0) expected_avg = static_cast<uint32_t>(DivWrap(AddWrap(received, sent), online)) & 0xFFFFu;
  if (avg_blank != (expected_avg == 0) || (!avg_blank && avg != expected_avg)) return "average rate";
  return "";
}

// sessions is null when the report has no sessions list; the links are then checked only against
// themselves.
std::string CheckLinks(ReportLines& lines, const std::vector<SessionRow>* sessions, ReportFacts& facts) {
  std::string fault;
  if (!(fault = ExactLine(lines, "", "empty line before the links title")).empty()) return fault;
  if (!(fault = ExactLine(lines, "                          *** Links Statistics ***", "links title"))
           .empty()) {
    return fault;
  }
  if (!(fault = ExactLine(lines, "", "empty line after the links title")).empty()) return fault;
  const char firsts[] = {kTopLeft, kDoubleVertical, kDoubleVertical, kHeadingLeft};
  for (char first : firsts) {
    if (!(fault = FixedLine(lines, first, "links heading")).empty()) return fault;
  }
  int32_t online_sum = 0;
  // The starting values are the same ones that stand for no minimum and no maximum. If no row
  // shows a rate they stay unchanged, and the totals row must then be blank as well.
  int64_t lowest = 65535, highest = 0;
  bool first_row = true;
  Address previous;
  while (!lines.AtEnd() && lines.Peek().substr(0, 1) != std::string_view(&kAboveTotalsLeft, 1)) {
    std::string_view line = lines.Take();
    Address address;
    int32_t online = 0;
    bool min_blank = false, max_blank = false;
    int64_t min = 0, max = 0;
    std::string what = LinkRowFault(line, address, online, min_blank, min, max_blank, max);
    if (!what.empty()) return AtLine(lines, Quote("link row: " + what, line));
    // The order is strict, so the same address on two rows fails too.
    if (!first_row && !(previous < address))
      return AtLine(lines, Quote("links not in ascending order", line));
    first_row = false;
    previous = address;
    online_sum = AddWrap(online_sum, online);
    if (!min_blank) lowest = std::min(lowest, min);
    if (!max_blank) highest = std::max(highest, max);
    facts.link_stations.push_back(AddressKey(address));
  }
  facts.link_rows = static_cast<uint32_t>(facts.link_stations.size());
  if (!(fault = FixedLine(lines, kAboveTotalsLeft, "line above the links totals")).empty()) return fault;
  if (lines.AtEnd()) return "report ends before the links totals";
  std::string_view totals = lines.Take();
  std::vector<std::string_view> cells;
  if (!Cells(totals, cells) || cells.size() != 6) return AtLine(lines, Quote("links totals row", totals));
  // 15 + 5 + 1 characters take the place of a row's password and station cells with their divider,
  // 3 + 1 + 17.
  if (cells[0] != " Total ....... " + RightAligned(std::to_string(facts.link_rows), 5) + " ") {
    return AtLine(lines, Quote("links count does not match the rows", totals));
  }
  int32_t online = 0, received = 0, sent = 0;
  bool min_blank = false, max_blank = false, avg_blank = false;
  int64_t min = 0, max = 0, avg = 0;
  if (!TimeCell(cells[1], online) || !BytesCell(cells[2], received, sent) ||
      !RateCell(cells[3], min_blank, min, true) || !RateCell(cells[4], max_blank, max, true) ||
      !RateCell(cells[5], avg_blank, avg, true)) {
    return AtLine(lines, Quote("links totals row", totals));
  }
  if (min_blank != (lowest == 65535) || (!min_blank && min != lowest) || max_blank != (highest == 0) ||
      (!max_blank && max != highest)) {
    return AtLine(lines, Quote("overall rates are not the links' lowest and highest", totals));
  }
  if (sessions != nullptr) {
    // Every mail session belongs to exactly one link; terminal calls to none.
    int32_t mail_time = 0;
    // Sets are compared because a station may have several sessions but has only one link row.
    std::set<std::string> stations;
    for (const SessionRow& row : *sessions) {
      if (row.terminal) continue;
      mail_time = AddWrap(mail_time, row.duration);
      stations.insert(row.station);
    }
    std::set<std::string> links(facts.link_stations.begin(), facts.link_stations.end());
    if (stations != links) return "the links are not the stations of the sessions list";
    if (online != mail_time)
      return AtLine(lines, Quote("links total time is not that of the mail sessions", totals));
  }
  if (!(fault = FixedLine(lines, kBottomLeft, "links bottom line")).empty()) return fault;
  return ExactLine(lines, "", "empty line after the links table");
}

std::string CheckFooter(ReportLines& lines, const ConsoleFacts& console) {
  if (lines.AtEnd()) return "report has no footer";
  std::string_view footer = lines.Take();
  // The first 10 characters of the footer are the date field; the rest is fixed text and the
  // version.
  std::string tail = std::string(47, ' ') + "Vornex " + std::string(kVersion);
  if (footer.size() != 10 + tail.size() || footer.substr(10) != tail)
    return AtLine(lines, Quote("footer", footer));
  std::string_view date = footer.substr(0, 10);
  if (console.sessions || console.links) {
    // The shape is two blanks and then dd/mm/yy, as in "  14/03/96"; the digits are not checked
    // for being a real date.
    bool shaped = date.substr(0, 2) == "  " && IsDigits(date.substr(2, 2)) && date[4] == '/' &&
                  IsDigits(date.substr(5, 2)) && date[7] == '/' && IsDigits(date.substr(8, 2));
    if (!shaped) return AtLine(lines, Quote("footer date", footer));
  } else if (date != std::string(10, ' ')) {
    return AtLine(lines, Quote("footer of a histogram-only report has a date", footer));
  }
  return "";
}

// Console parsing: a cursor over the bytes.
class Cursor {
 public:
  // Holds a view only, so the console text must outlive the cursor.
  explicit Cursor(std::string_view text) : rest_(text) {}
  bool AtEnd() const { return rest_.empty(); }
  bool Take(std::string_view prefix) {
    // Nothing is consumed on a mismatch, which lets callers try one prefix after another at the
    // same place.
    if (rest_.substr(0, prefix.size()) != prefix) return false;
    rest_.remove_prefix(prefix.size());
    return true;
  }
  // Up to (not including) the next LF, which is consumed; false without one.
  bool Line(std::string& line) {
    std::size_t end = rest_.find('\n');
    if (end == std::string_view::npos) return false;
    line = std::string(rest_.substr(0, end));
    rest_.remove_prefix(end + 1);
    return true;
  }
  bool Number(uint64_t max, uint64_t& value) {
    // The whole run of digits is taken as one number, so a leading zero or a value above max fails
    // and leaves the cursor where it was.
    std::size_t n = 0;
    while (n < rest_.size() && rest_[n] >= '0' && rest_[n] <= '9') ++n;
    if (!ParseUnsigned(rest_.substr(0, n), max, value)) return false;
    rest_.remove_prefix(n);
    return true;
  }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

}  // namespace

std::string CheckConsole(std::string_view console, const std::string& fatal_message, ConsoleFacts& facts) {
  facts = ConsoleFacts{};
  bool fatal = !fatal_message.empty();
  if (fatal) {
    // The fatal message is removed first; what is left must then be the beginning of a normal
    // console, cut at a place where a run can stop.
    std::string last = fatal_message + "\n";
    if (console.size() < last.size() || console.substr(console.size() - last.size()) != last) {
      return "the fatal stop's message is not the console's last line";
    }
    console.remove_suffix(last.size());
  }
  Cursor c(console);
  std::string line;
  // The banner is its fixed line, one line of free but not empty text, and an empty line.
  if (!c.Take(kBanner) || !c.Take("\n") || !c.Line(line) || line.empty() || !c.Take("\n")) return "banner";
  // Where a fatal stop may cut the console: only at the end of what is there.
  auto cut = [&]() { return fatal && c.AtEnd(); };
  if (cut()) return "";
  if (c.Take("Usage: VORNEX [keys] [logfile]\n")) {
    facts.kind = ConsoleKind::kUsage;
    facts.complete = true;
    if (fatal) return "fatal stop after the usage text";
    if (!c.Take("\nKeys available:\n")) return Quote("usage text", c.rest());
    // Each of the six key lines is known only by its indent and dash; the descriptions are free.
    for (int k = 0; k < 6; ++k) {
      if (!c.Take("     -") || !c.Line(line)) return Quote("usage text", c.rest());
    }
    return c.Take("\n") && c.AtEnd() ? "" : Quote("end of the usage text", c.rest());
  }
  if (c.Take(kBell3)) {
    facts.complete = !fatal;
    if (c.Take("Error: Invalid key ")) {
      if (fatal) return "fatal stop after an invalid key";
      facts.kind = ConsoleKind::kInvalidKey;
      std::string_view rest = c.rest();
      // The key's character may be absent, so both a bare line end and one character with a line
      // end are accepted.
      return (rest == "\n" || (rest.size() == 2 && rest[1] == '\n')) ? ""
                                                                     : Quote("invalid key message", rest);
    }
    if (c.Take("Error: Log file not found - ")) {
      facts.kind = ConsoleKind::kLogNotFound;
      std::string_view rest = c.rest();
      // The name is found from the end of the text, not with Line, because it comes from the
      // command line and may contain a line end itself.
      if (rest.size() < 2 || rest.substr(rest.size() - 2) != "\n\n")
        return Quote("log not found message", rest);
      facts.log_name = std::string(rest.substr(0, rest.size() - 2));
      return "";
    }
    return Quote("unknown error message", c.rest());
  }
  facts.kind = ConsoleKind::kRun;
  if (!c.Take("   Using log  : ") || !c.Line(facts.log_name)) return Quote("\"Using log\" line", c.rest());
  if (!c.Take("   Statistics : ") || !c.Line(facts.report_name))
    return Quote("\"Statistics\" line", c.rest());
  if (c.Take("   Debug info ")) {
    // "+ " marks a debug log that is appended to, ": " one that starts afresh; CheckRun holds the
    // file's content against this flag.
    facts.debug_append = c.Take("+ ");
    if ((!facts.debug_append && !c.Take(": ")) || !c.Line(facts.debug_name) || facts.debug_name.empty()) {
      return Quote("\"Debug info\" line", c.rest());
    }
  }
  if (cut()) return "";
  // The progress line, rewritten in place on multiples of 25, then the total.
  uint64_t shown = 0;
  bool first = true;
  while (c.Take("   Processing : ")) {
    uint64_t count = 0;
    if (!c.Number(2147483647, count) || !c.Take(" lines")) return Quote("progress line", c.rest());
    if (c.Take("\r")) {
      // Counts may repeat but not go back, and each must be a multiple of 25.
      if (count % 25 != 0 || (!first && count < shown)) return "progress count " + std::to_string(count);
      shown = count;
      first = false;
      if (cut()) return "";
      continue;
    }
    if (!c.Take(".\n")) return Quote("progress line", c.rest());
    // A total that is itself a multiple of 25 must have been the last progress count: 50 needs a
    // progress of 50 before it, while 60 may follow 50. A total of 0 needs a progress of 0 for the
    // same reason.
    if (count < shown || (count % 25 == 0 && (first || count != shown))) {
      return "final count " + std::to_string(count) + " after progress " + std::to_string(shown);
    }
    facts.lines = static_cast<int64_t>(count);
    break;
  }
  // A negative count means that no final line was read, which is acceptable only where a fatal
  // stop cut the console.
  if (facts.lines < 0) return cut() ? "" : Quote("no final line count", c.rest());
  struct Section {
    std::string_view label;
    bool* on;
    uint32_t* value;
    bool percent;
  };
  // The order is that of the console. A label that is absent leaves its section off, and one out
  // of order is left over and fails at the end of the console.
  Section sections[] = {{"   Busy line  : ", &facts.histogram, &facts.busy_percent, true},
                        {"   Sessions   : ", &facts.sessions, &facts.session_count, false},
                        {"   Links      : ", &facts.links, &facts.link_count, false}};
  for (Section& s : sections) {
    if (cut()) return "";
    if (!c.Take(s.label)) continue;
    *s.on = true;
    // The section is already marked as on here, so a fatal stop between label and figure still
    // shows which section was being made.
    if (cut()) return "";
    uint64_t v = 0;
    if (!c.Number(s.percent ? 65535 : 4294967295u, v) || (s.percent && !c.Take("%")) || !c.Take("\n"))
      return Quote("section line", c.rest());
    *s.value = static_cast<uint32_t>(v);
  }
  if (cut()) return "";
  if (!c.Take("\n") || !c.AtEnd()) return Quote("end of the console", c.rest());
  // A fatal stop may still come with the debug log's closing line.
  facts.complete = !fatal;
  return "";
}

std::string CheckReport(std::string_view report, const ConsoleFacts& console, ReportFacts& facts) {
  facts = ReportFacts{};
  if (report.empty()) {
    // A run without any section may leave an empty report; otherwise at least the footer is due.
    return (console.histogram || console.sessions || console.links) ? "report is empty" : "";
  }
  if (report.size() < 2 || report.substr(report.size() - 2) != "\r\n")
    return "report does not end with a line end";
  ReportLines lines(report);
  for (std::string_view line : lines.all()) {
    // The text was split at CR LF pairs, so a CR or LF still inside a line stands alone.
    if (line.find_first_of("\r\n") != std::string_view::npos)
      return Quote("stray line end in the report", line);
  }
  std::string fault;
  if (console.histogram && !(fault = CheckHistogram(lines, console, facts)).empty()) return fault;
  std::vector<SessionRow> rows;
  // rows is filled here and then used by CheckLinks, so the sessions must be checked before the
  // links.
  if (console.sessions) {
    if (!(fault = CheckSessions(lines, facts, rows)).empty()) return fault;
    if (facts.session_rows != console.session_count) return "console session count is not the rows'";
  }
  if (console.links) {
    if (!(fault = CheckLinks(lines, console.sessions ? &rows : nullptr, facts)).empty()) return fault;
    if (facts.link_rows != console.link_count) return "console link count is not the rows'";
  }
  if (console.histogram || console.sessions || console.links) {
    if (!(fault = CheckFooter(lines, console)).empty()) return fault;
  }
  if (!lines.AtEnd()) return AtLine(lines, Quote("report goes on after its end", lines.Peek()));
  return "";
}

namespace {

// "a(b) c(d)": free heap and largest block before and after one record, each
// at least six digits, and equal since nothing is ever freed.
bool HeapFigures(std::string_view s, int64_t& before, int64_t& after) {
  // Both helpers shorten s, this function's own copy of the view, so each call goes on where the
  // last one stopped.
  auto number = [&s](int64_t& v) {
    std::size_t n = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
    if (n < 6) return false;
    std::string_view digits = s.substr(0, n);
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    // ParseUnsigned refuses leading zeros, so the padding had to be stripped first: "000512" is
    // read as 512.
    uint64_t u = 0;
    if (!ParseUnsigned(digits, 2147483647, u)) return false;
    v = static_cast<int64_t>(u);
    s.remove_prefix(n);
    return true;
  };
  auto take = [&s](std::string_view t) {
    if (s.substr(0, t.size()) != t) return false;
    s.remove_prefix(t.size());
    return true;
  };
  int64_t b2 = 0, a2 = 0;
  // The order of the operands is the order of the text. "065536(065536) 065520(065520)" gives
  // before 65536 and after 65520, with nothing left over.
  return number(before) && take("(") && number(b2) && take(") ") && number(after) && take("(") &&
         number(a2) && take(")") && s.empty() && b2 == before && a2 == after;
}

// A count with at least six digits, "0" put in front.
bool PaddedCount(std::string_view s, int64_t& v) {
  if (s.size() < 6 || !IsDigits(s)) return false;
  // Zeros may only fill up to six digits: "000025" is 25, but "0000025" is refused.
  if (s.size() > 6 && s[0] == '0') return false;
  while (s.size() > 1 && s[0] == '0') s.remove_prefix(1);
  uint64_t u = 0;
  if (!ParseUnsigned(s, 2147483647, u)) return false;
  v = static_cast<int64_t>(u);
  return true;
}

}  // namespace

std::string CheckDebugBlock(std::string_view block, const ConsoleFacts& console, const ReportFacts* report,
                            int32_t arena_bytes, bool complete, DebugFacts& facts) {
  // Besides its own layout the block is held against the console and, when given, the report's
  // list of links. arena_bytes is the free heap before the first record.
  facts = DebugFacts{};
  if (block.empty()) return complete ? "debug log block is empty" : "";
  bool whole_lines = block.size() >= 2 && block.substr(block.size() - 2) == "\r\n";
  if (complete && !whole_lines) return "debug log does not end with a line end";
  ReportLines lines(block);
  std::vector<std::string_view> all = lines.all();
  // A fatal stop between the bytes of one entry is possible only for a write
  // failure, which leaves the last line cut; it is not looked at.
  if (!whole_lines) all.pop_back();
  auto at = [](std::size_t i, const std::string& what, std::string_view line) {
    return "debug line " + std::to_string(i + 1) + ": " + Quote(what, line);
  };
  if (all.empty()) return "";
  constexpr std::string_view kHeader = "------ Vornex " VORNEX_VERSION " Debug log of ";
  constexpr std::string_view kGenerated = " generated at ";
  std::string_view header = all[0];
  std::size_t generated = header.find(kGenerated);
  if (header.substr(0, kHeader.size()) != kHeader || generated == std::string_view::npos) {
    return at(0, "header", header);
  }
  // The text between the two fixed parts is the day the run reports on; CheckRun looks up the
  // expected sessions by it.
  facts.target_date = std::string(header.substr(kHeader.size(), generated - kHeader.size()));
  std::string_view date = header.substr(generated + kGenerated.size());
  // The year begins at index 6 and has any number of digits without a leading zero, so
  // "02/01/1996" passes and "02/01/096" does not.
  if (date.size() < 7 || !IsDigits(date.substr(0, 2)) || date[2] != '/' || !IsDigits(date.substr(3, 2)) ||
      date[5] != '/' || !IsDigits(date.substr(6)) || (date.size() > 7 && date[6] == '0')) {
    return at(0, "header date", header);
  }
  std::size_t i = 1;
  if (i < all.size() && !all[i].empty()) return at(i, "no empty line after the header", all[i]);
  ++i;
  if (console.kind == ConsoleKind::kLogNotFound) {
    // The name is the command line's, which may hold line ends of its own.
    std::string expected =
        std::string(all[0]) + "\r\n\r\n       ? Log file not found: " + console.log_name + "\r\n";
    if (block != expected) return Quote("debug log of a missing log", block);
    return "";
  }

  // The entries written while the log is read: sessions, and the end of a log
  // whose last line has no line end (followed by at most the session that
  // line completed).
  int64_t heap = arena_bytes;
  int64_t session_drop = -1, link_drop = -1;
  auto chain = [&](std::string_view figures, int64_t& drop) {
    int64_t before = 0, after = 0;
    // Every entry must begin where the one before it ended, which shows up a missing entry or an
    // unreported allocation. With records of 24 bytes the chain runs 100000, 99976, 99952.
    if (!HeapFigures(figures, before, after) || before != heap || after >= before ||
        (before - after) % 8 != 0) {
      return false;
    }
    // The first record of a kind sets the size, and each later one of that kind must match it.
    if (drop < 0) drop = before - after;
    heap = after;
    return before - after == drop;
  };
  int64_t last_line_number = 0;
  bool end_of_file = false;
  int after_end_of_file = 0;
  for (; i < all.size(); ++i) {
    std::string_view e = all[i];
    std::size_t blank = e.find(' ');
    int64_t number = 0;
    // The first line without a padded count ends the entries; the line total ends them further
    // down, since it has a count but only one blank behind it.
    if (blank == std::string_view::npos || !PaddedCount(e.substr(0, blank), number)) break;
    std::string_view rest = e.substr(blank);
    if (rest == " ! End of file detected, code: 0") {
      if (end_of_file) return at(i, "second end of file", e);
      end_of_file = true;
      facts.end_of_file_entry = true;
      facts.end_of_file_count = number;
      // A session entry after the end of file must carry at least this line number.
      last_line_number = number;
      continue;
    }
    if (rest.substr(0, 3) != "   ") break;  // the line total
    // "   a(b) c(d)  hh:mm" and " address" or " Human caller".
    std::size_t figures_end = rest.find("  ", 3);
    if (figures_end == std::string_view::npos || !chain(rest.substr(3, figures_end - 3), session_drop)) {
      return at(i, "session entry's heap figures", e);
    }
    std::string_view tail = rest.substr(figures_end + 2);
    std::size_t space = tail.find(' ');
    if (space == std::string_view::npos || !Clock(tail.substr(0, space)))
      return at(i, "session entry's end time", e);
    // Two entries may share a line number, but it may not go down; after the end of file one more
    // session is allowed.
    if (number < last_line_number || (end_of_file && ++after_end_of_file > 1))
      return at(i, "session entry out of order", e);
    last_line_number = number;
    ++facts.session_entries;
  }
  if (i == all.size()) return complete ? "debug log ends before the line total" : "";
  int64_t total = 0;
  std::string_view total_line = all[i];
  std::string total_tail = " = Total lines of log-file " + console.log_name + " read.";
  std::size_t blank = total_line.find(' ');
  // The name and the count must be those the console showed, so the two outputs confirm each
  // other.
  if (blank == std::string_view::npos || !PaddedCount(total_line.substr(0, blank), total) ||
      total_line.substr(blank) != total_tail || total != console.lines) {
    return at(i, "line total", total_line);
  }
  // The end of file cannot lie beyond the number of lines read in all.
  if (end_of_file && last_line_number > total) return "end of file noted with a later line count";
  ++i;
  struct Step {
    bool on;
    std::string before;
    std::string after;
  };
  Step steps[] = {
      {console.histogram, "       > Making histogram ...",
       "       = Phone line was busy " + std::to_string(console.busy_percent) + "% of a time"},
      {console.sessions, "       > Making sessions statistics ...",
       "       = Total sessions processed: " + std::to_string(console.session_count)},
      {console.links, "       > Making links statistics ...",
       "       = Total links processed: " + std::to_string(console.link_count)},
  };
  std::vector<std::string> link_addresses;
  for (int k = 0; k < 3; ++k) {
    const Step& step = steps[k];
    if (!step.on) continue;
    if (i == all.size()) return complete ? "debug log ends before a section" : "";
    // i moves on before the comparison is judged, so the fault message goes back to i - 1.
    if (all[i++] != step.before) return at(i - 1, "section start", all[i - 1]);
    // Each new link: nine blanks, the heap figures, eight blanks, the address
    // with its point.
    while (k == 2 && i < all.size() && all[i].substr(0, 9) == "         ") {
      std::string_view e = all[i];
      std::size_t figures_end = e.find("  ", 9);
      if (figures_end == std::string_view::npos || !chain(e.substr(9, figures_end - 9), link_drop)) {
        return at(i, "link entry's heap figures", e);
      }
      Address a;
      // The address part still includes the eight blanks in front of it, which are checked
      // together with it.
      std::string_view address = e.substr(figures_end);
      if (address.substr(0, 8) != "        " || !ParseAddressText(address.substr(8), true, a)) {
        return at(i, "link entry's address", e);
      }
      link_addresses.push_back(AddressKey(a));
      ++facts.link_entries;
      ++i;
    }
    if (i == all.size()) return complete ? "debug log ends inside a section" : "";
    // The result line repeats the console's figure, so a different count in either place fails
    // here.
    if (all[i++] != step.after) return at(i - 1, "section result", all[i - 1]);
  }
  if (i == all.size()) return complete ? "debug log has no closing empty line" : "";
  if (!all[i].empty() || i + 1 != all.size()) return at(i, "after the closing empty line", all[i]);
  // The closing empty line is the last thing written, so a log that reaches it does not fit a run
  // that was stopped.
  if (!complete) return "a fatal stop after the run's last debug entry";
  if (console.sessions && facts.session_entries != console.session_count) {
    return "debug entries of sessions are not the sessions listed";
  }
  if (report != nullptr && console.links) {
    // The two lists may differ in order, so both are sorted as plain text. Duplicates are kept,
    // and a link noted twice fails.
    std::vector<std::string> sorted = link_addresses;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> rows = report->link_stations;
    std::sort(rows.begin(), rows.end());
    if (sorted != rows) return "debug entries of links are not the links listed";
  }
  return "";
}

// Returns false when the status cannot be told: the histogram ran, but its total time was cut and
// no sessions table supplied it.
bool ExpectedStatus(const ConsoleFacts& console, const ReportFacts& report, uint16_t& status) {
  status = 0;
  if (console.histogram) {
    if (!report.busy_seconds_known) return false;
    if (report.busy_seconds <= 0) status = 3;
  }
  // Later tests overrule earlier ones: a run with all sections and neither busy time, sessions nor
  // links ends with 5, not 3 or 4.
  if (console.sessions && console.session_count == 0) status = 4;
  if (console.links && console.link_count == 0) status = 5;
  return true;
}

void ExpectedLineCount(std::string_view log, int64_t& lines, bool& unterminated_last_line) {
  // The byte 1A hex marks the end of a DOS text file; whatever follows it is not counted.
  std::size_t end = log.find('\x1A');
  if (end == std::string_view::npos) end = log.size();
  lines = 0;
  unterminated_last_line = false;
  std::size_t i = 0;
  while (i < end) {
    std::size_t j = i;
    while (j < end && log[j] != '\r' && log[j] != '\n') ++j;
    int64_t length = static_cast<int64_t>(j - i);
    // A line is read in pieces of 255 characters; each counts, but for the
    // very last piece of the log when no line end follows it.
    int64_t pieces = length == 0 ? 1 : (length + 254) / 255;
    if (j == end) {
      // 300 characters without a line end make two pieces and add only 1. length is at least 1
      // here, so the count cannot fall.
      lines += pieces - 1;
      unterminated_last_line = true;
      return;
    }
    lines += pieces;
    // CR LF is one line end, and a lone CR or LF is one as well. A log that closes with a line end
    // leaves the loop with unterminated_last_line still false.
    i = (log[j] == '\r' && j + 1 < end && log[j + 1] == '\n') ? j + 2 : j + 1;
  }
}

}  // namespace vornex::fuzz
