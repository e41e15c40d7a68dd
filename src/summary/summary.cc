// Implementation details: one pass over the log by the day report's reader,
// which is told the days of the period and of the period before it, which
// the summary compares it with (SetPeriodDays: the one place that says
// whether a line is of a day of a period), and, for up to kMaxTargetDays of
// them with the day before and after each period, passes over the lines of
// other days as it does for the day report, keeping the count, the
// terminal-call flag and the years; it does so only from the first dated
// line on, so that whether the log holds any line before a dated one is
// known as when every line is read. A line of a day of the periods goes to
// the session builder of its day and year (one builder and one list per
// day, as the day report keeps one for its day); every line's event goes to
// the calls (day/calls.h), which also end across midnight. The year of a day
// is only known once the log's last dated line has been read, so a day is
// kept under the year counted from the log's first dated line and matched to
// the periods at the end; only the days of the last few counted years are
// kept (the periods' years are among them), so memory follows the periods,
// not the years the log holds. The days of the period before are built as
// the period's own, so that its totals are those of a summary of it alone.
#include "summary/summary.h"

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "log/line_year.h"
#include "log/quiet_lines.h"

namespace vornex {

namespace {

// A day of the log under its counted year.
struct LogDay {
  SessionBuilder builder;
  SessionList list;
  DayFigures figures;
  CallCounts calls;
  bool finished = false;  // its figures are complete (FinishDay)
};

int64_t DayKey(int32_t counted_year, int32_t place) { return int64_t{counted_year} * 512 + place; }

int32_t PlaceOf(const CivilDate& date) { return (date.month - 1) * 31 + (date.day - 1); }

CivilDate DateOfPlace(int32_t place, int32_t year) { return CivilDate{year, place / 31 + 1, place % 31 + 1}; }

// The counted years behind the current line's whose days are still kept: as
// many as lie between the first year of the periods and today (the log's last line
// is at most that far after the period), and two more for a log whose dates
// step back (lines out of order about New Year).
int32_t YearsKept(int64_t first, const CivilDate& today) {
  const int32_t behind = today.year - DateOfDayNumber(first).year;
  return (behind > 1 ? behind : 1) + 2;
}

// The session event on the day's own figures, once the builder has seen it.
void CountSessionEvent(DayFigures& f, EventKind kind, bool appended) {
  if (kind == SessionSummary && appended) ++f.sessions;
  if (kind == HumanCallEnd) ++f.terminal_sessions;
}

void FinishDay(LogDay& day) {
  DayFigures& f = day.figures;
  const CallCounts& c = day.calls;
  f.calls_in = c.incoming;
  f.calls_out = c.outgoing;
  f.calls_terminal = c.terminal;
  f.failed_in = c.failed_incoming;
  f.failed_out = c.failed_outgoing;
  f.failed_calls = FailedOf(c);
  f.sessions_list = day.list;
  f.usage = CountUsage(day.list);
  f.seconds_in = f.usage.seconds[Incoming];
  f.seconds_out = f.usage.seconds[Outgoing];
  f.seconds_terminal = f.usage.seconds[HumanCaller];
  f.seconds_total = AddWrap(AddWrap(f.seconds_in, f.seconds_terminal), f.seconds_out);
  f.busy_percent = Low16(DayPercent(f.seconds_total));
  for (const SessionNode* n = day.list.SessionHead; n != nullptr; n = n->Next) {
    f.bytes_received = AddWrap(f.bytes_received, n->Record.BytesReceived);
    f.bytes_sent = AddWrap(f.bytes_sent, n->Record.BytesSent);
  }
  f.links = AggregateLinks(day.list);
}

constexpr int64_t kNodeWeek = 7;

// The days of the period and of the one before it for the reader: their
// places, and the date texts of the days it must not pass over (theirs, and
// the day before and after each, whose lines end the calls of its edges).
struct PeriodDays {
  std::vector<int32_t> places;
  std::vector<Text> scanned;
};
PeriodDays DaysOf(const Period& period, const Period& previous) {
  PeriodDays days;
  bool place_taken[kPlacesInYear] = {};
  bool scanned[kPlacesInYear] = {};
  for (const Period* p : {&previous, &period}) {
    for (int64_t d = p->first - 1; d <= p->last + 1; ++d) {
      const CivilDate date = DateOfDayNumber(d);
      const int32_t place = PlaceOf(date);
      if (d >= p->first && d <= p->last && !place_taken[place]) {
        place_taken[place] = true;
        days.places.push_back(place);
      }
      if (scanned[place]) continue;
      scanned[place] = true;
      days.scanned.push_back(
          TwoDigitPair(static_cast<uint8_t>(date.day), '/', static_cast<uint8_t>(date.month)));
    }
  }
  // A short period reads the week before it too, as far as the reader keeps
  // target days, for the last line that names the node's address (a mailer
  // is started more often than that). Each day of it costs a day's lines
  // read whole: the scan passes over the rest several times as fast.
  for (int64_t d = period.first - 2; days.scanned.size() < kMaxTargetDays && d > period.first - 2 - kNodeWeek;
       --d) {
    const CivilDate date = DateOfDayNumber(d);
    if (scanned[PlaceOf(date)]) continue;
    scanned[PlaceOf(date)] = true;
    days.scanned.push_back(
        TwoDigitPair(static_cast<uint8_t>(date.day), '/', static_cast<uint8_t>(date.month)));
  }
  return days;
}

uint64_t AddressKey(const NodeAddress& a) {
  return uint64_t{a.Zone} << 48 | uint64_t{a.Net} << 32 | uint64_t{a.Node} << 16 | a.Point;
}

// The period's links: the rows of its days' links statistics added up, and
// the failed outgoing calls of its days to each node.
void SumLinks(Summary& summary, const std::vector<const CallCounts*>& calls) {
  std::map<uint64_t, PeriodLink> links;  // in the order of AddressNotAfter
  for (const DayFigures& day : summary.days) {
    for (const LinkRecord* r = day.links.head; r != nullptr; r = r->Next) {
      PeriodLink& link = links[AddressKey(r->Address)];
      link.address = r->Address;
      link.password = r->PasswordStatus;
      link.seconds += r->OnlineSeconds;
      link.bytes_received += r->BytesReceived;
      link.bytes_sent += r->BytesSent;
      if (r->MinRate != 65535 && (link.cps_min == 0 || r->MinRate < link.cps_min)) link.cps_min = r->MinRate;
      if (r->MaxRate > link.cps_max) link.cps_max = r->MaxRate;
      ++link.days;
    }
    for (const SessionNode* n = day.sessions_list.SessionHead; n != nullptr; n = n->Next) {
      if (n->Record.Direction != HumanCaller) ++links[AddressKey(n->Record.Address)].sessions;
    }
  }
  for (const CallCounts* day : calls) {
    for (const NodeAddress& node : day->failed_nodes) {
      PeriodLink& link = links[AddressKey(node)];
      link.address = node;
      ++link.failed_calls;
    }
  }
  for (const auto& entry : links) summary.links.push_back(entry.second);
}

}  // namespace

int64_t AverageRate(const PeriodLink& link) {
  if (link.seconds <= 0) return -1;
  return (link.bytes_received + link.bytes_sent) / link.seconds;
}

namespace {

// The log's days of the period's places, by counted year, with the calls
// that run across them.
struct LogDays {
  int32_t years_kept = 3;
  std::map<int64_t, std::unique_ptr<LogDay>> days;
  LogDay* last = nullptr;
  int64_t last_key = -1;
  OpenCall call;
  // The addresses of the "Mailer started" lines, by the day's key: each key
  // above the one before, a later line taking the place of those of its day
  // and after (it is the last one up to any day they are up to).
  std::vector<std::pair<int64_t, std::string>> node_names;
};

// "Mailer started, address 2:5020/400@fidonet, line 1": the address.
void NoteNodeName(LogDays& log, int64_t key, std::string_view message) {
  constexpr std::string_view kStarted = "Mailer started, address ";
  if (message.substr(0, kStarted.size()) != kStarted) return;
  std::string_view address = message.substr(kStarted.size());
  address = address.substr(0, address.find_first_of(", \t"));
  if (address.empty()) return;
  while (!log.node_names.empty() && log.node_names.back().first >= key) log.node_names.pop_back();
  log.node_names.emplace_back(key, std::string(address));
}

// The last address named up to the period's end, of the counted year.
std::string NodeNameUpTo(const LogDays& log, int64_t key) {
  std::string name;
  for (const auto& entry : log.node_names) {
    if (entry.first <= key) name = entry.second;
  }
  return name;
}

LogDay& DayOfLine(LogDays& log, int32_t year, int32_t place) {
  const int64_t key = DayKey(year, place);
  if (log.last != nullptr && key == log.last_key) return *log.last;
  std::unique_ptr<LogDay>& slot = log.days[key];
  if (!slot) {
    slot = std::make_unique<LogDay>();
    // The days of counted years long gone are no period's.
    auto keep = log.days.lower_bound(DayKey(year - log.years_kept, 0));
    for (auto it = log.days.begin(); it != keep; ++it) {
      if (log.call.day == &it->second->calls) log.call.day = nullptr;
    }
    log.days.erase(log.days.begin(), keep);
  }
  log.last = slot.get();
  log.last_key = key;
  return *log.last;
}

// The year the log's last dated line fixes, against the years counted.
int32_t YearShift(const LineYears& years, const CivilDate& today) {
  if (!years.seen) return 0;
  return int32_t{LatestYearOf(years.place, static_cast<uint16_t>(today.year),
                              static_cast<uint16_t>(today.month), static_cast<uint16_t>(today.day))} -
         years.year;
}

// The day of the log of a date, finished as the day report finishes its day,
// or nullptr when no line is of it.
LogDay* FinishedDay(LogDays& log, int64_t day_number, int32_t shift) {
  const CivilDate date = DateOfDayNumber(day_number);
  auto found = log.days.find(DayKey(date.year - shift, PlaceOf(date)));
  if (found == log.days.end()) return nullptr;
  LogDay& day = *found->second;
  if (!day.finished) FinishDay(day);  // once, though both periods name it
  day.finished = true;
  return &day;
}

}  // namespace

void BuildSummary(const LogSource& source, const Period& period, const Period& previous,
                  const CivilDate& today, Summary& summary) {
  const PeriodDays period_days = DaysOf(period, previous);
  std::vector<std::string_view> scanned(period_days.scanned.begin(), period_days.scanned.end());
  bool days_set = scanned.size() > kMaxTargetDays;  // else from the first dated line on

  LogReader reader;
  StartReader(reader, source);
  SetPeriodDays(reader, period_days.places.data(), period_days.places.size());
  LogDays log;
  log.years_kept = YearsKept(previous.first < period.first ? previous.first : period.first, today);
  int32_t first_place = -1;
  EventKind kind = EndOfLog;
  for (;;) {
    ReadLogLine(reader, kind);
    if (kind == EndOfLog) break;
    if (!reader.LineDated) continue;
    if (first_place < 0) first_place = reader.years.place;
    if (!days_set) days_set = SetTargetDays(reader, scanned.data(), scanned.size(), ProgressSink{});
    LogDay* day = nullptr;
    if (reader.OfTargetDay) {
      day = &DayOfLine(log, reader.LineYear, reader.years.place);
      const SessionNode* tail = day->list.SessionTail;
      BuildSession(day->builder, day->list, LineOf(reader), kind);
      CountSessionEvent(day->figures, kind, day->list.SessionTail != tail);
    }
    if (kind == OtherLine)
      NoteNodeName(log, DayKey(reader.LineYear, reader.years.place), reader.CurrentLine.view());
    CountCall(log.call, kind, reader.CurrentLine.view(), day != nullptr ? &day->calls : nullptr);
    // Most lines of a day change nothing of it: they go by as a run.
    PassQuietLines(reader);
  }
  EndCalls(log.call);
  const LineYears& years = reader.years;
  summary.line_count = reader.LineCount;
  // As vornex has it: some line has the mailer's stamp.
  summary.mailer_log = reader.StampSeen;
  summary.from = DateOfDayNumber(period.first);
  summary.to = DateOfDayNumber(period.last);

  const int32_t shift = YearShift(years, today);
  summary.dated = years.seen;
  if (years.seen) {
    summary.first_line = DateOfPlace(first_place, shift);
    summary.last_line = DateOfPlace(years.place, years.year + shift);
  }
  PreviousPeriodFigures& before = summary.previous;
  before.from = DateOfDayNumber(previous.first);
  before.to = DateOfDayNumber(previous.last);
  before.days = previous.last - previous.first + 1;
  before.reached = years.seen && DayNumber(summary.first_line) <= previous.first &&
                   DayNumber(summary.last_line) >= previous.last;
  for (int64_t d = previous.first; d <= previous.last; ++d) {
    const LogDay* day = FinishedDay(log, d, shift);
    if (day != nullptr) AddDayToTotals(before.totals, day->figures);
  }
  summary.node_address = NodeNameUpTo(log, DayKey(summary.to.year - shift, PlaceOf(summary.to)));
  std::vector<const CallCounts*> calls;
  for (int64_t d = period.first; d <= period.last; ++d) {
    const LogDay* day = FinishedDay(log, d, shift);
    DayFigures figures;
    if (day != nullptr) {
      figures = day->figures;
      calls.push_back(&day->calls);
      summary.period_reached = true;
    }
    figures.date = DateOfDayNumber(d);
    for (int dir = 0; dir < 3; ++dir) {
      for (int i = 0; i < kHalfHours; ++i) summary.half_hour_minutes[dir][i] += figures.usage.minutes[dir][i];
    }
    summary.days.push_back(figures);
  }
  SumLinks(summary, calls);
}

void BuildSummary(const LogSource& source, const Period& period, const CivilDate& today, Summary& summary) {
  const int64_t length = period.last - period.first + 1;
  BuildSummary(source, period, Period{period.first - length, period.first - 1}, today, summary);
}

void AddDayToTotals(PeriodTotals& t, const DayFigures& d) {
  t.calls_in += d.calls_in;
  t.calls_out += d.calls_out;
  t.calls_terminal += d.calls_terminal;
  t.sessions += d.sessions;
  t.terminal_sessions += d.terminal_sessions;
  t.failed_calls += d.failed_calls;
  t.failed_in += d.failed_in;
  t.failed_out += d.failed_out;
  t.seconds_in += d.seconds_in;
  t.seconds_out += d.seconds_out;
  t.seconds_terminal += d.seconds_terminal;
  t.seconds_total += d.seconds_total;
  t.bytes_received += d.bytes_received;
  t.bytes_sent += d.bytes_sent;
}

PeriodTotals TotalsOf(const Summary& summary) {
  PeriodTotals t;
  for (const DayFigures& d : summary.days) AddDayToTotals(t, d);
  return t;
}

}  // namespace vornex
