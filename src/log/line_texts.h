// What a line of the mailer's log means, written once: the texts the reader
// classifies a message by and the places in a line that the reader and the
// day scan both read. A line is "dd/mm hh:mm:ss message".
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

// The mark the day scan looks for of the terminal-call text that can change
// the flag as it stands: two characters of it, and where they stand in it
// ("Hu" of kHumanCaller, "T-" of kReturned).
constexpr std::size_t kHumanCallerMarkAt = 0;
constexpr std::size_t kReturnedMarkAt = 12;
constexpr std::string_view FlagText(bool flag) { return flag ? kReturned : kHumanCaller; }
constexpr std::size_t FlagMarkAt(bool flag) { return flag ? kReturnedMarkAt : kHumanCallerMarkAt; }
constexpr char MarkFirst(bool flag) { return FlagText(flag)[FlagMarkAt(flag)]; }
constexpr char MarkSecond(bool flag) { return FlagText(flag)[FlagMarkAt(flag) + 1]; }
static_assert(MarkFirst(false) == 'H' && MarkSecond(false) == 'u', "the mark of \"Human caller.\"");
static_assert(MarkFirst(true) == 'T' && MarkSecond(true) == '-', "the mark of \"Returned to T-Mail\"");

}  // namespace vornex::line_texts

#endif  // VORNEX_LOG_LINE_TEXTS_H_
