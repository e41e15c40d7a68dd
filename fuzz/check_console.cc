/*
 * Reads a console transcript back from its first byte to its last and returns an empty string when
 * its shape holds, or a text naming the first fault. CheckConsole strips the fatal message, if one
 * is given, off the end, then moves a single Cursor through the banner, an error or usage text,
 * the file names, the progress line and the section results. What it reads goes into ConsoleFacts,
 * which is reset at entry and may be partly filled when a fault is returned. The order of the
 * attempts is the order the console must have, since the cursor cannot go back.
 */
#include "fuzz/check.h"
#include "fuzz/check_fields.h"

namespace vornex::fuzz {

namespace {

// Console parsing: a cursor over the bytes.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : rest_(text) {}
  bool AtEnd() const { return rest_.empty(); }
  // Moves only on a full match, so a failed attempt leaves the position for the next alternative.
  // A prefix longer than what is left simply compares unequal.
  bool Take(std::string_view prefix) {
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
  // Takes the whole run of digits or nothing: no digits, a leading zero as in "025", or a value
  // above max leaves the cursor in place.
  bool Number(uint64_t max, uint64_t& value) {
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
    std::string last = fatal_message + "\n";
    if (console.size() < last.size() || console.substr(console.size() - last.size()) != last) {
      return "the fatal stop's message is not the console's last line";
    }
    // With the message gone, the rest is parsed as an ordinary run that may stop early.
    console.remove_suffix(last.size());
  }
  Cursor c(console);
  std::string line;
  if (!c.Take(kBanner) || !c.Take("\n") || !c.Line(line) || line.empty() || !c.Take("\n")) return "banner";
  // Where a fatal stop may cut the console: only at the end of what is there.
  auto cut = [&]() { return fatal && c.AtEnd(); };
  if (cut()) return "";
  if (c.AtEnd()) {  // the banner alone: --version
    facts.kind = ConsoleKind::kVersion;
    facts.complete = !fatal;
    return fatal ? "fatal stop after the banner" : "";
  }
  if (c.Take("Usage: VORNEX [keys] [logfile]\n")) {
    facts.kind = ConsoleKind::kUsage;
    facts.complete = true;
    if (fatal) return "fatal stop after the usage text";
    if (!c.Take("\nKeys available:\n")) return Quote("usage text", c.rest());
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
      // The key is one byte or absent, so at most two bytes may remain.
      std::string_view rest = c.rest();
      return (rest == "\n" || (rest.size() == 2 && rest[1] == '\n')) ? ""
                                                                     : Quote("invalid key message", rest);
    }
    if (c.Take("Error: Log file not found - ")) {
      facts.kind = ConsoleKind::kLogNotFound;
      std::string_view rest = c.rest();
      if (rest.size() < 2 || rest.substr(rest.size() - 2) != "\n\n")
        return Quote("log not found message", rest);
      // The name is cut from the end instead of read with Line(), so one that holds line ends is
      // kept whole: "a\nb\n\n" gives "a\nb".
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
    // "+ " stands where ": " otherwise would, and is what sets debug_append.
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
      if (count % 25 != 0 || (!first && count < shown)) return "progress count " + std::to_string(count);
      shown = count;
      first = false;
      if (cut()) return "";
      continue;
    }
    if (!c.Take(".\n")) return Quote("progress line", c.rest());
    // A final count on a multiple of 25 must already have been shown as progress. After 50, a
    // final 63 or 50 passes and 75 fails; 0 passes only after a progress line of 0.
    if (count < shown || (count % 25 == 0 && (first || count != shown))) {
      return "final count " + std::to_string(count) + " after progress " + std::to_string(shown);
    }
    facts.lines = static_cast<int64_t>(count);
    break;
  }
  if (facts.lines < 0) return cut() ? "" : Quote("no final line count", c.rest());
  struct Section {
    std::string_view label;
    bool* on;
    uint32_t* value;
    bool percent;
  };
  Section sections[] = {{"   Busy line  : ", &facts.histogram, &facts.busy_percent, true},
                        {"   Sessions   : ", &facts.sessions, &facts.session_count, false},
                        {"   Links      : ", &facts.links, &facts.link_count, false}};
  for (Section& s : sections) {
    if (cut()) return "";
    // Sections are optional but ordered: one that comes too early is passed over, and its text
    // then fails the check for the console's end.
    if (!c.Take(s.label)) continue;
    *s.on = true;
    // A stop right after the label leaves the section on with its value unread.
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

}  // namespace vornex::fuzz
