// The line-by-line reader written out apart from the program's, one line at
// a time with every line classified, and the logs that are hardest for a
// block-at-a-time reader: what the reader's tests hold it against.
#ifndef VORNEX_LOG_PLAIN_READER_TEST_SUPPORT_H_
#define VORNEX_LOG_PLAIN_READER_TEST_SUPPORT_H_

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "log/line_year.h"
#include "log/reader.h"

namespace vornex {
namespace plain {

// What the driver acts on, in the order it acts.
struct Seen {
  enum What { kDayLine, kProgress } what = kDayLine;
  int32_t count = 0;  // LineCount
  EventKind kind = EndOfLog;
  std::string date, message;
  int hour = 0, minute = 0;
  bool dated = false;
  int32_t year = 0;
};

inline Seen Progress(int32_t count) {
  Seen s;
  s.what = Seen::kProgress;
  s.count = count;
  return s;
}

inline bool operator==(const Seen& a, const Seen& b) {
  return a.what == b.what && a.count == b.count && a.kind == b.kind && a.date == b.date &&
         a.message == b.message && a.hour == b.hour && a.minute == b.minute && a.dated == b.dated &&
         a.year == b.year;
}

inline void PrintTo(const Seen& s, std::ostream* os) {
  if (s.what == Seen::kProgress) {
    *os << "{progress " << s.count << "}";
    return;
  }
  *os << "{line " << s.count << ", kind " << static_cast<int>(s.kind) << ", " << s.date << " " << s.hour
      << ":" << s.minute << ", year " << s.year << (s.dated ? " dated" : "") << " \"" << s.message << "\"}";
}

struct Trace {
  std::vector<Seen> seen;
  int32_t final_count = 0;
  LineYears final_years;
  std::vector<std::string> debug;  // debug entries (the end-of-file entry)
  int calls = 0;                   // of the reader, up to the end
};

// The reader as designed: one line at a time, every line classified.
class PlainReader {
 public:
  explicit PlainReader(const std::string& log) : log_(log) {}

  int32_t count = 0;
  bool active = false;  // the terminal-call flag
  std::string date, message;
  int hour = 0, minute = 0;
  // The year of each line it takes apart that is dated (see line_year.h).
  LineYears years;
  bool dated = false;
  int32_t year = 0;

  EventKind Next(std::vector<std::string>& debug) {
    std::string line;
    while (line.size() <= 15 && !AtEnd()) {
      line.clear();
      while (line.size() < 255 && at_ < log_.size() && !IsEnd(log_[at_])) line += log_[at_++];
      if (AtEnd()) {
        std::string number = std::to_string(count);  // zeros in front up to six places, a sign or not
        debug.push_back(std::string(number.size() < 6 ? 6 - number.size() : 0, '0') + number +
                        " ! End of file detected, code: 0");
        continue;
      }
      if (log_[at_] == '\n') {
        ++at_;
      } else if (log_[at_] == '\r') {
        ++at_;
        if (at_ < log_.size() && log_[at_] == '\n') ++at_;
      }
      count = static_cast<int32_t>(static_cast<uint32_t>(count) + 1);
    }
    if (line.size() <= 15) return EndOfLog;
    hour = Field(line, 6);
    minute = Field(line, 9);
    date = line.substr(0, 5);
    message = line.substr(15);
    const int32_t place = DatedPlace(line);
    dated = place >= 0;
    year = dated ? NextDatedLine(years, place) : years.year;
    return Classify();
  }

 private:
  static bool IsEnd(char c) { return c == '\r' || c == '\n' || c == 26; }
  bool AtEnd() {
    if (ended_ || at_ == log_.size()) return true;
    if (log_[at_] == 26) ended_ = true;
    return ended_;
  }
  // Two characters: blanks, an optional sign, digits or "$" and hex digits;
  // anything else is 0. The low 8 bits.
  static int Field(const std::string& line, std::size_t at) {
    std::string t = line.substr(at, 2);
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool minus = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) minus = t[i++] == '-';
    int base = 10;
    if (i < t.size() && t[i] == '$') base = 16, ++i;
    if (i == t.size()) return 0;
    long v = 0;
    for (; i < t.size(); ++i) {
      int d = std::isdigit(static_cast<unsigned char>(t[i])) ? t[i] - '0'
              : base == 16 && std::isxdigit(static_cast<unsigned char>(t[i]))
                  ? std::tolower(static_cast<unsigned char>(t[i])) - 'a' + 10
                  : -1;
      if (d < 0) return 0;
      v = v * base + d;
    }
    return static_cast<int>((minus ? -v : v) & 0xFF);
  }
  EventKind Classify() {
    auto has = [this](const char* s) { return message.find(s) != std::string::npos; };
    if (!message.empty() && message[0] == '\xFE') {
      if (has("Incoming call:")) return IncomingCall;
      if (has("Outgoing call:")) return OutgoingCall;
      if (has("bytes") && has("time")) return SessionSummary;
      return OtherLine;
    }
    if (has("Password protected session")) return PasswordProtected;
    if (has("? Password doesn't exist")) return PasswordMissing;
    if (has("Password error")) return PasswordWrong;
    if (has("Human caller.")) return active = true, HumanCall;
    if (active && has("Returned to T-Mail")) return active = false, HumanCallEnd;
    return OtherLine;
  }

  const std::string& log_;
  std::size_t at_ = 0;
  bool ended_ = false;
};

// The driver's loop over the plain reader, the lines of the given days kept.
inline Trace PlainRun(const std::string& log, const std::vector<std::string>& days, int32_t first_count) {
  Trace run;
  PlainReader r(log);
  r.count = first_count;
  EventKind kind;
  do {
    kind = r.Next(run.debug);
    ++run.calls;
    if (kind != EndOfLog && std::find(days.begin(), days.end(), r.date) != days.end()) {
      run.seen.push_back(
          {Seen::kDayLine, r.count, kind, r.date, r.message, r.hour, r.minute, r.dated, r.year});
    }
    if (r.count % 25 == 0) run.seen.push_back(Progress(r.count));
  } while (kind != EndOfLog);
  run.final_count = r.count;
  run.final_years = r.years;
  return run;
}

inline Trace PlainRun(const std::string& log, const std::string& day, int32_t first_count) {
  return PlainRun(log, std::vector<std::string>{day}, first_count);
}

// Builds logs of the nastiest kind for a block-at-a-time reader, the same for
// a seed on every run: most lines calm (another day, nothing of note), the
// rest full of what is hard, and when asked a code 26 near the end.
class NastyLog {
 public:
  explicit NastyLog(uint64_t seed) : state_(seed) {}

  std::string Make(std::size_t lines, bool with_26) {
    std::string log;
    const std::size_t eof_line = with_26 ? lines - 1 - Below(lines / 10 + 1) : lines;
    for (std::size_t i = 0; i < lines; ++i) {
      std::string line = Below(10) < 7 ? CalmLine() : NastyLine();
      if (i == eof_line) line.insert(Below(line.size() + 1), 1, '\x1A');
      log += line;
      AddEnd(log);
    }
    if (Below(3) == 0) log += NastyLine();  // a last line without a line end
    return log;
  }

  // The target days the tests take; 12/05 is the day of the calm lines.
  static constexpr const char* kDays[] = {"10/03", "11/03", "10/04", "1O/03", "01/03", "12/05"};

 private:
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }

  std::string CalmLine() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789.,:/-";
    std::string line = "12/05 " + Clock();
    for (std::size_t n = 1 + Below(Below(8) == 0 ? 200 : 60); n > 0; --n)
      line += kLetters[Below(sizeof kLetters - 1)];
    if (Below(50) == 0) line[15 + Below(line.size() - 15)] = Below(2) == 0 ? '\0' : '\xFE';
    return line;
  }

  std::string NastyLine() {
    static const char* const kTexts[] = {"Human caller.",
                                         "Returned to T-Mail with errorlevel 0",
                                         "Returned to T-Mail",
                                         "Human caller",
                                         "Password error, Human caller.",
                                         "? Password doesn't exist, Returned to T-Mail",
                                         "Password protected session",
                                         "\xFE Human caller.",
                                         "\xFE Returned to T-Mail",
                                         "\xFE Incoming call: CONNECT 33600",
                                         "\xFE Outgoing call: 2:5020/9",
                                         "\xFE 2:5020/1, bytes 1/2, time 0:00:19",
                                         "Human caller. Returned to T-Mail",
                                         "Returned to T-Mail Human caller.",
                                         "Hu",
                                         "T-",
                                         "HuT-Hu",
                                         "Waiting for calls",
                                         "RING",
                                         "\xFE",
                                         "10/03 10/03 10/03",
                                         ""};
    std::size_t shape = Below(20);
    std::string line;
    if (shape == 0) {
      line = std::string(Below(17), 'a');  // short: 0 to 16 characters
    } else if (shape <= 2) {
      static const std::size_t kLong[] = {254, 255, 256, 270, 510, 511, 512, 700};
      line = Stamp() + std::string(kLong[Below(8)] - 15, 'x');
      // Marks near the piece edges: in the first piece, across 255, in the second.
      std::size_t at = 15 + Below(line.size() - 15);
      std::string text = kTexts[Below(4)];
      line.replace(at, std::min(text.size(), line.size() - at), text.substr(0, line.size() - at));
      if (Below(2) == 0 && line.size() > 270) line.replace(255, 5, Stamp().substr(0, 5));  // a day on a piece
    } else if (shape == 3) {
      line = Stamp() + std::string(Below(3), ' ');  // 15 to 17 characters
    } else {
      line = Stamp() + std::string(Below(4) == 0 ? Below(60) : 0, '.') + kTexts[Below(std::size(kTexts))];
    }
    return line;
  }

  std::string Clock() {
    char t[16];
    std::snprintf(t, sizeof t, "%02u:%02u:%02u ", static_cast<unsigned>(Below(24)),
                  static_cast<unsigned>(Below(60)), static_cast<unsigned>(Below(60)));
    return t;
  }

  std::string Stamp() {
    std::string s = Below(10) == 0 ? std::string(kDays[Below(5)]) : "10/03";
    if (Below(3) == 0) s = kDays[Below(3)];
    // Across New Year and back: the year turns either way.
    static const char* const kFarDays[] = {"24/12", "31/12", "01/01", "02/01", "30/06", "01/07"};
    if (Below(8) == 0) s = kFarDays[Below(std::size(kFarDays))];
    return s + " " + Clock();
  }

  void AddEnd(std::string& log) {
    static const char* const kEnds[] = {"\r\n", "\r\n",   "\r\n", "\r\n",    "\n",
                                        "\r",   "\r\r\n", "\n\r", "\r\n\r\n"};
    log += kEnds[Below(9)];
  }

  uint64_t state_;
};

}  // namespace plain
}  // namespace vornex

#endif  // VORNEX_LOG_PLAIN_READER_TEST_SUPPORT_H_
