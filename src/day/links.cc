#include "day/links.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/heap.h"
#include "trace/debug_log.h"

namespace vornex {

namespace {

bool HasTraffic(const SessionRecord& r) { return r.BytesReceived > 0 || r.BytesSent > 0; }

void ExchangeContents(LinkRecord& a, LinkRecord& b) {
  LinkRecord* a_next = a.Next;
  LinkRecord* b_next = b.Next;
  std::swap(a, b);
  a.Next = a_next;
  b.Next = b_next;
}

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
  std::size_t i = 0;
  for (LinkRecord* a = head; a != nullptr; a = a->Next) ExchangeContents(*a, contents[i++]);
}

// The link of an address from the table's index, else a new one after the
// last (the one before it in the chain).
LinkRecord* FindOrAddIndexed(LinkRecord*& head, LinkRecord*& last,
                             std::unordered_map<uint64_t, LinkRecord*>& index, const NodeAddress& a) {
  LinkRecord*& found = index[AddressKey(a)];
  if (found != nullptr) return found;
  LinkRecord* tail = last;
  found = FindOrAddLink(tail != nullptr ? tail->Next : head, a.Zone, a.Net, a.Node, a.Point);
  last = found;
  return found;
}

}  // namespace

char PasswordMark(uint8_t status) {
  switch (status) {
    case Protected:
      return '*';
    case NoPassword:
      return '!';
    case WrongPassword:
      return '?';
    default:
      return ' ';
  }
}

uint16_t DayAverageRate(int32_t bytes, int32_t seconds) {
  if (seconds <= 0) return 0;
  return Low16(DivWrap(bytes, seconds));
}

uint16_t SessionRate(const SessionRecord& r) {
  if (r.Duration <= 0) return 0;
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
    if (r.Direction == HumanCaller) continue;
    LinkRecord* link = FindOrAddIndexed(table.head, last, index, r.Address);
    if (r.PasswordStatus != NotReported) link->PasswordStatus = r.PasswordStatus;
    if (HasTraffic(r)) {
      link->OnlineSeconds = AddWrap(link->OnlineSeconds, r.Duration);
      link->BytesReceived = AddWrap(link->BytesReceived, r.BytesReceived);
      link->BytesSent = AddWrap(link->BytesSent, r.BytesSent);
      table.traffic_seconds = AddWrap(table.traffic_seconds, r.Duration);
    }
    uint16_t rate = SessionRate(r);
    if (rate != 0) {
      if (rate > table.highest) table.highest = rate;
      if (rate < table.lowest) table.lowest = rate;
      if (rate > link->MaxRate) link->MaxRate = rate;
      if (rate < link->MinRate) link->MinRate = rate;
    }
    table.online = AddWrap(table.online, r.Duration);
    table.received = AddWrap(table.received, r.BytesReceived);
    table.sent = AddWrap(table.sent, r.BytesSent);
  }
  SortLinks(table.head);
  return table;
}

}  // namespace vornex
