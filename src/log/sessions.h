// The day's mail sessions and terminal calls, assembled from the classified
// lines of the target day into a list in log order.
#ifndef VORNEX_LOG_SESSIONS_H_
#define VORNEX_LOG_SESSIONS_H_

#include <cstdint>

#include "log/address.h"
#include "fields/fields.h"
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

// The session under construction is never reset: each event overwrites only
// its own fields, so a summary whose call began before midnight takes the
// direction and start of the last call start of the day.
struct SessionBuilder {
  SessionRecord CurrentSession;
  Text EndTimeText;  // hh:mm of the last completed or attempted session
  Text AddressText;  // the address of the last summary, as written
};

// Feeds one line of the target day, as the reader left it, to the builder.
void BuildSession(SessionBuilder& builder, SessionList& list, const LogReader& line, EventKind kind);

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
