/*
 * Writes the boxed sessions table into an open report, as code page 437 text. The list is walked
 * once: Row turns each record into a line, and the same pass collects the sums for the totals row.
 * Borders, headings and rows are separate texts that line up only because their widths agree, so a
 * change to one column has to be made in all of them.
 */
#include "report/sessions_list.h"

#include "report/cp437.h"
#include "report/table_fields.h"

namespace vornex {

namespace {

constexpr auto kTop = Cp437("╔═════════════╤═════════════════════╤═════════╤════════════════════╤══════╗");
constexpr auto kHeading1 =
    Cp437("║   Session   │Dir  Station      Pwd│ On-Line │    Bytes     Bytes │ CPS  ║");
constexpr auto kHeading2 =
    Cp437("║ start  stop │                     │         │    rcvd      sent  │      ║");
constexpr auto kHeadingEnd =
    Cp437("╠═════════════╪═════════════════════╪═════════╪════════════════════╪══════╣");
// The first two columns end here; the totals row uses their place for its label and count.
constexpr auto kAboveTotals =
    Cp437("╟─────────────┴─────────────────────┼─────────┼────────────────────┼──────╢");
constexpr auto kBottom = Cp437("╚═══════════════════════════════════╧═════════╧════════════════════╧══════╝");
constexpr auto kRowStart = Cp437("║ ");
constexpr auto kBarAfter = Cp437("│");
constexpr auto kTotalsEnd = Cp437(" ║ ");

Text Clock(uint8_t hour, uint8_t minute) { return TwoDigitPair(hour, ':', minute); }

// Whole bytes per second, blank when it is not above 0.
Text SessionRateField(int32_t bytes, int32_t seconds) {
  // A zero duration must not reach the division. The quotient drops its fraction: 12288 bytes in
  // 415 seconds give 29.
  int32_t q = seconds == 0 ? 0 : DivWrap(bytes, seconds);
  return RateField(q, q > 0);
}

Text Station(const SessionRecord& r) {
  return r.Direction == HumanCaller ? Text("Human caller    ") : StationField(r.Address, 16);
}

Text Row(const SessionRecord& r) {
  static constexpr const char* kDirection[] = {"i ", "  ", "o "};
  static constexpr char kPassword[] = {'*', '!', '?', ' '};
  bool terminal = r.Direction == HumanCaller;
  Text row = kRowStart.view();
  row.Append(Clock(r.StartHour, r.StartMinute)).Append('-').Append(Clock(r.EndHour, r.EndMinute));
  // Direction and password status index small arrays, so a value past the last entry falls back to
  // blanks.
  row.Append(kBar).Append(r.Direction <= Outgoing ? kDirection[r.Direction] : "  ");
  row.Append(Station(r)).Append(r.PasswordStatus <= NotReported ? kPassword[r.PasswordStatus] : ' ');
  // No blank follows the first bar: the time text brings its own leading place, for a minus or the
  // tens of hours.
  row.Append(kBarBefore).Append(SecondsToTimeText(r.Duration)).Append(kBar);
  row.Append(terminal ? Text("        ") : NumberField(r.BytesReceived, 8)).Append("  ");
  row.Append(terminal ? Text("        ") : NumberField(r.BytesSent, 8)).Append(kBar);
  row.Append(terminal ? Text("    ") : SessionRateField(AddWrap(r.BytesReceived, r.BytesSent), r.Duration));
  return row.Append(kRowEnd);
}

}  // namespace

uint32_t MakeSessionsList(Report& report, const SessionList& list) {
  uint32_t SessionCount = 0;
  WriteReportLine(report, "");
  WriteReportLine(report, "                        *** Sessions Statistics ***");
  WriteReportLine(report, "");
  WriteReportLine(report, kTop);
  WriteReportLine(report, kHeading1);
  WriteReportLine(report, kHeading2);
  WriteReportLine(report, kHeadingEnd);

  int32_t duration = 0, received = 0, sent = 0, traffic_seconds = 0;
  for (const SessionNode* n = list.SessionHead; n != nullptr; n = n->Next) {
    const SessionRecord& r = n->Record;
    ++SessionCount;
    WriteReportLine(report, Row(r));
    duration = AddWrap(duration, r.Duration);
    received = AddWrap(received, r.BytesReceived);
    sent = AddWrap(sent, r.BytesSent);
    // Seconds count only when bytes went at least one way, so idle sessions do not lower the
    // average rate.
    if (r.BytesReceived > 0 || r.BytesSent > 0) traffic_seconds = AddWrap(traffic_seconds, r.Duration);
  }

  WriteReportLine(report, kAboveTotals);
  Text totals = Text(kRowStart.view()) + "Total ....... " + RightAligned(CountToText(SessionCount), 5);
  totals.Append("               ").Append(kBarAfter).Append(SecondsToTimeText(duration)).Append(kBar);
  totals.Append(NumberField(received, 8)).Append("  ").Append(NumberField(sent, 8)).Append(kBar);
  // A row divides by any duration but 0; the totals need seconds above 0.
  totals.Append(traffic_seconds > 0 ? SessionRateField(AddWrap(received, sent), traffic_seconds)
                                    : Text("    "));
  WriteReportLine(report, totals.Append(kTotalsEnd));
  WriteReportLine(report, kBottom);
  WriteReportLine(report, "");
  return SessionCount;
}

}  // namespace vornex
