/*
 * Folds the day's mail sessions into one record per address and writes them as a framed table.
 * AggregateLinks walks the session list once, adding each session to its link and to the table's
 * own totals, and sorts the chain at the end. MakeLinksStatistics then prints the chain as it
 * stands and takes the totals row from the table, not from the rows. Sums wrap at 32 bits and
 * rates keep 16 bits, so 0 and 65535 serve both as rates and as marks for none.
 */
#include "report/links.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/heap.h"
#include "report/cp437.h"
#include "report/table_fields.h"
#include "trace/debug_log.h"

namespace vornex {

namespace {

// The frame pieces and the rows share their column positions; a changed width has to change in all
// of them.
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
constexpr auto kProtectedStart = Cp437("║ * │ ");
constexpr auto kNoPasswordStart = Cp437("║ ! │ ");
constexpr auto kWrongPasswordStart = Cp437("║ ? │ ");
constexpr auto kNotReportedStart = Cp437("║   │ ");
constexpr auto kTotalsStart = Cp437("║ Total ....... ");

// The start value of a minimum: a smaller rate replaces it. A real rate of 65535 leaves it
// standing, so Min. stays blank while Max. shows 65535.
constexpr uint16_t kNoRate = 65535;

bool HasTraffic(const SessionRecord& r) { return r.BytesReceived > 0 || r.BytesSent > 0; }

// The blank value is what the column holds before any rate came: 65535 for a minimum, 0 for a
// maximum or an average.
Text Rate(uint16_t rate, uint16_t blank_value) { return RateField(rate, rate != blank_value); }

// The average over seconds with traffic, as 16 bits; blank when there is none.
Text AverageRate(int32_t bytes, int32_t seconds) {
  // Tested before the division, so zero seconds never divide; seconds that wrapped below zero are
  // blank too.
  if (seconds <= 0) return "    ";
  return Rate(Low16(DivWrap(bytes, seconds)), 0);
}

// The swap exchanges the Next pointers as well, so both are put back and each record keeps its
// place in its chain.
void ExchangeContents(LinkRecord& a, LinkRecord& b) {
  LinkRecord* a_next = a.Next;
  LinkRecord* b_next = b.Next;
  std::swap(a, b);
  a.Next = a_next;
  b.Next = b_next;
}

// Zone takes the top 16 bits and Point the lowest, so comparing keys compares zone, net, node and
// point in turn: 1:2/3.4 gives 0x0001000200030004.
uint64_t AddressKey(const NodeAddress& a) {
  return uint64_t{a.Zone} << 48 | uint64_t{a.Net} << 32 | uint64_t{a.Node} << 16 | a.Point;
}

// In place; only the contents move, the chain stays. The addresses of a table
// differ, so AddressNotAfter puts them in one order: that of their keys. (An
// exchange sort took a tenth of a second over a day of 1,800 links.)
void SortLinks(LinkRecord* head) {
  std::vector<LinkRecord> contents;
  for (const LinkRecord* a = head; a != nullptr; a = a->Next) contents.push_back(*a);
  std::sort(contents.begin(), contents.end(), [](const LinkRecord& a, const LinkRecord& b) {
    return AddressKey(a.Address) < AddressKey(b.Address);
  });
  // The copies are complete by now, so overwriting a record loses nothing; head stays valid, as no
  // record moves.
  std::size_t i = 0;
  for (LinkRecord* a = head; a != nullptr; a = a->Next) ExchangeContents(*a, contents[i++]);
}

// The link of an address from the table's index, else a new one after the
// last (the one before it in the chain).
LinkRecord* FindOrAddIndexed(LinkRecord*& head, LinkRecord*& last,
                             std::unordered_map<uint64_t, LinkRecord*>& index, const NodeAddress& a) {
  // A new key gets a null pointer here, which marks the link as still to be made; the reference
  // lets the same slot be filled below.
  LinkRecord*& found = index[AddressKey(a)];
  if (found != nullptr) return found;
  // The last record's null Next is passed as the head of an empty chain: FindOrAddLink has nothing
  // to walk, and its store to head hangs the new record on the tail.
  LinkRecord* tail = last;
  found = FindOrAddLink(tail != nullptr ? tail->Next : head, a.Zone, a.Net, a.Node, a.Point);
  last = found;
  return found;
}

Text Row(const LinkRecord& link) {
  // Indexed by the password status, so the order must follow the values of Protected, NoPassword,
  // WrongPassword and NotReported.
  static constexpr std::string_view kStarts[] = {kProtectedStart, kNoPasswordStart, kWrongPasswordStart,
                                                 kNotReportedStart};
  // A status beyond NotReported is shown as NotReported, which keeps the index inside the table.
  Text row = kStarts[link.PasswordStatus <= NotReported ? link.PasswordStatus : uint8_t{NotReported}];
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

uint16_t SessionRate(const SessionRecord& r) {
  if (r.Duration <= 0) return 0;
  // The quotient keeps only its low 16 bits: 131077 bytes in 1 second give 5, and -10 bytes in 10
  // seconds give 65535.
  return Low16(DivWrap(AddWrap(r.BytesReceived, r.BytesSent), r.Duration));
}

LinkRecord* FindOrAddLink(LinkRecord*& head, uint16_t zone, uint16_t net, uint16_t node, uint16_t point) {
  LinkRecord* last = nullptr;
  for (LinkRecord* link = head; link != nullptr; link = link->Next) {
    const NodeAddress& a = link->Address;
    if (a.Zone == zone && a.Net == net && a.Node == node && a.Point == point) return link;
    last = link;
  }
  const bool debug = DebugLogOn();
  // Taken before the allocation, and again after it, so that the entry shows what the record took
  // from the heap.
  Text before = debug ? DebugHeapFigures() : Text();
  auto* link = static_cast<LinkRecord*>(HeapAllocate(sizeof(LinkRecord)));
  if (debug) {
    Text after = DebugHeapFigures();
    Text address =
        WordToText(zone) + ":" + WordToText(net) + "/" + WordToText(node) + "." + WordToText(point);
    WriteDebugLine(Text("         ") + before + " " + after + "  " + "      " + address);
  }
  *link = LinkRecord{nullptr, NotReported, NodeAddress{zone, net, node, point}, 0, 0, 0, kNoRate, 0};
  if (last == nullptr) {
    head = link;
  } else {
    last->Next = link;
  }
  return link;
}

LinkTable AggregateLinks(const SessionList& list) {
  LinkTable table;
  // The chain in the order the links first come, found by an index: a day of
  // thousands of sessions and links would walk the chain for each.
  std::unordered_map<uint64_t, LinkRecord*> index;
  LinkRecord* last = nullptr;
  for (const SessionNode* n = list.SessionHead; n != nullptr; n = n->Next) {
    const SessionRecord& r = n->Record;
    // Skipped before anything is added, so terminal calls are missing from the totals as well.
    if (r.Direction == HumanCaller) continue;
    LinkRecord* link = FindOrAddIndexed(table.head, last, index, r.Address);
    // A session without an outcome leaves the mark of an earlier one.
    if (r.PasswordStatus != NotReported) link->PasswordStatus = r.PasswordStatus;
    if (HasTraffic(r)) {
      link->OnlineSeconds = AddWrap(link->OnlineSeconds, r.Duration);
      link->BytesReceived = AddWrap(link->BytesReceived, r.BytesReceived);
      link->BytesSent = AddWrap(link->BytesSent, r.BytesSent);
      table.traffic_seconds = AddWrap(table.traffic_seconds, r.Duration);
    }
    uint16_t rate = SessionRate(r);
    // A zero would pull every minimum down to 0; it stands for no duration, no bytes or a quotient
    // with empty low bits.
    if (rate != 0) {
      if (rate > table.highest) table.highest = rate;
      if (rate < table.lowest) table.lowest = rate;
      if (rate > link->MaxRate) link->MaxRate = rate;
      if (rate < link->MinRate) link->MinRate = rate;
    }
    // Outside the traffic test, so the total time can exceed the sum of the rows.
    table.online = AddWrap(table.online, r.Duration);
    table.received = AddWrap(table.received, r.BytesReceived);
    table.sent = AddWrap(table.sent, r.BytesSent);
  }
  // Sorting moves contents between records, so the index no longer fits them; no lookup may
  // follow.
  SortLinks(table.head);
  return table;
}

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
  // Divides by the seconds with traffic, not the time shown: 18432 bytes over 615 seconds give 29,
  // where 640 seconds would give 28.
  totals.Append(kBar).Append(AverageRate(AddWrap(received, sent), traffic_seconds));
  WriteReportLine(report, totals.Append(kRowEnd));
  WriteReportLine(report, kBottom);
  WriteReportLine(report, "");
  return LinkCount;
}

}  // namespace vornex
