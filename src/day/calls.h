// The calls of a day as a sysop counts them. Every call start is one call,
// of exactly one of three kinds: an incoming mail call, a terminal call (an
// incoming call that a person answered: "Human caller." follows it), an
// outgoing call; so in + terminal + out are the day's calls. A call belongs
// to the day it began on, a mail session across midnight included. A call
// fails when neither a session summary nor "Human caller." follows it before
// the next call start (or the end of the log), whatever day the lines
// after it carry.
#ifndef VORNEX_DAY_CALLS_H_
#define VORNEX_DAY_CALLS_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "log/address.h"
#include "log/reader.h"

namespace vornex {

struct CallCounts {
  uint32_t incoming = 0;  // mail calls in, answered or not
  uint32_t terminal = 0;
  uint32_t outgoing = 0;
  uint32_t failed_incoming = 0;
  uint32_t failed_outgoing = 0;
  std::vector<NodeAddress> failed_nodes;  // the node of each failed outgoing call that named one
};
inline uint32_t CallsOf(const CallCounts& c) { return c.incoming + c.terminal + c.outgoing; }
inline uint32_t FailedOf(const CallCounts& c) { return c.failed_incoming + c.failed_outgoing; }

// The call that no line has ended yet, across the days of the log.
struct OpenCall {
  bool open = false;
  CallCounts* day = nullptr;  // the counts of the day it began on; nullptr for a day not counted
  bool outgoing = false;
  bool address_known = false;  // the outgoing call named a node
  NodeAddress address;
};

// The node an outgoing call's message names ("Outgoing call: 2:463/68"),
// false for a phone number or anything else without zone, net and node.
bool CalledNode(std::string_view message, NodeAddress& address);

// A line's event: a call start opens a call on day (the counts of the line's
// own day; nullptr for a day that is not counted, whose calls still end the
// one before them and are ended as any other).
void CountCall(OpenCall& open, EventKind kind, std::string_view message, CallCounts* day);
// The end of the log: a call still open has failed.
void EndCalls(OpenCall& open);

}  // namespace vornex

#endif  // VORNEX_DAY_CALLS_H_
