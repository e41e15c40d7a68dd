// The summary as one CSV table (RFC 4180, UTF-8, a header row, CR LF): the
// days, the links or the sessions.
#include "summary/formats.h"

namespace vornex {

namespace {

// Text without a comma, quote, CR or LF goes out as it is, so an empty field stays empty, without
// quotes. Otherwise the whole field is quoted and each quote inside is doubled: a"b becomes
// "a""b".
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// An empty field still gets its comma, so the later columns stay under their headings.
void CsvRow(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    out += CsvField(fields[i]);
  }
  out += "\r\n";
}

// A figure that does not apply is an empty field.
std::string OrEmpty(int64_t value) { return value < 0 ? std::string() : Number(value); }

void DaysCsv(std::string& out, const Summary& s) {
  std::vector<std::string> row = {"date"};
  // The heading and the rows below filter kDayFields by the same flag in the same order, which
  // keeps each figure under its name.
  for (const DayField& f : kDayFields) {
    if (f.shown & kInCsv) row.emplace_back(f.name);
  }
  CsvRow(out, row);
  for (const DayFigures& d : s.days) {
    // The assignment drops the fields of the heading or of the day before.
    row = {IsoDate(d.date)};
    for (const DayField& f : kDayFields) {
      if (f.shown & kInCsv) row.push_back(Number(f.of_day(d)));
    }
    CsvRow(out, row);
  }
}

void LinksCsv(std::string& out, const Summary& s) {
  CsvRow(out, {"address", "password", "sessions", "seconds", "bytes_received", "bytes_sent", "cps_min",
               "cps_max", "cps_avg", "days", "failed_calls"});
  for (const PeriodLink& l : s.links) {
    // These values follow the heading above by position alone, so a new column goes into both
    // lists at the same place. A lowest or highest rate of 0 is turned into -1, which OrEmpty
    // writes as an empty field.
    CsvRow(out, {Cp437ToUtf8(AddressOf(l.address)), PasswordName(l.password), Number(l.sessions),
                 Number(l.seconds), Number(l.bytes_received), Number(l.bytes_sent),
                 OrEmpty(l.cps_min == 0 ? -1 : l.cps_min), OrEmpty(l.cps_max == 0 ? -1 : l.cps_max),
                 OrEmpty(AverageRate(l)), Number(l.days), Number(l.failed_calls)});
  }
}

void SessionsCsv(std::string& out, const Summary& s) {
  CsvRow(out, {"date", "start", "end", "direction", "address", "password", "seconds", "bytes_received",
               "bytes_sent", "cps"});
  for (const DayFigures& d : s.days) {
    // The date column is that of the day whose list holds the session, so a session that ends
    // after midnight stays under that day.
    for (const SessionNode* n = d.sessions_list.SessionHead; n != nullptr; n = n->Next) {
      const SessionRecord& r = n->Record;
      CsvRow(out, {IsoDate(d.date), Clock(r.StartHour, r.StartMinute), Clock(r.EndHour, r.EndMinute),
                   DirectionName(r.Direction), Cp437ToUtf8(SessionAddress(r)), PasswordName(r.PasswordStatus),
                   Number(r.Duration), Number(r.BytesReceived), Number(r.BytesSent), OrEmpty(SessionCps(r))});
    }
  }
}

}  // namespace

std::string SummaryCsv(const Summary& s, CsvTable table) {
  std::string out;
  switch (table) {
    case CsvTable::kDays:
      DaysCsv(out, s);
      break;
    case CsvTable::kLinks:
      LinksCsv(out, s);
      break;
    case CsvTable::kSessions:
      SessionsCsv(out, s);
      break;
  }
  return out;
}

}  // namespace vornex
