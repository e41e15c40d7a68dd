// The generator's days, its output buffer and line stamps, and its links.
#include "gen_log_generator.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace gen_log {

// Shares the byte limit out over days, makes the links, and turns the events' text into stamped
// lines in one buffer. The days are drawn before the links from the same rng_, so swapping the two
// calls would change the log for a given seed. Begin opens a line, the Put calls fill it, and End
// keeps it or takes it back. The bytes kept, written_, drive both the clock and the change of day.
// Run repeats Event until End sets done_ or Flush sets failed_.
Generator::Generator(std::FILE* out, uint64_t limit, uint64_t seed, bool busy)
    : out_(out), limit_(limit), rng_(seed), buf_(kBufferBytes), busy_(busy) {
  PlanDays();
  MakeLinks();
}

bool Generator::Run() {
  StartDay(0);
  Startup();
  while (!done_ && !failed_) Event();
  return Flush();
}

// ---- days ---------------------------------------------------------------

void Generator::PlanDays() {
  // One day for each 4096 bytes, from 1 to 420: a limit of 100000 gives 24 days.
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
  // The busy log's middle day: a day of 5,700 sessions in 69,000 lines in a
  // log of 1 GiB, the same share of a log of another size.
  if (busy_ && days_ > 2) {
    total -= weight[days_ / 2];
    // Solves w / (total + w) = share for w. If the other days weigh 4500, w is 4500 * 3770 /
    // 996230 = 17, and 17 of 4517 is about 0.376 percent.
    weight[days_ / 2] = total * kBusyDayShare / (1000000 - kBusyDayShare);
    total += weight[days_ / 2];
  }
  day_end_.resize(days_);
  uint64_t sum = 0;
  for (uint64_t d = 0; d < days_; ++d) {
    sum += weight[d];
    // Equals limit_ * sum / total rounded down, without forming the large product. For limit
    // 10000, total 30 and sum 20: 333 * 20 + 10 * 20 / 30 = 6666. The last day ends exactly at
    // limit_.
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

void Generator::StartDay(uint64_t day) {
  day_ = day;
  // Taken from written_ and not from the previous day's end, because that day's last line may have
  // run past it.
  day_start_ = written_;
  gap_used_ = 0;
  last_clock_ = 0;
  force_session_ = true;
}

// The day's bytes so far spread over the part of the day not given to
// terminal calls, plus the time that terminal calls of the day have taken.
uint32_t Generator::Clock() const {
  // A day whose bytes were already used up by the one before gets a span of 1, which keeps the
  // division below from dividing by zero.
  uint64_t span = day_end_[day_] > day_start_ ? day_end_[day_] - day_start_ : 1;
  uint64_t used = written_ - day_start_;
  // With 2048 of 4096 bytes used and a gap of 600 seconds, 2048 * 56400 / 4096 + 600 = 28800, or
  // 08:00:00. A full day with the whole allowance used would give 86400, hence the cap.
  uint64_t t = used * (kSecondsPerDay - kTerminalAllowance) / span + gap_used_;
  if (t > kSecondsPerDay - 1) t = kSecondsPerDay - 1;
  if (t < last_clock_) t = last_clock_;
  return static_cast<uint32_t>(t);
}

// ---- output -------------------------------------------------------------

void Generator::PutNumber(uint64_t v) {
  char tmp[24];
  size_t n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) PutChar(tmp[--n]);
}

void Generator::Put2(uint32_t v) {
  PutChar(static_cast<char>('0' + v / 10 % 10));
  PutChar(static_cast<char>('0' + v % 10));
}

void Generator::PutHex8(uint32_t v) {
  static const char kHex[] = "0123456789ABCDEF";
  for (int shift = 28; shift >= 0; shift -= 4) PutChar(kHex[(v >> shift) & 15u]);
}

void Generator::PutDuration(uint32_t seconds, bool with_hours) {
  // 3725 seconds print as 1:02:05 with hours and as 62:05 without.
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

bool Generator::Flush() {
  if (pos_ == 0) return !failed_;
  // failed_ is never cleared, so a short write here also makes the last Flush, and with it Run,
  // return false.
  if (std::fwrite(buf_.data(), 1, pos_, out_) != pos_) failed_ = true;
  pos_ = 0;
  return !failed_;
}

void Generator::Begin() {
  // The Put calls don't check bounds, so a whole line with its CR LF must fit in kLineReserve.
  // Flushing only between lines also lets End take a line back.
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

void Generator::End() {
  PutChar('\r');
  PutChar('\n');
  uint64_t n = pos_ - line_start_;
  // A line that lands exactly on the limit is kept. Once done_ is set, the event's remaining lines
  // are dropped too, even ones short enough to fit.
  if (done_ || written_ + n > limit_) {
    pos_ = line_start_;
    done_ = true;
    return;
  }
  written_ += n;
  ++lines_;
  if (day_ == MiddleDay()) ++middle_lines_;
}

void Generator::Line(const char* text) {
  Begin();
  Put(text);
  End();
}

// ---- links --------------------------------------------------------------

void Generator::MakeLinks() {
  links_.resize(busy_ ? kBusyLinks : 300);
  middle_links_.assign(links_.size(), false);
  for (Link& l : links_) {
    // Zone 2 gets 90 percent, zone 1 gets 7 and zones 3 to 6 share the last 3.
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

const Link& Generator::PickLink() {
  const auto n = static_cast<uint32_t>(links_.size());
  if (busy_ && day_ == MiddleDay()) {
    picked_ = rng_.Below(n);  // the busy day reaches most links
  } else {
    uint32_t r = rng_.Below(n + 1);
    // The second draw favours low indexes: of 300 links, link 0 can come from any r, link 299 only
    // from r = 299 or 300. The remainder folds the value n onto link 0.
    picked_ = rng_.Below(r + 1) % n;
  }
  return links_[picked_];
}

uint64_t Generator::LinksOnMiddleDay() const {
  uint64_t n = 0;
  for (bool seen : middle_links_) n += seen ? 1 : 0;
  return n;
}

}  // namespace gen_log
