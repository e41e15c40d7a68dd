// A summary of a period: each of its days built from the log exactly as the
// day report builds that day, and the figures of the days and their links
// added up over the period.
//
// The log's lines carry no year. Each dated line is given one as the day
// report gives it (the year that puts it nearest the dated line before it),
// counted from the log's first dated line; the last dated line then fixes
// them all: it is in the latest year that puts it not after today (a leap
// year for 29/02).
#ifndef VORNEX_SUMMARY_SUMMARY_H_
#define VORNEX_SUMMARY_SUMMARY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "day/calls.h"
#include "day/links.h"
#include "day/usage.h"
#include "log/reader.h"
#include "log/sessions.h"
#include "summary/period.h"

namespace vornex {

// One day of the period, as the day report of that day has it, and what the
// day's lines tell besides.
// The calls are those begun on the day (day/calls.h): in + terminal + out
// are all of them, each once.
struct DayFigures {
  CivilDate date;
  uint32_t calls_in = 0;  // incoming mail calls
  uint32_t calls_out = 0;
  uint32_t calls_terminal = 0;     // incoming calls a person answered
  uint32_t sessions = 0;           // mail sessions: summaries that made a session
  uint32_t terminal_sessions = 0;  // terminal calls that ended on the day
  uint32_t failed_calls = 0;       // calls that neither a summary nor a person answered
  uint32_t failed_in = 0;
  uint32_t failed_out = 0;
  int32_t seconds_in = 0;  // time on line, as the histogram's panel
  int32_t seconds_out = 0;
  int32_t seconds_terminal = 0;
  int32_t seconds_total = 0;
  uint16_t busy_percent = 0;   // of the day, as the histogram gives it
  int32_t bytes_received = 0;  // of every session, as the sessions' totals row
  int32_t bytes_sent = 0;
  UsageCount usage;
  SessionList sessions_list;  // the day's sessions in log order
  LinkTable links;            // the day's links statistics
};

// One link over the period: the rows of its days' links statistics added up.
struct PeriodLink {
  NodeAddress address;
  uint8_t password = NotReported;  // as the last day of the link showed it
  uint32_t sessions = 0;           // its mail sessions, with or without traffic
  int64_t seconds = 0;             // on line in its sessions with traffic
  int64_t bytes_received = 0;
  int64_t bytes_sent = 0;
  uint16_t cps_min = 0;       // lowest of the days' lowest rates; 0 when none
  uint16_t cps_max = 0;       // highest of the days' highest rates; 0 when none
  uint32_t days = 0;          // days it was seen on
  uint32_t failed_calls = 0;  // outgoing calls to it that failed
};
// (bytes received + sent) / seconds, or -1 when it has no seconds.
int64_t AverageRate(const PeriodLink& link);

// Totals over a period's days, 64-bit.
struct PeriodTotals {
  uint64_t calls_in = 0, calls_out = 0, calls_terminal = 0, sessions = 0, terminal_sessions = 0,
           failed_calls = 0, failed_in = 0, failed_out = 0;
  int64_t seconds_in = 0, seconds_out = 0, seconds_terminal = 0, seconds_total = 0;
  int64_t bytes_received = 0, bytes_sent = 0;
};
void AddDayToTotals(PeriodTotals& totals, const DayFigures& day);

// The period just before the summary's (PreviousPeriod), to compare with:
// read in the same pass, each of its days built as the period's own are. It
// is reached when the log's dated lines run from its first day to its last
// or further; else its zeros would say nothing of the node.
struct PreviousPeriodFigures {
  CivilDate from, to;
  int64_t days = 0;
  bool reached = false;
  PeriodTotals totals;
};

struct Summary {
  std::string log_name;
  CivilDate from, to;
  std::vector<DayFigures> days;                    // every day of the period, in order
  std::vector<PeriodLink> links;                   // sorted by address
  uint32_t half_hour_minutes[3][kHalfHours] = {};  // by direction, summed over the days
  bool mailer_log = true;  // false when no line has the mailer's stamp (an empty log too), as vornex says
  int32_t line_count = 0;
  // The dates of the log's first and last dated lines, and whether any
  // dated line is of a day of the period.
  bool dated = false;
  CivilDate first_line, last_line;
  bool period_reached = false;
  PreviousPeriodFigures previous;
  // The node's own address, as the last "Mailer started, address ..." line
  // up to the period's end writes it (code page 437); empty when none.
  std::string node_address;
};

// The period's figures from the log's lines, and those of the period before
// it to compare with. today decides the years.
void BuildSummary(const LogSource& source, const Period& period, const Period& previous,
                  const CivilDate& today, Summary& summary);
// The same with as many days before the period as it has.
void BuildSummary(const LogSource& source, const Period& period, const CivilDate& today, Summary& summary);

PeriodTotals TotalsOf(const Summary& summary);

}  // namespace vornex

#endif  // VORNEX_SUMMARY_SUMMARY_H_
