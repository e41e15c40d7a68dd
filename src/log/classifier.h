// The kind of a message of the mailer's log, by the texts in it
// (log/line_texts.h), and the terminal-call flag those texts turn on and off.
// The reader classifies each line it returns by it; the search for the flag
// after the lines a pass went over (log/flag_search.h) reads them the same way.
#ifndef VORNEX_LOG_CLASSIFIER_H_
#define VORNEX_LOG_CLASSIFIER_H_

#include <cstdint>
#include <string_view>

namespace vornex {

enum EventKind : uint8_t {
  EndOfLog = 0,
  IncomingCall = 1,
  OutgoingCall = 2,
  HumanCall = 3,
  PasswordProtected = 4,
  PasswordMissing = 5,
  PasswordWrong = 6,
  SessionSummary = 7,
  HumanCallEnd = 8,
  OtherLine = 9,
};

// The kind of a message by the texts in it. Keeps the terminal-call flag.
EventKind ClassifyMessage(std::string_view message, bool& human_caller_active);

}  // namespace vornex

#endif  // VORNEX_LOG_CLASSIFIER_H_
