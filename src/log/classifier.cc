#include "log/classifier.h"

#include "log/line_texts.h"

namespace vornex {

EventKind ClassifyMessage(std::string_view message, bool& human_caller_active) {
  using namespace line_texts;  // NOLINT: the texts of a line
  auto has = [message](std::string_view s) { return message.find(s) != std::string_view::npos; };
  if (!message.empty() && message[0] == kSessionMark) {
    if (has(kIncomingCall)) return IncomingCall;
    if (has(kOutgoingCall)) return OutgoingCall;
    if (has(kSummaryBytes) && has(kSummaryTime)) return SessionSummary;
    return OtherLine;
  }
  // The password texts hold kPassword: most messages are done with one
  // search for it.
  if (has(kPassword)) {
    if (has(kPasswordProtected)) return PasswordProtected;
    if (has(kPasswordMissing)) return PasswordMissing;
    if (has(kPasswordWrong)) return PasswordWrong;
  }
  if (has(kHumanCaller)) {
    human_caller_active = true;
    return HumanCall;
  }
  if (human_caller_active && has(kReturned)) {
    human_caller_active = false;
    return HumanCallEnd;
  }
  return OtherLine;
}

}  // namespace vornex
