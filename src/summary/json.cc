// The summary as one JSON document in UTF-8 (docs/summary.schema.json): the
// log, the period and the days the log's lines run over, the days, the
// links, the sessions, the totals and those of the period before, the daily
// average, the busiest day, the top links by bytes and the average day's
// half hours. Each member and each item of an array stands on a line of its
// own.
#include <algorithm>
#include <cstdio>

#include "report/histogram.h"
#include "summary/formats.h"

namespace vornex {

namespace {

// A string of UTF-8 as RFC 8259 writes it: the quote, the backslash and the
// control characters escaped.
std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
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

// A text of the log (code page 437), or null for none.
std::string JsonText(const std::string& cp437) {
  return cp437.empty() ? "null" : JsonString(Cp437ToUtf8(cp437));
}
std::string JsonOrNull(int64_t value) { return value < 0 ? "null" : Number(value); }
std::string JsonDate(const CivilDate& date) { return JsonString(IsoDate(date)); }
std::string JsonFraction(Share share) { return RoundedDecimal(share.value, share.divisor, 2); }

struct JsonObject {
  std::string text = "{";
  JsonObject& Add(const char* key, const std::string& value) {
    if (text.size() > 1) text += ", ";
    text += '"';
    text += key;
    text += "\": ";
    text += value;
    return *this;
  }
  std::string Done() const { return text + "}"; }
};

// The items of an array, each on a line of its own.
std::string JsonArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (const std::string& item : items) out += (&item == items.data() ? "\n    " : ",\n    ") + item;
  return out + "\n  ]";
}

std::string JsonPeriod(const Summary& s) {
  return JsonObject()
      .Add("from", JsonDate(s.from))
      .Add("to", JsonDate(s.to))
      .Add("days", Number(static_cast<int64_t>(s.days.size())))
      .Done();
}

// The dates of the log's first and last dated lines, or null when none is dated.
std::string JsonLogLines(const Summary& s) {
  if (!s.dated) return "null";
  return JsonObject().Add("from", JsonDate(s.first_line)).Add("to", JsonDate(s.last_line)).Done();
}

std::string JsonDay(const DayFigures& d) {
  JsonObject day;
  day.Add("date", JsonDate(d.date));
  for (const DayField& f : kDayFields) day.Add(f.name, Number(f.of_day(d)));
  return day.Done();
}

std::string JsonDays(const Summary& s) {
  std::vector<std::string> items(s.days.size());
  std::transform(s.days.begin(), s.days.end(), items.begin(), JsonDay);
  return JsonArray(items);
}

std::string JsonBusiestDay(const Summary& s) {
  const DayFigures* busiest = BusiestDay(s);
  return busiest != nullptr ? JsonDay(*busiest) : "null";
}

std::string JsonLink(const PeriodLink& l) {
  return JsonObject()
      .Add("address", JsonText(AddressOf(l.address)))
      .Add("password", JsonString(PasswordName(l.password)))
      .Add("sessions", Number(l.sessions))
      .Add("seconds", Number(l.seconds))
      .Add("bytes_received", Number(l.bytes_received))
      .Add("bytes_sent", Number(l.bytes_sent))
      .Add("cps_min", JsonOrNull(l.cps_min == 0 ? -1 : l.cps_min))
      .Add("cps_max", JsonOrNull(l.cps_max == 0 ? -1 : l.cps_max))
      .Add("cps_avg", JsonOrNull(AverageRate(l)))
      .Add("days", Number(l.days))
      .Add("failed_calls", Number(l.failed_calls))
      .Done();
}

std::string JsonLinks(const Summary& s) {
  std::vector<std::string> items(s.links.size());
  std::transform(s.links.begin(), s.links.end(), items.begin(), JsonLink);
  return JsonArray(items);
}

std::string JsonTopByBytes(const Summary& s) {
  std::vector<std::string> items;
  for (const PeriodLink* l : TopLinksByBytes(s, 10)) items.push_back(JsonLink(*l));
  return JsonArray(items);
}

std::string JsonSession(const CivilDate& date, const SessionRecord& r) {
  return JsonObject()
      .Add("date", JsonDate(date))
      .Add("start", JsonString(Clock(r.StartHour, r.StartMinute)))
      .Add("end", JsonString(Clock(r.EndHour, r.EndMinute)))
      .Add("direction", JsonString(DirectionName(r.Direction)))
      .Add("address", JsonText(SessionAddress(r)))
      .Add("password", JsonString(PasswordName(r.PasswordStatus)))
      .Add("seconds", Number(r.Duration))
      .Add("bytes_received", Number(r.BytesReceived))
      .Add("bytes_sent", Number(r.BytesSent))
      .Add("cps", JsonOrNull(SessionCps(r)))
      .Done();
}

std::string JsonSessions(const Summary& s) {
  std::vector<std::string> items;
  for (const DayFigures& d : s.days) {
    for (const SessionNode* n = d.sessions_list.SessionHead; n != nullptr; n = n->Next) {
      items.push_back(JsonSession(d.date, n->Record));
    }
  }
  return JsonArray(items);
}

// The sums of the days' fields; the busy share is the period's.
void AddTotals(JsonObject& totals, const PeriodTotals& p, int64_t days) {
  for (const DayField& f : kDayFields) {
    totals.Add(f.name, f.kind == FigureKind::kPercent ? JsonFraction(BusyShare(days, f.of_totals(p)))
                                                      : Number(f.of_totals(p)));
  }
}

std::string JsonTotals(const Summary& s) {
  JsonObject totals;
  AddTotals(totals, TotalsOf(s), static_cast<int64_t>(s.days.size()));
  return totals.Done();
}

// The period before and its totals, or null when the log does not reach it.
std::string JsonPrevious(const Summary& s) {
  const PreviousPeriodFigures& before = s.previous;
  if (!before.reached) return "null";
  JsonObject previous;
  previous.Add("from", JsonDate(before.from)).Add("to", JsonDate(before.to)).Add("days", Number(before.days));
  AddTotals(previous, before.totals, before.days);
  return previous.Done();
}

std::string JsonDailyAverage(const Summary& s) {
  const PeriodTotals p = TotalsOf(s);
  const auto days = static_cast<int64_t>(s.days.size());
  JsonObject average;
  for (const DayField& f : kDayFields) {
    if (f.shown & kInAverage) average.Add(f.name, JsonFraction(Share{f.of_totals(p), days}));
  }
  return average.Done();
}

// The average day: minutes on line in each half hour, by direction.
std::string JsonHalfHours(const Summary& s) {
  const auto days = static_cast<int64_t>(s.days.size());
  auto minutes = [&](int direction, int i) {
    return JsonFraction(Share{s.half_hour_minutes[direction][i], days});
  };
  std::vector<std::string> items;
  for (int i = 0; i < kHalfHours; ++i) {
    items.push_back(
        JsonObject()
            .Add("start", JsonString(Clock(static_cast<uint8_t>(i / 2), static_cast<uint8_t>(i % 2 * 30))))
            .Add("minutes_in", minutes(Incoming, i))
            .Add("minutes_terminal", minutes(HumanCaller, i))
            .Add("minutes_out", minutes(Outgoing, i))
            .Done());
  }
  return JsonArray(items);
}

}  // namespace

std::string SummaryJson(const Summary& s) {
  const std::pair<const char*, std::string> members[] = {
      {"log", JsonString(Cp437ToUtf8(s.log_name))},
      {"node", JsonText(s.node_address)},
      {"mailer_log", s.mailer_log ? "true" : "false"},
      {"period", JsonPeriod(s)},
      {"log_lines", JsonLogLines(s)},
      {"days", JsonDays(s)},
      {"links", JsonLinks(s)},
      {"sessions", JsonSessions(s)},
      {"totals", JsonTotals(s)},
      {"previous", JsonPrevious(s)},
      {"daily_average", JsonDailyAverage(s)},
      {"busiest_day", JsonBusiestDay(s)},
      {"top_by_bytes", JsonTopByBytes(s)},
      {"half_hours", JsonHalfHours(s)},
  };
  std::string out = "{";
  for (const auto& member : members) {
    out += (&member == members ? "\n  \"" : ",\n  \"") + std::string(member.first) + "\": " + member.second;
  }
  return out + "\n}\n";
}

}  // namespace vornex
