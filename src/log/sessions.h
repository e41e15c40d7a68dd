// The day's mail sessions and terminal calls, assembled from the classified
// lines of the target day into a list in log order.
#ifndef VORNEX_LOG_SESSIONS_H_
#define VORNEX_LOG_SESSIONS_H_

#include <cstdint>

#include "fields/fields.h"
#include "log/address.h"
#include "log/reader.h"

namespace vornex {

enum Direction : uint8_t { Incoming = 0, HumanCaller = 1, Outgoing = 2 };
enum PasswordStatus : uint8_t { Protected = 0, NoPassword = 1, WrongPassword = 2, NotReported = 3 };

struct SessionRecord {
  uint8_t Direction = Incoming;
  uint8_t PasswordStatus = Protected;
  NodeAddress Address;
  uint8_t StartHour = 0;
  uint8_t StartMinute = 0;
  uint8_t EndHour = 0;
  uint8_t EndMinute = 0;
  int32_t BytesReceived = 0;
  int32_t BytesSent = 0;
  int32_t Duration = 0;  // seconds on line
};

struct SessionNode {
  SessionNode* Next;
  SessionRecord Record;
};

struct SessionList {
  SessionNode* SessionHead = nullptr;
  SessionNode* SessionTail = nullptr;
};

// The session under construction is never reset within a year of the log:
// each event overwrites only its own fields, so a summary whose call began
// before midnight takes the direction and start of the last call start of the
// day.
struct SessionBuilder {
  SessionRecord CurrentSession;
  Text EndTimeText;  // hh:mm of the last completed or attempted session
  Text AddressText;  // the address of the last summary, as written
  // A "Human caller." line of the day has come since the last terminal call
  // ended: without one, a terminal call that ends began before midnight.
  bool HumanCallSeen = false;
  // The year of the last dated line of the day (a log never rotated holds the
  // day once a year, and only the latest counts).
  bool year_seen = false;
  int32_t year = 0;
  std::size_t heap_mark = 0;  // the heap as it stood before the list's first node
};

// Feeds one line of the target day, as the reader read it, to the builder. A
// dated line of a later year than the day's line before it first drops what
// was gathered: the list empties and its heap is given back, the builder
// starts afresh.
void BuildSession(SessionBuilder& builder, SessionList& list, const LineRecord& line, EventKind kind);

// The node an address text names, when it names one: a zone, a net and a
// node (node 0 is a net's host when it is written so). What a summary's
// address must be to make a session, and an outgoing call's to name a link.
bool AddressKept(std::string_view address_text, NodeAddress& address);

// The parts of a summary message ("■ 2:5020/1042, bytes 735/250, time 0:00:19").
struct SummaryFields {
  Text AddressText;
  int32_t BytesReceived = 0;
  int32_t BytesSent = 0;
  int32_t Duration = 0;
};
SummaryFields TakeSummaryApart(std::string_view message);

}  // namespace vornex

#endif  // VORNEX_LOG_SESSIONS_H_
