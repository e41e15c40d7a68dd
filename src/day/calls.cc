#include "day/calls.h"

#include "log/line_texts.h"
#include "log/sessions.h"

namespace vornex {

namespace {

// The open call has failed: on its day's counts, when its day is counted.
void Fail(OpenCall& open) {
  if (open.open && open.day != nullptr) {
    CallCounts& day = *open.day;
    if (!open.outgoing) {
      ++day.failed_incoming;
    } else {
      ++day.failed_outgoing;
      if (open.address_known) day.failed_nodes.push_back(open.address);
    }
  }
  open = OpenCall{};
}

}  // namespace

bool CalledNode(std::string_view message, NodeAddress& address) {
  std::size_t at = message.find(line_texts::kOutgoingCall);
  if (at == std::string_view::npos) return false;
  std::string_view rest = message.substr(at + line_texts::kOutgoingCall.size());
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return AddressKept(rest, address);
}

void CountCall(OpenCall& open, EventKind kind, std::string_view message, CallCounts* day) {
  switch (kind) {
    case IncomingCall:
    case OutgoingCall:
      Fail(open);
      open.open = true;
      open.day = day;
      open.outgoing = kind == OutgoingCall;
      open.address_known = open.outgoing && CalledNode(message, open.address);
      if (day != nullptr) ++(open.outgoing ? day->outgoing : day->incoming);
      return;
    case HumanCall:
      // A person answered the incoming call: a terminal call, of the day it
      // began on. Without an incoming call before it (its start is not in
      // the log), a terminal call of its own line's day.
      if (open.open && !open.outgoing) {
        if (open.day != nullptr) {
          --open.day->incoming;
          ++open.day->terminal;
        }
        open = OpenCall{};
        return;
      }
      Fail(open);
      if (day != nullptr) ++day->terminal;
      return;
    case SessionSummary:
      open = OpenCall{};
      return;
    default:
      return;
  }
}

void EndCalls(OpenCall& open) { Fail(open); }

}  // namespace vornex
