// What a line of the mailer's log means, written once: the texts the reader
// classifies a message by (the day scan looks for the terminal-call ones)
// and the places in a line that the reader and the day scan both read. A line is "dd/mm hh:mm:ss message".
#ifndef VORNEX_LOG_LINE_TEXTS_H_
#define VORNEX_LOG_LINE_TEXTS_H_

#include <cstddef>
#include <string_view>

namespace vornex::line_texts {

// The stamp and the blank after it; the message is what follows (from the
// 16th character). A line of no more has no message.
constexpr std::size_t kStampLength = 15;
// The first two characters of the stamp, and the 4th and 5th, are the date's
// day and month, with "/" between.
constexpr std::size_t kDateLength = 5;

// A message that begins with this mark is one of the mailer's own about a
// session: a call start, or a session summary when it holds both words.
constexpr char kSessionMark = static_cast<char>(254);
constexpr std::string_view kIncomingCall = "Incoming call:";
constexpr std::string_view kOutgoingCall = "Outgoing call:";
constexpr std::string_view kSummaryBytes = "bytes";
constexpr std::string_view kSummaryTime = "time";

// Any other message: the password texts, each holding kPassword, then the
// terminal-call texts.
constexpr std::string_view kPassword = "Password";
constexpr std::string_view kPasswordProtected = "Password protected session";
constexpr std::string_view kPasswordMissing = "? Password doesn't exist";
constexpr std::string_view kPasswordWrong = "Password error";
constexpr std::string_view kHumanCaller = "Human caller.";    // starts a terminal call
constexpr std::string_view kReturned = "Returned to T-Mail";  // ends one, while one is on

}  // namespace vornex::line_texts

#endif  // VORNEX_LOG_LINE_TEXTS_H_
