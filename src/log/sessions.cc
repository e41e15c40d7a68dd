#include "log/sessions.h"

#include "platform/heap.h"
#include "trace/debug_log.h"

namespace vornex {

namespace {

// The debug entry ends with the end time and tail, then more.
void Append(SessionBuilder& b, SessionList& list, const LineRecord& line, std::string_view tail,
            std::string_view more = {}) {
  if (list.SessionHead == nullptr) b.heap_mark = HeapMark();
  // A day of thousands of sessions: the entry is put together only when the
  // debug log takes it.
  const bool debug = DebugLogOn();
  Text before = debug ? DebugHeapFigures() : Text();
  auto* node = static_cast<SessionNode*>(HeapAllocate(sizeof(SessionNode)));
  if (debug) {
    Text after = DebugHeapFigures();
    WriteDebugLine(ZeroPadLong(line.count, 6) + "   " + before + " " + after + "  " + b.EndTimeText + tail +
                   more);
  }
  node->Next = nullptr;
  node->Record = b.CurrentSession;
  if (list.SessionHead == nullptr) {
    list.SessionHead = node;
  } else {
    list.SessionTail->Next = node;
  }
  list.SessionTail = node;
}

Text EndTime(const SessionRecord& s) { return TwoDigitPair(s.EndHour, ':', s.EndMinute); }

// A line of the day of a later year than the day's line before it: what the
// earlier year gathered is dropped, and the builder starts as at the start.
void TurnYear(SessionBuilder& b, SessionList& list, const LineRecord& line) {
  if (!line.dated) return;
  const bool later = b.year_seen && line.year > b.year;
  b.year_seen = true;
  b.year = line.year;
  if (!later) return;
  if (list.SessionHead != nullptr) HeapRelease(b.heap_mark);
  list = SessionList{};
  b.CurrentSession = SessionRecord{};
  b.EndTimeText.Clear();
  b.AddressText.Clear();
  b.HumanCallSeen = false;
}

}  // namespace

bool AddressKept(std::string_view address_text, NodeAddress& address) {
  std::string_view node_text;
  ParseAddress(address_text, address.Zone, address.Net, address.Node, address.Point, node_text);
  return address.Zone != 0 && address.Net != 0 && (address.Node != 0 || IsWrittenZero(node_text));
}

SummaryFields TakeSummaryApart(std::string_view message) {
  SummaryFields f;
  // The address runs from position 3 to the first comma.
  std::size_t comma = Pos(",", message);
  if (comma >= 4) f.AddressText = Copy(message, 3, comma - 3);

  // A missing marker counts as found at position 0: the text is then taken
  // from where it would have followed.
  std::string_view counts = Copy(message, Pos(", bytes ", message) + 8, Text::kMax);
  std::size_t slash = Pos("/", counts);
  if (slash != 0) f.BytesReceived = TextToNumber(Copy(counts, 1, slash - 1));
  std::string_view sent = slash != 0 ? Copy(counts, slash + 1, Text::kMax) : counts;
  std::size_t sent_end = Pos(",", sent);
  if (sent_end != 0) f.BytesSent = TextToNumber(Copy(sent, 1, sent_end - 1));

  f.Duration = DurationToSeconds(Copy(message, Pos("time ", message) + 5, Text::kMax));
  return f;
}

void BuildSession(SessionBuilder& b, SessionList& list, const LineRecord& line, EventKind kind) {
  TurnYear(b, list, line);
  SessionRecord& s = b.CurrentSession;
  switch (kind) {
    case IncomingCall:
    case OutgoingCall:
    case HumanCall:
      s.Direction = kind == IncomingCall ? Incoming : kind == OutgoingCall ? Outgoing : HumanCaller;
      s.PasswordStatus = NotReported;
      s.StartHour = line.hour;
      s.StartMinute = line.minute;
      if (kind == HumanCall) b.HumanCallSeen = true;
      break;
    case PasswordProtected:
      s.PasswordStatus = Protected;
      break;
    case PasswordMissing:
      s.PasswordStatus = NoPassword;
      break;
    case PasswordWrong:
      s.PasswordStatus = WrongPassword;
      break;
    case SessionSummary: {
      SummaryFields f = TakeSummaryApart(line.message);
      b.AddressText = f.AddressText;
      const bool kept = AddressKept(b.AddressText, s.Address);
      s.EndHour = line.hour;
      s.EndMinute = line.minute;
      s.BytesReceived = f.BytesReceived;
      s.BytesSent = f.BytesSent;
      s.Duration = f.Duration;
      b.EndTimeText = EndTime(s);
      if (!kept) return;
      Append(b, list, line, " ", b.AddressText.view());
      break;
    }
    case HumanCallEnd:
      // A terminal call begun before midnight: from 00:00 of the day.
      if (!b.HumanCallSeen) {
        s.Direction = HumanCaller;
        s.StartHour = 0;
        s.StartMinute = 0;
      }
      b.HumanCallSeen = false;
      s.PasswordStatus = NotReported;
      s.Address = UndefinedAddress;
      s.EndHour = line.hour;
      s.EndMinute = line.minute;
      s.BytesReceived = 0;
      s.BytesSent = 0;
      s.Duration = ((s.EndHour * 60 + s.EndMinute) - (s.StartHour * 60 + s.StartMinute)) * 60;
      b.EndTimeText = EndTime(s);
      Append(b, list, line, " Human caller");
      break;
    case EndOfLog:
    case OtherLine:
      break;
  }
}

}  // namespace vornex
