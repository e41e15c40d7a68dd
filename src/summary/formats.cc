/*
 * Turns a finished Summary into a text posting, one of three CSV tables or a JSON document, each
 * returned as one string. The posting is laid out in UTF-8 and AddLine converts it line by line to
 * code page 437; only the histogram lines bypass that step. CSV and JSON go the other way and pass
 * addresses through Cp437ToUtf8. The three formats share the helpers for addresses, clock times
 * and rates, where an empty address or a rate of -1 stands for "none" and each format shows that
 * in its own way. The Summary is only read.
 */
#include "summary/formats.h"

#include <algorithm>
#include <cstdio>

#include "log/address.h"
#include "report/cp437.h"

namespace vornex {

namespace {

std::string Number(int64_t value) { return std::to_string(value); }

std::string Clock(uint8_t hour, uint8_t minute) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u", unsigned{hour}, unsigned{minute});
  return text;
}

// The empty string marks an undefined node. The tables of the posting replace it with "Undefined
// node", CSV leaves the field empty and JSON writes null.
std::string AddressOf(const NodeAddress& address) {
  return address == UndefinedAddress ? std::string() : std::string(AddressToText(address).view());
}

// The address of a session as the tables give it: none for a terminal call
// or an undefined node.
std::string SessionAddress(const SessionRecord& r) {
  return r.Direction == HumanCaller ? std::string() : AddressOf(r.Address);
}

// Bytes per second of a session as the sessions list shows it; -1 where the
// list leaves it blank (a terminal call, or no rate above 0).
int64_t SessionCps(const SessionRecord& r) {
  // The zero duration has to be ruled out before the division below.
  if (r.Direction == HumanCaller || r.Duration == 0) return -1;
  // The fraction is dropped: 12288 bytes in 415 seconds give 29, while 10 bytes in 11 seconds give
  // 0 and so -1.
  int32_t q = DivWrap(AddWrap(r.BytesReceived, r.BytesSent), r.Duration);
  return q > 0 ? q : -1;
}

// ---- text -----------------------------------------------------------------

}  // namespace

// Hours are not padded or limited, minutes and seconds have two digits: 3661 gives "1:01:01" and
// -65 gives "-0:01:05". The sign is taken off first because % keeps the sign of its left operand,
// which would put a minus into the minutes and seconds as well.
std::string PlainDuration(int64_t seconds) {
  char text[48];
  int64_t a = seconds < 0 ? -seconds : seconds;
  std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld", seconds < 0 ? "-" : "",
                static_cast<long long>(a / 3600), static_cast<long long>(a / 60 % 60),
                static_cast<long long>(a % 60));
  return text;
}

namespace {

// Seconds as the day report writes them, with a minus for a negative time.
std::string Hours(int64_t seconds) {
  // SecondsToTimeText takes 32 bits. Sums over a long period can be larger, and the range check
  // keeps the cast from changing them.
  if (seconds >= INT32_MIN && seconds <= INT32_MAX) {
    return std::string(SecondsToTimeText(static_cast<int32_t>(seconds)).view());
  }
  return PlainDuration(seconds);
}

// Removes leading blanks only, for times that stand inside a sentence and not in a column. A text
// of nothing but blanks becomes empty.
std::string Trimmed(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// Right and Left pad to a width counted in bytes, so the columns line up only for ASCII text. A
// longer text is returned whole and pushes the bars after it to the right.
std::string Right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string Left(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// A table of the house style: columns of fixed inner widths between double
// outer and single inner bars. Lines are UTF-8 here and code page 437 in the
// posting.
struct Table {
  // The places between the bars, without the bars themselves. Rule and Row both read them, which
  // keeps borders and cells in line. The three tables here each add up to 68 places, and with
  // seven bars to lines of 75 characters.
  std::vector<std::size_t> widths;
};

// The fill is a string and not a char because one line-drawing glyph takes three bytes in UTF-8.
std::string Rule(const Table& t, const char* left, const char* fill, const char* cross, const char* right) {
  std::string line = left;
  for (std::size_t i = 0; i < t.widths.size(); ++i) {
    if (i > 0) line += cross;
    for (std::size_t k = 0; k < t.widths[i]; ++k) line += fill;
  }
  return line + right;
}

// There must be a cell for each width, since cells is indexed without a check. Cells bring their
// own inner blanks; short ones are filled up on the right, so an empty cell gives a blank column.
std::string Row(const Table& t, const std::vector<std::string>& cells) {
  std::string line = "║";
  for (std::size_t i = 0; i < t.widths.size(); ++i) {
    if (i > 0) line += "│";
    line += Left(cells[i], t.widths[i]);
  }
  return line + "║";
}

std::string Top(const Table& t) { return Rule(t, "╔", "═", "╤", "╗"); }
std::string Below(const Table& t) { return Rule(t, "╠", "═", "╪", "╣"); }
std::string Between(const Table& t) { return Rule(t, "╟", "─", "┼", "╢"); }
std::string Bottom(const Table& t) { return Rule(t, "╚", "═", "╧", "╝"); }

// The day comes first and the year keeps two digits: 5 March 2024 gives "05/03/24".
std::string ShortDate(const CivilDate& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", static_cast<int>(d.day), static_cast<int>(d.month),
                static_cast<int>(d.year % 100));
  return text;
}

// Rounds to a whole percent, so 12.6 gives "13%".
std::string Percent(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%.0f%%", value);
  return text;
}

// A number rounded to the nearest whole, halves up, for averages of counts.
int64_t RoundedShare(int64_t total, int64_t days) { return days <= 0 ? 0 : (2 * total + days) / (2 * days); }

// Four blanks and three numbers of 3 places make the 13 places of the second column of DaysTable.
// A count of 1000 or more widens the row.
std::string DaysCells(uint64_t in, uint64_t out, uint64_t terminal) {
  return " " + Right(Number(static_cast<int64_t>(in)), 3) + " " +
         Right(Number(static_cast<int64_t>(out)), 3) + " " +
         Right(Number(static_cast<int64_t>(terminal)), 3) + " ";
}

// Decodes the UTF-8 line one character at a time, writes one code page 437 byte for each and ends
// the line with CR LF. Text that is already in code page 437 must not come through here, because
// its bytes from 0x80 up would be read as parts of UTF-8 sequences.
void AddLine(std::string& out, const std::string& utf8) {
  // The posting's own glyphs are all in the code page; anything else shows as "?".
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    char32_t glyph = byte;
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits. The double
    // bar is E2 95 91: two bytes follow, E2 leaves 2, and adding six bits from each of the others
    // gives 0x2551.
    std::size_t extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    if (extra > 0) glyph = byte & (0x3Fu >> extra);
    // The second condition stops at the end of the line when a sequence is cut short.
    for (std::size_t k = 1; k <= extra && i + k < utf8.size(); ++k) {
      glyph = (glyph << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    i += extra + 1;
    char cp = '?';
    // ASCII has the same codes in both encodings and is copied, control characters included.
    if (glyph < 0x80) {
      cp = static_cast<char>(glyph);
    } else {
      // Searches the upper half of the code page for the glyph. If nothing matches, cp keeps its
      // "?".
      for (int b = 0x80; b < 0x100; ++b) {
        if (Cp437Glyph(static_cast<unsigned char>(b)) == glyph) cp = static_cast<char>(b);
      }
    }
    out += cp;
  }
  out += "\r\n";
}

void DaysTable(std::string& out, const Summary& s) {
  // The cells built in the lambda below are made to fill these widths exactly, for example 1 + 4 +
  // 1 + 4 + 1 = 11 for mail and failed calls. A changed width needs a change there and in the
  // headings.
  Table t{{10, 13, 11, 9, 5, 20}};
  AddLine(out, "");
  AddLine(out, "                          *** Days of the Period ***");
  AddLine(out, "");
  AddLine(out, Top(t));
  AddLine(out, Row(t, {"   Day", "    Calls", " Sessions", " On-Line", "Busy", "    Bytes     Bytes"}));
  AddLine(out, Row(t, {"", "  in out trm", " mail fail", "", "", "     rcvd      sent"}));
  AddLine(out, Below(t));
  // Writes the rows of the days and the "Per day" row alike, so both keep the same layout. The
  // busy figure comes in as text because a day has a stored whole percent and the period a
  // computed fraction.
  auto line = [&](const std::string& label, uint64_t in, uint64_t o, uint64_t term, uint64_t mail,
                  uint64_t fail, int64_t seconds, const std::string& busy, int64_t rx, int64_t tx) {
    AddLine(out, Row(t, {" " + label, DaysCells(in, o, term),
                         " " + Right(Number(static_cast<int64_t>(mail)), 4) + " " +
                             Right(Number(static_cast<int64_t>(fail)), 4) + " ",
                         Hours(seconds) + " ", Right(busy, 4) + " ",
                         " " + Right(Number(rx), 8) + "  " + Right(Number(tx), 8) + " "}));
  };
  for (const DayFigures& d : s.days) {
    line(ShortDate(d.date), d.calls_in, d.calls_out, d.calls_terminal, d.sessions, d.failed_calls,
         d.seconds_total, std::to_string(d.busy_percent) + "%", d.bytes_received, d.bytes_sent);
  }
  AddLine(out, Between(t));
  PeriodTotals p = TotalsOf(s);
  // Signed, to match RoundedShare, which gives 0 when there are no days. The averages are rounded,
  // halves up: 7 calls in 2 days show as 4.
  auto days = static_cast<int64_t>(s.days.size());
  auto avg = [&](uint64_t v) { return static_cast<uint64_t>(RoundedShare(static_cast<int64_t>(v), days)); };
  line("Per day", avg(p.calls_in), avg(p.calls_out), avg(p.calls_terminal), avg(p.sessions),
       avg(p.failed_calls), RoundedShare(p.seconds_total, days),
       Percent(PeriodBusyPercent(s, p.seconds_total)), RoundedShare(p.bytes_received, days),
       RoundedShare(p.bytes_sent, days));
  AddLine(out, Bottom(t));
  // The period's totals outgrow the columns of a day: they stand below the table.
  auto n = [](uint64_t v) { return Number(static_cast<int64_t>(v)); };
  AddLine(out, "");
  AddLine(out, "   Period totals : " + n(p.calls_in) + " calls in, " + n(p.calls_out) + " out, " +
                   n(p.calls_terminal) + " terminal");
  AddLine(out, "                   " + n(p.sessions) + " mail sessions, " + n(p.terminal_sessions) +
                   " terminal calls, " + n(p.failed_calls) + " failed calls");
  // The times are trimmed here because Hours may start with a blank that is meant for a column.
  AddLine(out, "                   on line " + Trimmed(Hours(p.seconds_total)) + " (in " +
                   Trimmed(Hours(p.seconds_in)) + ", out " + Trimmed(Hours(p.seconds_out)) + ", terminal " +
                   Trimmed(Hours(p.seconds_terminal)) + "), busy " +
                   Percent(PeriodBusyPercent(s, p.seconds_total)));
  AddLine(out, "                   " + Number(p.bytes_received) + " bytes received, " + Number(p.bytes_sent) +
                   " bytes sent");
}

// The status is the index. A value past NotReported takes its blank mark and does not read beyond
// the array.
std::string Mark(uint8_t password) {
  static constexpr const char* kMarks[] = {"*", "!", "?", " "};
  return kMarks[password <= NotReported ? password : uint8_t{NotReported}];
}

// Zero and negative rates both become four blanks, which keeps the rate columns in place.
std::string Rate(int64_t rate) { return rate > 0 ? Right(Number(rate), 4) : std::string(4, ' '); }

void LinksTable(std::string& out, const Summary& s) {
  Table t{{17, 4, 5, 9, 18, 15}};
  AddLine(out, "");
  AddLine(out, "                          *** Links of the Period ***");
  AddLine(out, "");
  AddLine(out, Top(t));
  AddLine(out, Row(t, {"Pwd Station", "Days", " Sess", " On-Line", "   Bytes    Bytes", "      CPS"}));
  AddLine(out, Row(t, {"", "", "", " (total)", "    rcvd     sent", "Min. Max. Avg."}));
  AddLine(out, Below(t));
  // The sums for the lines below the table are collected while the rows are written, in 64 bits.
  int64_t seconds = 0, rx = 0, tx = 0;
  uint64_t sessions = 0;
  for (const PeriodLink& l : s.links) {
    std::string station = AddressOf(l.address);
    if (station.empty()) station = "Undefined node";
    // The mark with its blanks takes 3 places and the station 14, the length of "Undefined node",
    // which fills the 17 of the first column. A longer address widens the row.
    AddLine(out, Row(t, {" " + Mark(l.password) + " " + Left(station, 14), Right(Number(l.days), 3) + " ",
                         Right(Number(l.sessions), 4) + " ", Hours(l.seconds) + " ",
                         Right(Number(l.bytes_received), 8) + " " + Right(Number(l.bytes_sent), 8) + " ",
                         Rate(l.cps_min) + " " + Rate(l.cps_max) + " " + Rate(AverageRate(l)) + " "}));
    seconds += l.seconds;
    rx += l.bytes_received;
    tx += l.bytes_sent;
    sessions += l.sessions;
  }
  AddLine(out, Bottom(t));
  AddLine(out, "");
  AddLine(out, "   Links total   : " + Number(static_cast<int64_t>(s.links.size())) + " links, " +
                   Number(static_cast<int64_t>(sessions)) + " mail sessions, on line " +
                   Trimmed(Hours(seconds)) + " with traffic");
  // The average is left out when there are no seconds to divide by. It is taken over the sums of
  // all links and is not a mean of their separate rates.
  AddLine(out, "                   " + Number(rx) + " bytes received, " + Number(tx) + " bytes sent" +
                   (seconds > 0 ? ", " + Number((rx + tx) / seconds) + " cps on average" : std::string()));
}

void TopTable(std::string& out, const Summary& s) {
  Table t{{5, 17, 10, 7, 6, 23}};
  // These point into s.links and hold only while that vector is unchanged.
  std::vector<const PeriodLink*> top = TopLinks(s, 10);
  int64_t all = 0;
  // The shares are parts of the time of all links, not only of those shown, so with more than ten
  // links they can add up to less than 100%.
  for (const PeriodLink& l : s.links) all += l.seconds;
  AddLine(out, "");
  AddLine(out, "                   *** Top Ten Links by Time On-Line ***");
  AddLine(out, "");
  AddLine(out, Top(t));
  AddLine(out, Row(t, {" No.", " Station", "  On-Line", " Share", " Sess ", "  Bytes rcvd and sent"}));
  AddLine(out, Below(t));
  int rank = 0;
  for (const PeriodLink* l : top) {
    std::string station = AddressOf(l->address);
    if (station.empty()) station = "Undefined node";
    // With no time at all each share is 0 and nothing is divided by zero. A link with 300 of 1200
    // seconds gets 25%.
    double share = all > 0 ? 100.0 * static_cast<double>(l->seconds) / static_cast<double>(all) : 0;
    AddLine(out, Row(t, {Right(Number(++rank), 3) + ". ", " " + station, Right(Hours(l->seconds), 9) + " ",
                         Right(Percent(share), 6) + " ", Right(Number(l->sessions), 5) + " ",
                         Right(Number(l->bytes_received + l->bytes_sent), 22) + " "}));
  }
  AddLine(out, Bottom(t));
}

void AverageDay(std::string& out, const Summary& s) {
  auto days = static_cast<uint32_t>(s.days.size());
  // The first index is the direction, in the same order as in half_hour_minutes.
  uint8_t heights[3][kHalfHours];
  for (int d = 0; d < 3; ++d) {
    for (int i = 0; i < kHalfHours; ++i) {
      heights[d][i] = static_cast<uint8_t>(CellHeight(s.half_hour_minutes[d][i], days));
    }
  }
  PeriodTotals p = TotalsOf(s);
  auto share = [&](int64_t v) { return static_cast<int32_t>(RoundedShare(v, days)); };
  // The order counts, as the array carries no labels: total, incoming, terminal, outgoing.
  // Terminal stands before outgoing here, unlike in the sentence below the days table.
  const int32_t shown[4] = {share(p.seconds_total), share(p.seconds_in), share(p.seconds_terminal),
                            share(p.seconds_out)};
  AddLine(out, "");
  AddLine(out, "                      *** The Average Day of the Period ***");
  AddLine(out, "");
  for (const Text& line : DrawUsageHistogram(heights, Text("Avg. day"), shown)) {
    // These lines are copied as they are, since AddLine would take their bytes for UTF-8. That is
    // why the CR LF is added by hand.
    out.append(line.view().data(), line.size());
    out += "\r\n";
  }
}

}  // namespace

// A value that is neither Outgoing nor HumanCaller is named "in". CSV and JSON both carry these
// words, so a change alters both formats.
const char* DirectionName(uint8_t direction) {
  return direction == Outgoing ? "out" : direction == HumanCaller ? "terminal" : "in";
}

// As in Mark, a status past the last one counts as not reported. The names are data in the CSV and
// JSON output.
const char* PasswordName(uint8_t password) {
  static constexpr const char* kNames[] = {"protected", "missing", "wrong", "not reported"};
  return kNames[password <= NotReported ? password : uint8_t{NotReported}];
}

// Gives at most count links, longest time first, or all of them if there are fewer. The pointers
// refer to summary.links, so the summary must outlive the result and its links must not be changed
// meanwhile.
std::vector<const PeriodLink*> TopLinks(const Summary& summary, std::size_t count) {
  std::vector<const PeriodLink*> top;
  for (const PeriodLink& l : summary.links) top.push_back(&l);
  // The links are in address order already; a stable sort keeps it for ties.
  std::stable_sort(top.begin(), top.end(),
                   [](const PeriodLink* a, const PeriodLink* b) { return a->seconds > b->seconds; });
  if (top.size() > count) top.resize(count);
  return top;
}

// The reverse of what AddLine does, for text that leaves the code page. Each byte becomes the
// UTF-8 form of its glyph: a small e with acute, U+00E9, becomes C3 A9, and the double bar,
// U+2551, becomes E2 95 91.
std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    char32_t g = Cp437Glyph(static_cast<unsigned char>(c));
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned they fail the second. Either way they go on to the glyph branches.
    if (c >= 0x20 && c < 0x7F) {
      out += c;
    } else if (g < 0x800) {
      out += static_cast<char>(0xC0 | (g >> 6));
      out += static_cast<char>(0x80 | (g & 0x3F));
    } else {
      // Three bytes reach up to U+FFFF, enough for the glyphs of code page 437.
      out += static_cast<char>(0xE0 | (g >> 12));
      out += static_cast<char>(0x80 | ((g >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (g & 0x3F));
    }
  }
  return out;
}

// Each section starts with its own empty line, so sections can be reordered here without touching
// the spacing.
std::string SummaryText(const Summary& s) {
  std::string out;
  AddLine(out, "");
  AddLine(out, "         *** Vornex Summary from " + ShortDate(s.from) + " to " + ShortDate(s.to) + " (" +
                   Number(static_cast<int64_t>(s.days.size())) + " days) ***");
  DaysTable(out, s);
  LinksTable(out, s);
  TopTable(out, s);
  AverageDay(out, s);
  AddLine(out, "");
  AddLine(out, std::string("Made by VORNEX-SUMMARY from the log ") + s.log_name);
  return out;
}

// ---- CSV ------------------------------------------------------------------

namespace {

// A field is quoted only if it holds a comma, a quote or a line break, and quotes inside it are
// doubled: a"b becomes "a""b".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void CsvRow(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += CsvField(fields[i]);
  }
  out += "\r\n";
}

// Meant for values that cannot really be negative, such as rates, where a negative number says
// there is none.
std::string OrEmpty(int64_t value) { return value < 0 ? std::string() : Number(value); }

}  // namespace

// The header row is written even when the table has no data. Fields are matched to their headers
// by position only, so a new column has to go to the same place in both lists.
std::string SummaryCsv(const Summary& s, CsvTable table) {
  std::string out;
  switch (table) {
    case CsvTable::kDays:
      CsvRow(out, {"date", "calls_in", "calls_out", "calls_terminal", "sessions", "failed_calls",
                   "seconds_in", "seconds_out", "seconds_terminal", "seconds_total", "busy_percent",
                   "bytes_received", "bytes_sent"});
      for (const DayFigures& d : s.days) {
        CsvRow(out, {IsoDate(d.date), Number(d.calls_in), Number(d.calls_out), Number(d.calls_terminal),
                     Number(d.sessions), Number(d.failed_calls), Number(d.seconds_in), Number(d.seconds_out),
                     Number(d.seconds_terminal), Number(d.seconds_total), Number(d.busy_percent),
                     Number(d.bytes_received), Number(d.bytes_sent)});
      }
      break;
    case CsvTable::kLinks:
      CsvRow(out, {"address", "password", "sessions", "seconds", "bytes_received", "bytes_sent", "cps_min",
                   "cps_max", "cps_avg", "days"});
      for (const PeriodLink& l : s.links) {
        // A lowest or highest rate of 0 means there is none, so it is turned into -1 to give an
        // empty field and not a "0".
        CsvRow(out, {Cp437ToUtf8(AddressOf(l.address)), PasswordName(l.password), Number(l.sessions),
                     Number(l.seconds), Number(l.bytes_received), Number(l.bytes_sent),
                     OrEmpty(l.cps_min == 0 ? -1 : l.cps_min), OrEmpty(l.cps_max == 0 ? -1 : l.cps_max),
                     OrEmpty(AverageRate(l)), Number(l.days)});
      }
      break;
    case CsvTable::kSessions:
      CsvRow(out, {"date", "start", "end", "direction", "address", "password", "seconds", "bytes_received",
                   "bytes_sent", "cps"});
      for (const DayFigures& d : s.days) {
        // Sessions come out by day and, within a day, in the order of the linked list. Terminal
        // calls are included, with an empty address and rate.
        for (const SessionNode* n = d.sessions_list.SessionHead; n != nullptr; n = n->Next) {
          const SessionRecord& r = n->Record;
          CsvRow(out,
                 {IsoDate(d.date), Clock(r.StartHour, r.StartMinute), Clock(r.EndHour, r.EndMinute),
                  DirectionName(r.Direction), Cp437ToUtf8(SessionAddress(r)), PasswordName(r.PasswordStatus),
                  Number(r.Duration), Number(r.BytesReceived), Number(r.BytesSent), OrEmpty(SessionCps(r))});
        }
      }
      break;
  }
  return out;
}

// ---- JSON -----------------------------------------------------------------

namespace {

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    // Compared as unsigned, since a signed char from 0x80 up would be below 0x20 and be escaped as
    // a control character.
    auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", unsigned{b});
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonOrNull(int64_t value) { return value < 0 ? "null" : Number(value); }
// Used for addresses: an undefined node or a terminal call becomes null and not an empty string.
std::string JsonText(const std::string& text) { return text.empty() ? "null" : JsonString(text); }

// Two decimals, so 3.5 gives 3.50. The decimal sign follows the C locale in force, and JSON takes
// only a point, as the default locale gives.
std::string JsonFraction(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Builds a JSON object on one line, with the members in the order of the Add calls.
struct JsonObject {
  std::string text = "{";
  // The value must be JSON already, so strings go through JsonString first. The key is written
  // without escaping and has to be a plain name.
  JsonObject& Add(const char* key, const std::string& value) {
    // A length above 1 means that something follows the opening brace, so a comma is due.
    if (text.size() > 1) text += ", ";
    text += '"';
    text += key;
    text += "\": ";
    text += value;
    return *this;
  }
  // Leaves text without the closing brace, so the object itself stays open for more members.
  std::string Done() const { return text + "}"; }
};

}  // namespace

std::string SummaryJson(const Summary& s) {
  std::string out = "{\n";
  out += "  \"log\": " + JsonString(s.log_name) + ",\n";
  out += "  \"mailer_log\": " + std::string(s.mailer_log ? "true" : "false") + ",\n";
  out += "  \"period\": " +
         JsonObject()
             .Add("from", JsonString(IsoDate(s.from)))
             .Add("to", JsonString(IsoDate(s.to)))
             .Add("days", Number(static_cast<int64_t>(s.days.size())))
             .Done() +
         ",\n";
  out += "  \"days\": [";
  for (std::size_t i = 0; i < s.days.size(); ++i) {
    const DayFigures& d = s.days[i];
    // The separator goes before each element, so none follows the last one, which JSON would not
    // allow. An empty list leaves just the brackets.
    out += i == 0 ? "\n    " : ",\n    ";
    out += JsonObject()
               .Add("date", JsonString(IsoDate(d.date)))
               .Add("calls_in", Number(d.calls_in))
               .Add("calls_out", Number(d.calls_out))
               .Add("calls_terminal", Number(d.calls_terminal))
               .Add("sessions", Number(d.sessions))
               .Add("terminal_sessions", Number(d.terminal_sessions))
               .Add("failed_calls", Number(d.failed_calls))
               .Add("seconds_in", Number(d.seconds_in))
               .Add("seconds_out", Number(d.seconds_out))
               .Add("seconds_terminal", Number(d.seconds_terminal))
               .Add("seconds_total", Number(d.seconds_total))
               .Add("busy_percent", Number(d.busy_percent))
               .Add("bytes_received", Number(d.bytes_received))
               .Add("bytes_sent", Number(d.bytes_sent))
               .Done();
  }
  out += "\n  ],\n  \"links\": [";
  for (std::size_t i = 0; i < s.links.size(); ++i) {
    const PeriodLink& l = s.links[i];
    out += i == 0 ? "\n    " : ",\n    ";
    out += JsonObject()
               .Add("address", JsonText(Cp437ToUtf8(AddressOf(l.address))))
               .Add("password", JsonString(PasswordName(l.password)))
               .Add("sessions", Number(l.sessions))
               .Add("seconds", Number(l.seconds))
               .Add("bytes_received", Number(l.bytes_received))
               .Add("bytes_sent", Number(l.bytes_sent))
               .Add("cps_min", JsonOrNull(l.cps_min == 0 ? -1 : l.cps_min))
               .Add("cps_max", JsonOrNull(l.cps_max == 0 ? -1 : l.cps_max))
               .Add("cps_avg", JsonOrNull(AverageRate(l)))
               .Add("days", Number(l.days))
               .Done();
  }
  out += "\n  ],\n  \"sessions\": [";
  // The sessions run across all days, so neither loop alone can tell which is the first; one flag
  // outside both does.
  bool first = true;
  for (const DayFigures& d : s.days) {
    for (const SessionNode* n = d.sessions_list.SessionHead; n != nullptr; n = n->Next) {
      const SessionRecord& r = n->Record;
      out += first ? "\n    " : ",\n    ";
      first = false;
      out += JsonObject()
                 .Add("date", JsonString(IsoDate(d.date)))
                 .Add("start", JsonString(Clock(r.StartHour, r.StartMinute)))
                 .Add("end", JsonString(Clock(r.EndHour, r.EndMinute)))
                 .Add("direction", JsonString(DirectionName(r.Direction)))
                 .Add("address", JsonText(Cp437ToUtf8(SessionAddress(r))))
                 .Add("password", JsonString(PasswordName(r.PasswordStatus)))
                 .Add("seconds", Number(r.Duration))
                 .Add("bytes_received", Number(r.BytesReceived))
                 .Add("bytes_sent", Number(r.BytesSent))
                 .Add("cps", JsonOrNull(SessionCps(r)))
                 .Done();
    }
  }
  PeriodTotals p = TotalsOf(s);
  auto days = static_cast<double>(s.days.size());
  // Averages keep their fraction here, unlike in the posting: 7 calls in 2 days give 3.50. With no
  // days the result is 0.00.
  auto per_day = [&](double v) { return JsonFraction(days > 0 ? v / days : 0); };
  out += "\n  ],\n  \"totals\": " +
         JsonObject()
             .Add("calls_in", Number(static_cast<int64_t>(p.calls_in)))
             .Add("calls_out", Number(static_cast<int64_t>(p.calls_out)))
             .Add("calls_terminal", Number(static_cast<int64_t>(p.calls_terminal)))
             .Add("sessions", Number(static_cast<int64_t>(p.sessions)))
             .Add("terminal_sessions", Number(static_cast<int64_t>(p.terminal_sessions)))
             .Add("failed_calls", Number(static_cast<int64_t>(p.failed_calls)))
             .Add("seconds_in", Number(p.seconds_in))
             .Add("seconds_out", Number(p.seconds_out))
             .Add("seconds_terminal", Number(p.seconds_terminal))
             .Add("seconds_total", Number(p.seconds_total))
             .Add("busy_percent", JsonFraction(PeriodBusyPercent(s, p.seconds_total)))
             .Add("bytes_received", Number(p.bytes_received))
             .Add("bytes_sent", Number(p.bytes_sent))
             .Done();
  out +=
      ",\n  \"daily_average\": " + JsonObject()
                                       .Add("calls_in", per_day(static_cast<double>(p.calls_in)))
                                       .Add("calls_out", per_day(static_cast<double>(p.calls_out)))
                                       .Add("calls_terminal", per_day(static_cast<double>(p.calls_terminal)))
                                       .Add("sessions", per_day(static_cast<double>(p.sessions)))
                                       .Add("failed_calls", per_day(static_cast<double>(p.failed_calls)))
                                       .Add("seconds_total", per_day(static_cast<double>(p.seconds_total)))
                                       .Add("bytes_received", per_day(static_cast<double>(p.bytes_received)))
                                       .Add("bytes_sent", per_day(static_cast<double>(p.bytes_sent)))
                                       .Done();
  // The average day: minutes on line in each half hour, by direction.
  out += ",\n  \"half_hours\": [";
  for (int i = 0; i < kHalfHours; ++i) {
    out += i == 0 ? "\n    " : ",\n    ";
    // Index 17 gives 17 / 2 = 8 hours and 17 % 2 * 30 = 30 minutes, so "08:30". The minutes are
    // sums over the period until per_day divides them.
    out += JsonObject()
               .Add("start", JsonString(Clock(static_cast<uint8_t>(i / 2), static_cast<uint8_t>(i % 2 * 30))))
               .Add("minutes_in", per_day(s.half_hour_minutes[Incoming][i]))
               .Add("minutes_terminal", per_day(s.half_hour_minutes[HumanCaller][i]))
               .Add("minutes_out", per_day(s.half_hour_minutes[Outgoing][i]))
               .Done();
  }
  out += "\n  ]\n}\n";
  return out;
}

}  // namespace vornex
