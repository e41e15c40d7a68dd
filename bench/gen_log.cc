// Writes a synthetic mailer log for the benchmarks.
//
//   vornex_gen_log OUTPUT SIZE_BYTES [SEED]
//
// SIZE may end in K, M or G (powers of 1024). The log covers many days from
// 01/01 on, stepping through a calendar of 365 days that wraps at 31/12, and
// holds what an operator's log holds: incoming and outgoing mail sessions with
// their handshake, password and summary lines, failed calls, terminal calls
// ("Human caller." ... "Returned to T-Mail"), external programs that also
// return to the mailer, empty and short lines and now and then a line longer
// than 255 characters. Lines end with CR LF and average about 50 bytes. The
// file is at most SIZE bytes and ends at a line end.
//
// The output depends only on SIZE and SEED (default 1): the generator uses its
// own integer PRNG and no floating point. On success the program prints one
// line, a day dd/mm of the log that has mail sessions, for use with -T.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// splitmix64: small, fast and the same everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A value in [0, n); n > 0.
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>((Next() >> 32) % n); }
  // A value in [lo, hi].
  uint32_t Range(uint32_t lo, uint32_t hi) { return lo + Below(hi - lo + 1); }
  // True with probability 1 in n.
  bool OneIn(uint32_t n) { return Below(n) == 0; }
  // True with probability percent / 100.
  bool Percent(uint32_t percent) { return Below(100) < percent; }

 private:
  uint64_t state_;
};

constexpr unsigned kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr uint64_t kMaxDays = 420;        // a year and two months
constexpr uint64_t kMinDayBytes = 4096;   // a short log has fewer days, none smaller
constexpr uint32_t kSecondsPerDay = 86400;
// Part of every day given to the time on line of terminal calls; the rest of
// the day is spread over the lines by their bytes.
constexpr uint32_t kTerminalAllowance = 30000;
constexpr size_t kBufferBytes = size_t{16} << 20;
constexpr size_t kLineReserve = 4096;     // more than the longest line

const char* const kMailers[] = {
    "Kestrel/2.60/DOS", "Kestrel/2.50/DOS", "Quill/1.12/DOS",  "Quill/1.10/DOS",
    "Harrier/0.99b/DOS", "Harrier/0.98/DOS", "Vesta/1.31/OS2",  "Vesta/1.40/DOS",
    "Tallow/3.00/OS2",  "Tallow/2.95/DOS",  "Ferret/1.0/Linux", "Osprey 2.11/Win32"};
const char* const kFirstNames[] = {"Pavel", "Andrei", "Igor",  "Sergei", "Mykola", "Olga",
                                   "Bob",   "Dmitri", "Alexei", "Viktor", "Yuri",  "Natalia",
                                   "Oleg",  "Boris",  "Elena", "Mark",   "J\x81rgen", "Anna"};
const char* const kLastNames[] = {"Orlov",  "Sokolov", "Belov",   "Volkov",   "Shevchenko",
                                  "Kuznetsova", "Miller", "Lebedev", "Morozov", "Novik",
                                  "Pavlov", "Maier",   "Smirnov", "Popov",    "Fedorov",
                                  "Kovalenko", "Petrov", "M\x94ller"};
const char* const kPlaces[] = {"Moscow, Russia",     "Zelenograd, Russia", "Khimki, Russia",
                               "Kiev, Ukraine",      "St. Petersburg, Russia",
                               "Minsk, Belarus",     "Bochum, Germany",   "Dallas, TX",
                               "Novosibirsk, Russia", "Kharkov, Ukraine", "Riga, Latvia",
                               "Tallinn, Estonia",   "Z\x81rich, Switzerland"};
const unsigned kNets[] = {5020, 5020, 5020, 5020, 5030, 5030, 463, 450, 2448, 5000, 5010,
                          5015, 5022, 5054, 4641, 461, 467, 490, 5100, 2410};

struct Connect {
  const char* text;
  uint32_t cps;
};
const Connect kConnects[] = {
    {"CONNECT 33600/ARQ/V34/LAPM/V42BIS", 3300}, {"CONNECT 31200/ARQ/V34/LAPM/V42BIS", 3100},
    {"CONNECT 28800/ARQ/V34/LAPM/V42BIS", 2900}, {"CONNECT 26400/ARQ/V34/LAPM/V42BIS", 2600},
    {"CONNECT 19200/ARQ/VFC/LAPM/V42BIS", 1900}, {"CONNECT 16800/ARQ/V32/LAPM/V42BIS", 1650},
    {"CONNECT 14400/ARQ/V32/LAPM/V42BIS", 1600}, {"CONNECT 9600/ARQ/V32/LAPM", 1000},
    {"CONNECT 2400/ARQ", 240}};
const char* const kBundleExt[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
const char* const kTicFiles[] = {"NODEDIFF.A74", "NODEDIFF.Z74", "PNT5020.ZIP", "SEGM5020.ARJ",
                                 "FILES.ZIP",  "ALLFILES.RAR", "NLIST.ZIP"};

enum class Password { kProtected, kMissing, kWrong, kNone };

struct Link {
  std::string address;   // zone:net/node[.point], as the handshake names it
  std::string summary;   // as the summary line writes it
  std::string phone;
  uint32_t mailer;
  uint32_t first_name;
  uint32_t last_name;
  uint32_t place;
  uint32_t fastest;      // index of the fastest connect the link reaches
  Password password;
  bool hydra;
  bool unlisted;
  bool counts_files;     // its summaries also tell the number of files
};

template <typename T, size_t N>
constexpr uint32_t Count(const T (&)[N]) {
  return static_cast<uint32_t>(N);
}

class Generator {
 public:
  Generator(std::FILE* out, uint64_t limit, uint64_t seed)
      : out_(out), limit_(limit), rng_(seed), buf_(kBufferBytes) {
    PlanDays();
    MakeLinks();
  }

  // Writes the whole log; false when the output could not be written.
  bool Run() {
    StartDay(0);
    Startup();
    while (!done_ && !failed_) Event();
    return Flush();
  }

  const std::string& DateText(uint64_t day) const { return dates_[day]; }
  uint64_t MiddleDay() const { return days_ / 2; }
  uint64_t SummariesOnMiddleDay() const { return middle_summaries_; }

 private:
  // ---- days -------------------------------------------------------------
  void PlanDays() {
    days_ = limit_ / kMinDayBytes;
    if (days_ > kMaxDays) days_ = kMaxDays;
    if (days_ == 0) days_ = 1;
    // Weekends are quieter; 01/01 is taken as a Monday.
    std::vector<uint64_t> weight(days_);
    uint64_t total = 0;
    for (uint64_t d = 0; d < days_; ++d) {
      weight[d] = (d % 7 >= 5 ? 7u : 10u) + rng_.Below(4);
      total += weight[d];
    }
    day_end_.resize(days_);
    uint64_t sum = 0;
    for (uint64_t d = 0; d < days_; ++d) {
      sum += weight[d];
      day_end_[d] = limit_ / total * sum + limit_ % total * sum / total;
    }
    unsigned day = 1, month = 0;
    dates_.reserve(days_);
    for (uint64_t d = 0; d < days_; ++d) {
      char text[6] = {static_cast<char>('0' + day / 10), static_cast<char>('0' + day % 10), '/',
                      static_cast<char>('0' + (month + 1) / 10),
                      static_cast<char>('0' + (month + 1) % 10), 0};
      dates_.emplace_back(text);
      if (++day > kMonthDays[month]) {
        day = 1;
        month = (month + 1) % 12;
      }
    }
  }

  void StartDay(uint64_t day) {
    day_ = day;
    day_start_ = written_;
    gap_used_ = 0;
    last_clock_ = 0;
    force_session_ = true;
  }

  // Seconds since midnight for the next line: the day's bytes so far spread
  // over the part of the day not given to terminal calls, plus the time that
  // terminal calls of the day have taken.
  uint32_t Clock() const {
    uint64_t span = day_end_[day_] > day_start_ ? day_end_[day_] - day_start_ : 1;
    uint64_t used = written_ - day_start_;
    uint64_t t = used * (kSecondsPerDay - kTerminalAllowance) / span + gap_used_;
    if (t > kSecondsPerDay - 1) t = kSecondsPerDay - 1;
    if (t < last_clock_) t = last_clock_;
    return static_cast<uint32_t>(t);
  }

  // ---- output -----------------------------------------------------------
  void Put(const char* s, size_t n) {
    std::memcpy(&buf_[pos_], s, n);
    pos_ += n;
  }
  void Put(const char* s) { Put(s, std::strlen(s)); }
  void Put(const std::string& s) { Put(s.data(), s.size()); }
  void PutChar(char c) { buf_[pos_++] = c; }
  void PutNumber(uint64_t v) {
    char tmp[24];
    size_t n = 0;
    do {
      tmp[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    while (n > 0) PutChar(tmp[--n]);
  }
  void Put2(uint32_t v) {
    PutChar(static_cast<char>('0' + v / 10 % 10));
    PutChar(static_cast<char>('0' + v % 10));
  }
  void PutHex8(uint32_t v) {
    static const char kHex[] = "0123456789ABCDEF";
    for (int shift = 28; shift >= 0; shift -= 4) PutChar(kHex[(v >> shift) & 15u]);
  }
  // h:mm:ss, or m:ss without the hours.
  void PutDuration(uint32_t seconds, bool with_hours) {
    if (with_hours) {
      PutNumber(seconds / 3600);
      PutChar(':');
      Put2(seconds / 60 % 60);
    } else {
      PutNumber(seconds / 60);
    }
    PutChar(':');
    Put2(seconds % 60);
  }

  bool Flush() {
    if (pos_ == 0) return !failed_;
    if (std::fwrite(buf_.data(), 1, pos_, out_) != pos_) failed_ = true;
    pos_ = 0;
    return !failed_;
  }

  // Starts a line with its stamp; the day changes here when its bytes are used.
  void Begin() {
    if (pos_ + kLineReserve > buf_.size()) Flush();
    while (day_ + 1 < days_ && written_ >= day_end_[day_]) StartDay(day_ + 1);
    line_start_ = pos_;
    uint32_t t = Clock();
    last_clock_ = t;
    Put(dates_[day_]);
    PutChar(' ');
    Put2(t / 3600);
    PutChar(':');
    Put2(t / 60 % 60);
    PutChar(':');
    Put2(t % 60);
    PutChar(' ');
  }

  // Ends the line; a line that would pass the size limit is dropped and ends
  // the log.
  void End() {
    PutChar('\r');
    PutChar('\n');
    uint64_t n = pos_ - line_start_;
    if (done_ || written_ + n > limit_) {
      pos_ = line_start_;
      done_ = true;
      return;
    }
    written_ += n;
  }

  void Line(const char* text) {
    Begin();
    Put(text);
    End();
  }

  // ---- links ------------------------------------------------------------
  void MakeLinks() {
    links_.resize(300);
    for (Link& l : links_) {
      uint32_t zone = rng_.Percent(90) ? 2u : rng_.Percent(70) ? 1u : rng_.Range(3, 6);
      uint32_t net = zone == 2 ? kNets[rng_.Below(Count(kNets))] : rng_.Range(100, 399);
      uint32_t node = rng_.Percent(60) ? rng_.Range(1, 299) : rng_.Range(300, 2999);
      uint32_t point = rng_.Percent(15) ? rng_.Range(1, 40) : 0;
      std::string a = std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node);
      if (point != 0) a += "." + std::to_string(point);
      l.address = a;
      if (zone == 2 && point == 0 && rng_.Percent(8)) {
        l.summary = std::to_string(net) + "/" + std::to_string(node);  // written without zone
      } else if (rng_.Percent(12)) {
        l.summary = a + "@fidonet";
      } else {
        l.summary = a;
      }
      l.phone = (zone == 2 ? "7-095-" : "1-214-") + std::to_string(rng_.Range(1000000, 9999999));
      l.mailer = rng_.Below(Count(kMailers));
      l.first_name = rng_.Below(Count(kFirstNames));
      l.last_name = rng_.Below(Count(kLastNames));
      l.place = rng_.Below(Count(kPlaces));
      l.fastest = rng_.Below(Count(kConnects) - 2);
      uint32_t p = rng_.Below(100);
      l.password = p < 55 ? Password::kProtected : p < 80 ? Password::kMissing
                 : p < 83 ? Password::kWrong : Password::kNone;
      l.hydra = rng_.Percent(60);
      l.unlisted = rng_.Percent(5);
      l.counts_files = rng_.Percent(15);
    }
  }

  // Some links call far more often than others.
  const Link& PickLink() {
    uint32_t r = rng_.Below(static_cast<uint32_t>(links_.size()) + 1);
    return links_[rng_.Below(r + 1) % links_.size()];
  }

  // ---- events -----------------------------------------------------------
  void Event() {
    if (force_session_) {
      force_session_ = false;
      const Link& l = PickLink();
      Session(l, rng_.Percent(60), false);
      return;
    }
    if (rng_.Percent(20)) Line("Waiting for calls");
    // Each draw is its own statement: the order in which a call's arguments
    // are evaluated differs between compilers.
    uint32_t r = rng_.Below(1000);
    if (r < 330) {
      const Link& l = PickLink();
      Session(l, true, rng_.OneIn(20));
    } else if (r < 560) {
      const Link& l = PickLink();
      Session(l, false, rng_.OneIn(25));
    } else if (r < 720) {
      FailedCall(PickLink());
    } else if (r < 760) {
      HandshakeFailure();
    } else if (r < 840) {
      TerminalCall();
    } else if (r < 910) {
      External();
    } else if (r < 985) {
      Idle();
    } else if (r < 993) {
      Begin();
      pos_ -= 1;  // a stamp and nothing else
      End();
    } else {
      if (pos_ + kLineReserve > buf_.size()) Flush();
      line_start_ = pos_;
      End();  // an empty line
    }
  }

  // The modem rings once or a few times before it answers.
  void Ring() {
    uint32_t n = rng_.Percent(50) ? 1 : rng_.Range(2, 3);
    for (uint32_t i = 0; i < n; ++i) Line("RING");
  }

  void Startup() {
    Line("Mailer started, address 2:5020/400@fidonet, line 1");
    Line("Modem: COM2 at 57600, init ATZ");
    Line("Modem: OK");
    Line("Waiting for calls");
  }

  void Idle() {
    switch (rng_.Below(6)) {
      case 0: Line("Waiting for calls"); break;
      case 1: Line("Modem: re-init ATZ"); break;
      case 2: Line("RING"); Line("NO CARRIER"); break;
      case 3: Line(rng_.Percent(50) ? "Event 'ZMH' started" : "Event 'ZMH' ended"); break;
      case 4:
        Begin();
        Put("Outbound: ");
        PutNumber(rng_.Range(1, 40));
        Put(" items, ");
        PutNumber(rng_.Range(100, 900000));
        Put(" bytes");
        End();
        break;
      default: Line("Rescanning outbound"); break;
    }
  }

  uint32_t PickConnect(const Link& l) {
    return l.fastest + rng_.Below(3);
  }

  void CallStart(const Link& l, bool incoming, uint32_t connect) {
    if (incoming) {
      Ring();
      Begin();
      Put("\xFE Incoming call: ");
      Put(kConnects[connect].text);
      End();
    } else {
      Begin();
      Put("\xFE Outgoing call: ");
      Put(l.address);
      End();
      Begin();
      Put("Dialing ");
      Put(l.phone);
      End();
      Line(kConnects[connect].text);
    }
  }

  void Transfer(bool hydra, bool receive, uint32_t size, uint32_t cps, uint32_t connect,
                uint32_t& seconds) {
    Begin();
    Put(hydra ? (receive ? "HR-32 " : "HS-32 ") : (receive ? "ZR-16 " : "ZS-16 "));
    uint32_t kind = rng_.Below(10);
    if (kind < 6) {
      PutHex8(static_cast<uint32_t>(rng_.Next()));
      Put(".PKT");
    } else if (kind < 9) {
      PutHex8(static_cast<uint32_t>(rng_.Next()));
      PutChar('.');
      Put(kBundleExt[rng_.Below(7)]);
      PutChar(static_cast<char>('0' + rng_.Below(10)));
    } else {
      Put(kTicFiles[rng_.Below(Count(kTicFiles))]);
    }
    PutChar(' ');
    PutNumber(size);
    uint32_t rate = cps * rng_.Range(82, 99) / 100;
    uint32_t secs = size / rate + 1;
    seconds += secs + rng_.Below(2);
    Put(" OK: ");
    PutDuration(secs, false);
    Put(", ");
    PutNumber(rate);
    Put(" cps, ");
    PutNumber(rate * 95 / kConnects[connect].cps);
    PutChar('%');
    End();
  }

  void Session(const Link& l, bool incoming, bool aborted) {
    uint32_t connect = PickConnect(l);
    CallStart(l, incoming, connect);
    if (l.unlisted) {
      Begin();
      Put("? Unlisted node ");
      Put(l.address);
      End();
    }
    Begin();
    Put(l.address);
    Put(", using ");
    Put(kMailers[l.mailer]);
    End();
    Begin();
    Put("SysOp: ");
    Put(kFirstNames[l.first_name]);
    PutChar(' ');
    Put(kLastNames[l.last_name]);
    Put(", \"");
    Put(kPlaces[l.place]);
    PutChar('"');
    End();
    if (rng_.OneIn(40)) Akas(l);
    Begin();
    Put("Handshake: EMSI, protocol: ");
    Put(l.hydra ? "Hydra" : "ZedZap");
    Put(", chat: not enabled");
    End();
    bool sends = true;
    switch (l.password) {
      case Password::kProtected: Line("Password protected session"); break;
      case Password::kMissing:
        Begin();
        Put("? Password doesn't exist for ");
        Put(l.address);
        End();
        break;
      case Password::kWrong:
        Begin();
        Put("Password error: expected \"********\", got \"");
        PutHex8(static_cast<uint32_t>(rng_.Next()) & 0xFFFFFFu);
        PutChar('"');
        End();
        Line("Unsecure session, outbound mail on hold");
        sends = false;
        break;
      case Password::kNone: break;
    }

    uint32_t nrecv = rng_.Below(4);
    uint32_t nsent = sends ? rng_.Below(3) : 0;
    uint32_t recv_sizes[3] = {0, 0, 0};
    uint32_t received = 0, sent = 0;
    for (uint32_t i = 0; i < nrecv; ++i) {
      recv_sizes[i] = Size();
      received += recv_sizes[i];
    }
    Begin();
    Put("Traffic prognosis: Mail: ");
    PutNumber(received);
    Put("  bytes, Files: 0  bytes.");
    End();

    uint32_t cps = kConnects[connect].cps * rng_.Range(85, 100) / 100;
    uint32_t seconds = rng_.Range(5, 12);
    for (uint32_t i = 0; i < nrecv; ++i) Transfer(l.hydra, true, recv_sizes[i], cps, connect, seconds);
    for (uint32_t i = 0; i < nsent; ++i) {
      uint32_t size = Size();
      sent += size;
      Transfer(l.hydra, false, size, cps, connect, seconds);
    }
    seconds += rng_.Range(3, 8);

    if (aborted) {
      Line("NO CARRIER");
      Line("Session aborted");
      return;
    }
    Begin();
    Put("\xFE ");
    if (rng_.OneIn(800)) {
      Put(l.address.substr(0, l.address.find('/') + 1));  // a mangled address
    } else {
      Put(l.summary);
    }
    if (l.counts_files) {
      Put(", ");
      PutNumber(nrecv + nsent);
      Put(nrecv + nsent == 1 ? " file" : " files");
    }
    Put(", bytes ");
    PutNumber(received);
    PutChar('/');
    PutNumber(sent);
    Put(", time ");
    PutDuration(seconds, true);
    End();
    if (day_ == MiddleDay() && !done_) ++middle_summaries_;

    if (received != 0 && rng_.Percent(25)) {
      Line("! Running ..\\bin\\toss.bat");
      Line("Returned to T-Mail with errorlevel 0");
    }
  }

  // Mostly small mail packets, sometimes an echomail bundle or a file.
  uint32_t Size() {
    uint32_t r = rng_.Below(100);
    if (r < 70) return rng_.Range(200, 5000);
    if (r < 97) return rng_.Range(5000, 150000);
    return rng_.Range(150000, 1500000);
  }

  // A line of the remote's addresses, long enough to pass 255 characters.
  void Akas(const Link& l) {
    Begin();
    Put("AKA:");
    uint32_t n = rng_.Range(22, 50);
    for (uint32_t i = 0; i < n; ++i) {
      PutChar(' ');
      PutNumber(rng_.Range(1, 6));
      PutChar(':');
      PutNumber(kNets[rng_.Below(Count(kNets))]);
      PutChar('/');
      PutNumber(rng_.Range(1, 2999));
      if (rng_.Percent(30)) {
        PutChar('.');
        PutNumber(rng_.Range(1, 99));
      }
    }
    PutChar(' ');
    Put(l.address);
    End();
  }

  void FailedCall(const Link& l) {
    Begin();
    Put("\xFE Outgoing call: ");
    Put(l.address);
    End();
    Begin();
    Put("Dialing ");
    Put(l.phone);
    End();
    uint32_t r = rng_.Below(10);
    if (r < 5) {
      Line("NO CARRIER");
    } else if (r < 9) {
      Line("BUSY");
      Begin();
      Put("Next call to ");
      Put(l.address);
      Put(" in ");
      PutNumber(rng_.Percent(50) ? 5 : 10);
      Put(" min");
      End();
    } else {
      Line("NO DIALTONE");
    }
  }

  void HandshakeFailure() {
    Ring();
    Begin();
    Put("\xFE Incoming call: ");
    Put(kConnects[rng_.Below(Count(kConnects))].text);
    End();
    Line("Handshake failure.");
    Line("NO CARRIER");
  }

  void TerminalCall() {
    Ring();
    Begin();
    Put("\xFE Incoming call: ");
    Put(kConnects[rng_.Below(Count(kConnects))].text);
    End();
    Line("Human caller.");
    if (rng_.OneIn(40)) {
      Line("NO CARRIER");  // hung up before the BBS came up
      return;
    }
    Line("! Running BBS.BAT");
    uint32_t want = rng_.Range(2, 45) * 60;
    uint32_t left = kTerminalAllowance - gap_used_;
    gap_used_ += want < left ? want : left;
    Begin();
    Put("Returned to T-Mail with errorlevel ");
    PutNumber(rng_.Percent(95) ? 0 : 1);
    End();
  }

  void External() {
    static const char* const kPrograms[] = {"..\\bin\\toss.bat", "..\\bin\\pack.bat",
                                            "..\\bin\\fix.bat", "NODELIST.BAT"};
    Begin();
    Put("! Running ");
    Put(kPrograms[rng_.Below(Count(kPrograms))]);
    End();
    Begin();
    Put("Returned to T-Mail with errorlevel ");
    PutNumber(rng_.Percent(90) ? 0 : rng_.Range(1, 3));
    End();
  }

  std::FILE* out_;
  uint64_t limit_;
  Rng rng_;
  std::vector<char> buf_;
  size_t pos_ = 0;
  size_t line_start_ = 0;
  uint64_t written_ = 0;
  bool done_ = false;
  bool failed_ = false;

  uint64_t days_ = 0;
  std::vector<uint64_t> day_end_;
  std::vector<std::string> dates_;
  uint64_t day_ = 0;
  uint64_t day_start_ = 0;
  uint32_t gap_used_ = 0;
  uint32_t last_clock_ = 0;
  bool force_session_ = false;
  uint64_t middle_summaries_ = 0;

  std::vector<Link> links_;
};

bool ParseSize(const char* text, uint64_t& size) {
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (end == text || errno != 0 || *text == '-') return false;
  unsigned shift = 0;
  switch (*end) {
    case '\0': break;
    case 'k': case 'K': shift = 10; ++end; break;
    case 'm': case 'M': shift = 20; ++end; break;
    case 'g': case 'G': shift = 30; ++end; break;
    default: return false;
  }
  if (*end != '\0' || v > (~0ULL >> shift)) return false;
  size = static_cast<uint64_t>(v) << shift;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t size = 0;
  uint64_t seed = 1;
  bool ok = argc == 3 || argc == 4;
  if (ok) ok = ParseSize(argv[2], size);
  if (ok && argc == 4) {
    char* end = nullptr;
    errno = 0;
    seed = std::strtoull(argv[3], &end, 10);
    ok = end != argv[3] && *end == '\0' && errno == 0 && argv[3][0] != '-';
  }
  if (!ok) {
    std::fprintf(stderr, "usage: %s OUTPUT SIZE_BYTES[K|M|G] [SEED]\n", argv[0]);
    return 2;
  }
  if (size < 4096) {
    std::fprintf(stderr, "%s: SIZE must be at least 4096 bytes\n", argv[0]);
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "%s: cannot create %s: %s\n", argv[0], argv[1], std::strerror(errno));
    return 1;
  }
  Generator gen(out, size, seed);
  bool written = gen.Run();
  if (std::fclose(out) != 0) written = false;
  if (!written) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  if (gen.SummariesOnMiddleDay() == 0) {
    std::fprintf(stderr, "%s: no mail session on the middle day\n", argv[0]);
    return 1;
  }
  std::printf("%s\n", gen.DateText(gen.MiddleDay()).c_str());
  return 0;
}
