// The log generator: it plans the days of the log, makes the links that call
// or are called, and writes events (sessions, failed calls, terminal calls,
// external programs, idle lines) until the size limit is reached.
//
// gen_log_generator.cc has the days, the output and the links;
// gen_log_events.cc has the events.
#ifndef VORNEX_BENCH_GEN_LOG_GENERATOR_H_
#define VORNEX_BENCH_GEN_LOG_GENERATOR_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gen_log_tables.h"

namespace gen_log {

class Generator {
 public:
  // busy: the log of a node with many links, shaped as operators measured
  // one (see gen_log.cc); else the plain log.
  Generator(std::FILE* out, uint64_t limit, uint64_t seed, bool busy = false);

  // Writes the whole log; false when the output could not be written.
  bool Run();

  const std::string& DateText(uint64_t day) const { return dates_[day]; }
  uint64_t MiddleDay() const { return days_ / 2; }
  uint64_t SummariesOnMiddleDay() const { return middle_summaries_; }
  uint64_t LinesOnMiddleDay() const { return middle_lines_; }
  uint64_t Lines() const { return lines_; }
  // The links with a session on the middle day.
  uint64_t LinksOnMiddleDay() const;

 private:
  // ---- days -------------------------------------------------------------
  void PlanDays();
  void StartDay(uint64_t day);
  // Seconds since midnight for the next line.
  uint32_t Clock() const;

  // ---- output -----------------------------------------------------------
  void Put(const char* s, size_t n) {
    std::memcpy(&buf_[pos_], s, n);
    pos_ += n;
  }
  void Put(const char* s) { Put(s, std::strlen(s)); }
  void Put(const std::string& s) { Put(s.data(), s.size()); }
  void PutChar(char c) { buf_[pos_++] = c; }
  void PutNumber(uint64_t v);
  void Put2(uint32_t v);
  void PutHex8(uint32_t v);
  // h:mm:ss, or m:ss without the hours.
  void PutDuration(uint32_t seconds, bool with_hours);
  bool Flush();
  // Starts a line with its stamp; the day changes here when its bytes are used.
  void Begin();
  // Ends the line; a line that would pass the size limit is dropped and ends
  // the log.
  void End();
  void Line(const char* text);

  // ---- links ------------------------------------------------------------
  void MakeLinks();
  // Some links call far more often than others.
  const Link& PickLink();
  uint32_t picked_ = 0;  // the link PickLink gave last

  // ---- events -----------------------------------------------------------
  void Event();
  // The modem rings once or a few times before it answers.
  void Ring();
  void Startup();
  void Idle();
  uint32_t PickConnect(const Link& l);
  // The outgoing call's two lines: the address called and the number dialled.
  void Dial(const Link& l);
  void CallStart(const Link& l, bool incoming, uint32_t connect);
  void Transfer(bool hydra, bool receive, uint32_t size, uint32_t cps, uint32_t connect,
                uint32_t& seconds);
  void Session(const Link& l, bool incoming, bool aborted);
  // Mostly small mail packets, sometimes an echomail bundle or a file.
  uint32_t Size();
  // A line of the remote's addresses, long enough to pass 255 characters.
  void Akas(const Link& l);
  void FailedCall(const Link& l);
  void IncomingCall(int connect);
  void HandshakeFailure();
  void TerminalCall();
  void External();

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
  uint64_t middle_lines_ = 0;
  uint64_t lines_ = 0;
  bool busy_ = false;
  std::vector<bool> middle_links_;  // by link, a session on the middle day

  std::vector<Link> links_;
};

}  // namespace gen_log

#endif  // VORNEX_BENCH_GEN_LOG_GENERATOR_H_
