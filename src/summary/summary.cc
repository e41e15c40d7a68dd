// Implementation details: one pass over the log by the day report's reader,
// which passes over the lines of days outside the period (for a period of up
// to kMaxTargetDays) as it does for the day report, keeping the count, the
// terminal-call flag and the years; it does so only from the first dated line
// on, so that whether the log holds any line before a dated one is known as
// when every line is read. A dated line whose day and month fall in the period
// goes to the session builder of its day and year (one builder and one list
// per day, as the day report keeps one for its day); the year of a day is
// only known once the log's last dated line has been read, so a day is kept
// under the year counted from the log's first dated line and matched to the
// period at the end. A log of several years thus keeps the period's days of
// each of its years; only those of the period's own years are summed.
#include "summary/summary.h"

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "log/line_year.h"

namespace vornex {

namespace {

// A day of the log under its counted year.
struct LogDay {
  SessionBuilder builder;
  SessionList list;
  DayFigures figures;
  bool call_open = false;  // an incoming or outgoing call start that no summary has followed yet
};

int64_t DayKey(int32_t counted_year, int32_t place) { return int64_t{counted_year} * 512 + place; }

int32_t PlaceOf(const CivilDate& date) { return (date.month - 1) * 31 + (date.day - 1); }

// The day's event on its figures, before or after the builder has seen it.
void CountEvent(LogDay& day, EventKind kind, bool appended) {
  DayFigures& f = day.figures;
  switch (kind) {
    case IncomingCall:
    case OutgoingCall:
    case HumanCall:
      if (day.call_open) ++f.failed_calls;
      day.call_open = kind != HumanCall;
      if (kind == IncomingCall) ++f.calls_in;
      if (kind == OutgoingCall) ++f.calls_out;
      if (kind == HumanCall) ++f.calls_terminal;
      break;
    case SessionSummary:
      // A summary whose address is no node's is dropped, as in the day
      // report; the call was still answered by one.
      day.call_open = false;
      if (appended) ++f.sessions;
      break;
    case HumanCallEnd:
      ++f.terminal_sessions;
      break;
    default:
      break;
  }
}

void FinishDay(LogDay& day) {
  DayFigures& f = day.figures;
  if (day.call_open) ++f.failed_calls;
  day.call_open = false;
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

uint64_t AddressKey(const NodeAddress& a) {
  return uint64_t{a.Zone} << 48 | uint64_t{a.Net} << 32 | uint64_t{a.Node} << 16 | a.Point;
}

void SumLinks(Summary& summary) {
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
  for (const auto& entry : links) summary.links.push_back(entry.second);
}

}  // namespace

int64_t AverageRate(const PeriodLink& link) {
  if (link.seconds <= 0) return -1;
  return (link.bytes_received + link.bytes_sent) / link.seconds;
}

void BuildSummary(const LogSource& source, const Period& period, const CivilDate& today, Summary& summary) {
  // The places in the year of the period's days: a line of any other day
  // goes to no builder.
  bool wanted[12 * 31] = {};
  std::vector<Text> texts;
  for (int64_t d = period.first; d <= period.last; ++d) {
    const CivilDate date = DateOfDayNumber(d);
    if (wanted[PlaceOf(date)]) continue;
    wanted[PlaceOf(date)] = true;
    texts.push_back(TwoDigitPair(static_cast<uint8_t>(date.day), '/', static_cast<uint8_t>(date.month)));
  }
  std::vector<std::string_view> dates(texts.begin(), texts.end());
  bool days_set = dates.size() > kMaxTargetDays;  // else from the first dated line on

  LogReader reader;
  StartReader(reader, source);
  std::map<int64_t, std::unique_ptr<LogDay>> log_days;
  LogDay* last_day = nullptr;
  int64_t last_key = -1;
  EventKind kind = EndOfLog;
  for (;;) {
    ReadLogLine(reader, kind);
    if (kind == EndOfLog) break;
    if (!reader.LineDated) continue;
    if (!days_set) days_set = SetTargetDays(reader, dates.data(), dates.size(), ProgressSink{});
    const int32_t place = reader.years.place, year = reader.LineYear;
    if (!wanted[place]) continue;
    int64_t key = DayKey(year, place);
    if (last_day == nullptr || key != last_key) {
      std::unique_ptr<LogDay>& slot = log_days[key];
      if (!slot) slot = std::make_unique<LogDay>();
      last_day = slot.get();
      last_key = key;
    }
    const SessionNode* tail = last_day->list.SessionTail;
    BuildSession(last_day->builder, last_day->list, LineOf(reader), kind);
    CountEvent(*last_day, kind, last_day->list.SessionTail != tail);
  }
  const LineYears& years = reader.years;
  summary.line_count = reader.LineCount;
  // As vornex has it: some line has the mailer's stamp.
  summary.mailer_log = reader.StampSeen;
  summary.from = DateOfDayNumber(period.first);
  summary.to = DateOfDayNumber(period.last);

  // The year of the last dated line: the latest that puts it not after today.
  int32_t shift = 0;
  if (years.seen) {
    int32_t month = years.place / 31 + 1, day = years.place % 31 + 1;
    bool later = month > today.month || (month == today.month && day > today.day);
    shift = (later ? today.year - 1 : today.year) - years.year;
  }
  for (int64_t d = period.first; d <= period.last; ++d) {
    CivilDate date = DateOfDayNumber(d);
    auto found = log_days.find(DayKey(date.year - shift, PlaceOf(date)));
    DayFigures figures;
    if (found != log_days.end()) {
      FinishDay(*found->second);
      figures = found->second->figures;
    }
    figures.date = date;
    for (int dir = 0; dir < 3; ++dir) {
      for (int i = 0; i < kHalfHours; ++i) summary.half_hour_minutes[dir][i] += figures.usage.minutes[dir][i];
    }
    summary.days.push_back(figures);
  }
  SumLinks(summary);
}

PeriodTotals TotalsOf(const Summary& summary) {
  PeriodTotals t;
  for (const DayFigures& d : summary.days) {
    t.calls_in += d.calls_in;
    t.calls_out += d.calls_out;
    t.calls_terminal += d.calls_terminal;
    t.sessions += d.sessions;
    t.terminal_sessions += d.terminal_sessions;
    t.failed_calls += d.failed_calls;
    t.seconds_in += d.seconds_in;
    t.seconds_out += d.seconds_out;
    t.seconds_terminal += d.seconds_terminal;
    t.seconds_total += d.seconds_total;
    t.bytes_received += d.bytes_received;
    t.bytes_sent += d.bytes_sent;
  }
  return t;
}

double PeriodBusyPercent(const Summary& summary, int64_t seconds) {
  if (summary.days.empty()) return 0;
  return static_cast<double>(seconds) * 100.0 / (86400.0 * static_cast<double>(summary.days.size()));
}

}  // namespace vornex
