/*
 * Writes the links section of the report and returns the number of link rows. AggregateLinks does
 * the grouping and summing; MakeLinksStatistics then walks its linked list, has Row format each
 * record, and closes with a totals row built from the table's own sums. Both kinds of row must
 * keep their columns in step with the constant borders and headings.
 */
#include "report/links.h"

#include "report/cp437.h"
#include "report/table_fields.h"

namespace vornex {

namespace {

constexpr auto kTop = Cp437("╔═══╤═════════════════╤═════════╤════════════════════╤════════════════════╗");
constexpr auto kHeading1 =
    Cp437("║Pwd│   Station       │ On-Line │    Bytes     Bytes │        CPS         ║");
constexpr auto kHeading2 =
    Cp437("║   │                 │ (total) │    rcvd      sent  │ Min. │ Max. │ Avg. ║");
constexpr auto kHeadingEnd =
    Cp437("╠═══╪═════════════════╪═════════╪════════════════════╪══════╪══════╪══════╣");
constexpr auto kAboveTotals =
    Cp437("╟───┴─────────────────┼─────────┼────────────────────┼──────┼──────┼──────╢");
constexpr auto kBottom = Cp437("╚═════════════════════╧═════════╧════════════════════╧══════╧══════╧══════╝");
constexpr auto kRowStart = Cp437("║ ");
// These 16 characters and the 5 of the count are as wide as a row's 6 up to the station and the 15
// of the station.
constexpr auto kTotalsStart = Cp437("║ Total ....... ");

// The blank value differs by column: kNoRate marks a missing minimum, 0 a missing maximum or
// average.
Text Rate(uint16_t rate, uint16_t blank_value) { return RateField(rate, rate != blank_value); }

// The average over seconds with traffic; blank when there is none.
Text AverageRate(int32_t bytes, int32_t seconds) { return Rate(DayAverageRate(bytes, seconds), 0); }

Text Row(const LinkRecord& link) {
  Text row = kRowStart.view();
  row.Append(PasswordMark(link.PasswordStatus)).Append(kBar);
  row.Append(StationField(link.Address, 15))
      .Append(kBarBefore)
      .Append(SecondsToTimeText(link.OnlineSeconds))
      .Append(kBar);
  row.Append(NumberField(link.BytesReceived, 8)).Append("  ").Append(NumberField(link.BytesSent, 8));
  row.Append(kBar).Append(Rate(link.MinRate, kNoRate));
  row.Append(kBar).Append(Rate(link.MaxRate, 0));
  row.Append(kBar).Append(AverageRate(AddWrap(link.BytesReceived, link.BytesSent), link.OnlineSeconds));
  return row.Append(kRowEnd);
}

}  // namespace

uint32_t MakeLinksStatistics(Report& report, const SessionList& list) {
  uint32_t LinkCount = 0;
  const LinkTable table = AggregateLinks(list);
  const int32_t online = table.online, received = table.received, sent = table.sent;
  const int32_t traffic_seconds = table.traffic_seconds;
  const uint16_t lowest = table.lowest, highest = table.highest;
  const LinkRecord* head = table.head;

  WriteReportLine(report, "");
  WriteReportLine(report, "                          *** Links Statistics ***");
  WriteReportLine(report, "");
  WriteReportLine(report, kTop);
  WriteReportLine(report, kHeading1);
  WriteReportLine(report, kHeading2);
  WriteReportLine(report, kHeadingEnd);
  // Rows keep the order of the list; an empty list leaves only the frame and a zero total.
  for (const LinkRecord* link = head; link != nullptr; link = link->Next) {
    WriteReportLine(report, Row(*link));
    ++LinkCount;
  }
  WriteReportLine(report, kAboveTotals);

  Text totals = Text(kTotalsStart.view()) + RightAligned(CountToText(LinkCount), 5);
  totals.Append(kBarBefore).Append(SecondsToTimeText(online)).Append(kBar);
  totals.Append(NumberField(received, 8)).Append("  ").Append(NumberField(sent, 8));
  totals.Append(kBar).Append(Rate(lowest, kNoRate));
  totals.Append(kBar).Append(Rate(highest, 0));
  // The divisor is the time of sessions with traffic, not the online time shown in the row: 18432
  // bytes over 615 seconds give 29, but over 640 they would give 28.
  totals.Append(kBar).Append(AverageRate(AddWrap(received, sent), traffic_seconds));
  WriteReportLine(report, totals.Append(kRowEnd));
  WriteReportLine(report, kBottom);
  WriteReportLine(report, "");
  return LinkCount;
}

}  // namespace vornex
