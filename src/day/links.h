// The links of a day: one record per remote node of the day's mail
// sessions, sorted by address, with time on line, bytes and transfer rates,
// and the rules the day report's links statistics and the summary share:
// what a session's rate is, when a rate is shown, what a password status is
// marked with.
#ifndef VORNEX_DAY_LINKS_H_
#define VORNEX_DAY_LINKS_H_

#include <cstdint>

#include "log/address.h"
#include "log/sessions.h"

namespace vornex {

// A lowest rate that no session has set.
constexpr uint16_t kNoRate = 65535;

struct LinkRecord {
  LinkRecord* Next;
  uint8_t PasswordStatus;
  NodeAddress Address;
  int32_t OnlineSeconds;  // of the sessions with traffic
  int32_t BytesReceived;
  int32_t BytesSent;
  uint16_t MinRate;  // 65535 while no session had a rate
  uint16_t MaxRate;
};

// The record of this address, appended (and traced in the debug log) when the
// list has none yet.
LinkRecord* FindOrAddLink(LinkRecord*& head, uint16_t zone, uint16_t net, uint16_t node, uint16_t point);

// Bytes per second of one session, as 16 bits; 0 without a duration.
uint16_t SessionRate(const SessionRecord& r);

// The day's links, sorted by address, and the figures of the totals row.
struct LinkTable {
  LinkRecord* head = nullptr;
  int32_t online = 0;  // of every mail session, with or without traffic
  int32_t received = 0;
  int32_t sent = 0;
  int32_t traffic_seconds = 0;  // of the sessions with traffic
  uint16_t lowest = 65535;      // 65535 while no session had a rate
  uint16_t highest = 0;
};
// Builds the links from the sessions (each new one traced in the debug log)
// and sorts them.
LinkTable AggregateLinks(const SessionList& list);

// The mark of a password status: * protected, ! none set, ? wrong, blank
// when no line told.
char PasswordMark(uint8_t status);

// The average rate over seconds with traffic, as 16 bits; 0 (not shown)
// without such seconds.
uint16_t DayAverageRate(int32_t bytes, int32_t seconds);

}  // namespace vornex

#endif  // VORNEX_DAY_LINKS_H_
