#include "log/sessions.h"

#include "trace/debug_log.h"
#include "platform/heap.h"

namespace vornex {

namespace {

void Append(SessionBuilder& b, SessionList& list, const LogReader& line, std::string_view tail) {
  Text before = DebugHeapFigures();
  auto* node = static_cast<SessionNode*>(HeapAllocate(sizeof(SessionNode)));
  Text after = DebugHeapFigures();
  WriteDebugLine(ZeroPadLong(line.LineCount, 6) + "   " + before + " " + after + "  " + b.EndTimeText + tail);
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

}  // namespace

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

void BuildSession(SessionBuilder& b, SessionList& list, const LogReader& line, EventKind kind) {
  SessionRecord& s = b.CurrentSession;
  switch (kind) {
    case IncomingCall:
    case OutgoingCall:
    case HumanCall:
      s.Direction = kind == IncomingCall ? Incoming : kind == OutgoingCall ? Outgoing : HumanCaller;
      s.PasswordStatus = NotReported;
      s.StartHour = line.StampHour;
      s.StartMinute = line.StampMinute;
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
      SummaryFields f = TakeSummaryApart(line.CurrentLine);
      b.AddressText = f.AddressText;
      s.Address = ParseAddress(b.AddressText);
      s.EndHour = line.StampHour;
      s.EndMinute = line.StampMinute;
      s.BytesReceived = f.BytesReceived;
      s.BytesSent = f.BytesSent;
      s.Duration = f.Duration;
      b.EndTimeText = EndTime(s);
      if (s.Address.Zone == 0 || s.Address.Net == 0 || s.Address.Node == 0) return;
      Append(b, list, line, Text(" ") + b.AddressText);
      break;
    }
    case HumanCallEnd:
      s.PasswordStatus = NotReported;
      s.Address = UndefinedAddress;
      s.EndHour = line.StampHour;
      s.EndMinute = line.StampMinute;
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
