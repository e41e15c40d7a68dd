#include <algorithm>
#include <set>

#include "fuzz/check.h"
#include "fuzz/check_fields.h"

namespace vornex::fuzz {

namespace {

// "a(b) c(d)": free heap and largest block before and after one record, each
// at least six digits, and equal since nothing is ever freed.
bool HeapFigures(std::string_view s, int64_t& before, int64_t& after) {
  auto number = [&s](int64_t& v) {
    std::size_t n = 0;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
    if (n < 6) return false;
    std::string_view digits = s.substr(0, n);
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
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
  return number(before) && take("(") && number(b2) && take(") ") && number(after) && take("(") &&
         number(a2) && take(")") && s.empty() && b2 == before && a2 == after;
}

// A count with at least six digits, "0" put in front.
bool PaddedCount(std::string_view s, int64_t& v) {
  if (s.size() < 6 || !IsDigits(s)) return false;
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
  facts.target_date = std::string(header.substr(kHeader.size(), generated - kHeader.size()));
  std::string_view date = header.substr(generated + kGenerated.size());
  if (date.size() < 7 || !IsDigits(date.substr(0, 2)) || date[2] != '/' || !IsDigits(date.substr(3, 2)) ||
      date[5] != '/' || !IsDigits(date.substr(6)) || (date.size() > 7 && date[6] == '0')) {
    return at(0, "header date", header);
  }
  std::size_t i = 1;
  if (i < all.size() && !all[i].empty()) return at(i, "no empty line after the header", all[i]);
  ++i;
  if (console.kind == ConsoleKind::kLogNotFound) {
    // The name is the command line's, which may hold line ends of its own.
    // The entry and the console's line are texts of at most 255 characters:
    // a name that fills the console's line may go on in the entry, up to its
    // 255.
    const std::string head = std::string(all[0]) + "\r\n\r\n";
    const std::string entry = ("       ? Log file not found: " + console.log_name).substr(0, 255);
    const bool name_cut =
        console.log_name.size() == 255 - std::string_view("\a\a\aError: Log file not found - ").size();
    const std::string_view got(block);
    const bool same = name_cut ? got.size() <= head.size() + 255 + 2 &&
                                     got.substr(0, head.size() + entry.size()) == head + entry &&
                                     got.substr(got.size() - 2) == "\r\n"
                               : block == head + entry + "\r\n";
    if (!same) return Quote("debug log of a missing log", block);
    return "";
  }

  // The entries written while the log is read: sessions, and the end of a log
  // whose last line has no line end (followed by at most the session that
  // line completed).
  int64_t heap = arena_bytes;
  int64_t session_drop = -1, link_drop = -1;
  auto chain = [&](std::string_view figures, int64_t& drop) {
    int64_t before = 0, after = 0;
    if (!HeapFigures(figures, before, after) || before != heap || after >= before ||
        (before - after) % 8 != 0) {
      return false;
    }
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
    if (blank == std::string_view::npos || !PaddedCount(e.substr(0, blank), number)) break;
    std::string_view rest = e.substr(blank);
    if (rest == " ! End of file detected, code: 0") {
      if (end_of_file) return at(i, "second end of file", e);
      end_of_file = true;
      facts.end_of_file_entry = true;
      facts.end_of_file_count = number;
      last_line_number = number;
      continue;
    }
    if (rest.substr(0, 3) != "   ") break;  // the line total
    // "   a(b) c(d)  hh:mm" and " address" or " Human caller".
    std::size_t figures_end = rest.find("  ", 3);
    int64_t before = 0, after = 0;
    if (figures_end != std::string_view::npos &&
        HeapFigures(rest.substr(3, figures_end - 3), before, after) && before == arena_bytes &&
        heap != arena_bytes) {
      heap = arena_bytes;  // the sessions of an earlier year given back
      facts.session_entries_kept = 0;
    }
    if (figures_end == std::string_view::npos || !chain(rest.substr(3, figures_end - 3), session_drop)) {
      return at(i, "session entry's heap figures", e);
    }
    std::string_view tail = rest.substr(figures_end + 2);
    std::size_t space = tail.find(' ');
    if (space == std::string_view::npos || !Clock(tail.substr(0, space)))
      return at(i, "session entry's end time", e);
    if (number < last_line_number || (end_of_file && ++after_end_of_file > 1))
      return at(i, "session entry out of order", e);
    last_line_number = number;
    ++facts.session_entries;
    ++facts.session_entries_kept;
  }
  if (i == all.size()) return complete ? "debug log ends before the line total" : "";
  // The line total is a text of at most 255 characters: a long log's name may
  // be cut in it, always before the console's "Using log" line cuts it (that
  // line has room for more of the name), so the console's name tells the
  // entry's.
  int64_t total = 0;
  std::string_view total_line = all[i];
  std::size_t blank = total_line.find(' ');
  const std::string total_entry =
      (std::string(total_line.substr(0, blank)) + " = Total lines of log-file " + console.log_name + " read.")
          .substr(0, 255);
  if (blank == std::string_view::npos || !PaddedCount(total_line.substr(0, blank), total) ||
      total_line != total_entry || total != console.lines) {
    return at(i, "line total", total_line);
  }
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
      std::string_view address = e.substr(figures_end);
      if (address.substr(0, 8) != "        " || !ParseAddressText(address.substr(8), true, a)) {
        return at(i, "link entry's address", e);
      }
      link_addresses.push_back(AddressKey(a));
      ++facts.link_entries;
      ++i;
    }
    if (i == all.size()) return complete ? "debug log ends inside a section" : "";
    if (all[i++] != step.after) return at(i - 1, "section result", all[i - 1]);
  }
  if (i == all.size()) return complete ? "debug log has no closing empty line" : "";
  if (!all[i].empty() || i + 1 != all.size()) return at(i, "after the closing empty line", all[i]);
  if (!complete) return "a fatal stop after the run's last debug entry";
  if (console.sessions && console.session_count != facts.session_entries_kept && console.session_count != 0) {
    return "debug entries of sessions are not the sessions listed";
  }
  if (report != nullptr && console.links) {
    std::vector<std::string> sorted = link_addresses;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> rows = report->link_stations;
    std::sort(rows.begin(), rows.end());
    if (sorted != rows) return "debug entries of links are not the links listed";
  }
  return "";
}

bool ExpectedStatus(const ConsoleFacts& console, const ReportFacts& report, uint16_t& status) {
  status = 0;
  if (console.histogram) {
    if (!report.busy_seconds_known) return false;
    if (report.busy_seconds <= 0) status = 3;
  }
  if (console.sessions && console.session_count == 0) status = 4;
  if (console.links && console.link_count == 0) status = 5;
  return true;
}

void ExpectedLineCount(std::string_view log, int64_t& lines, bool& unterminated_last_line) {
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
      lines += pieces - 1;
      unterminated_last_line = true;
      return;
    }
    lines += pieces;
    i = (log[j] == '\r' && j + 1 < end && log[j + 1] == '\n') ? j + 2 : j + 1;
  }
}

}  // namespace vornex::fuzz
