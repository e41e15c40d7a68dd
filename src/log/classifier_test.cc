/*
 * Checks how a message's kind is read from the texts in it, and how the terminal-call flag, passed
 * by reference, is carried from one call to the next. One test follows the flag through a short
 * call. A table then gives the kind of single messages from either state of the flag. Last, random
 * messages go both to ClassifyMessage and to KindBySearches, a plain model with a flag of its own,
 * and the two must agree on kind and flag after each message.
 */
#include "log/classifier.h"

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "log/line_texts.h"

namespace vornex {
namespace {

// The calls share one flag, so their order matters: the same "Returned to T-Mail" is OtherLine
// before a human call and HumanCallEnd after it.
TEST(ClassifyMessageTest, KeepsTheFlagOnlyThroughStartAndEnd) {
  bool active = false;
  EXPECT_EQ(ClassifyMessage("Returned to T-Mail", active), OtherLine);
  EXPECT_FALSE(active);
  EXPECT_EQ(ClassifyMessage("Human caller.", active), HumanCall);
  EXPECT_TRUE(active);
  EXPECT_EQ(ClassifyMessage("Waiting for calls", active), OtherLine);
  EXPECT_TRUE(active);
  EXPECT_EQ(ClassifyMessage("Returned to T-Mail", active), HumanCallEnd);
  EXPECT_FALSE(active);
}

// The kind of each message, from either flag: the texts may stand anywhere
// in it, after false starts of their first letters, and a password text
// comes before a terminal-call one.
TEST(ClassifyMessageTest, KindsByTheTextsAnywhereInTheMessage) {
  // clang-format off
  const struct Case {
    std::string message;
    // The two differ only where the message holds the return text and nothing that ranks before
    // it; "Human caller.Returned to T-Mail" is HumanCall from both, as the start is looked for
    // first.
    EventKind off, on;  // with the flag off before, and on
  } kCases[] = {
      {"", OtherLine, OtherLine},
      {"RING", OtherLine, OtherLine},
      {"Rescanning outbound", OtherLine, OtherLine},
      {"PPassword error", PasswordWrong, PasswordWrong},
      {"x Password protected session", PasswordProtected, PasswordProtected},
      {"? Password doesn't exist", PasswordMissing, PasswordMissing},
      {"Password", OtherLine, OtherLine},
      {"Passwor error", OtherLine, OtherLine},
      {"Password error. Human caller.", PasswordWrong, PasswordWrong},
      {"Password OK. Human caller.", HumanCall, HumanCall},
      {"HHuman caller.", HumanCall, HumanCall},
      {"Human caller", OtherLine, OtherLine},
      {"Human caller.Returned to T-Mail", HumanCall, HumanCall},
      {"RRReturned to T-Mail with errorlevel 0", OtherLine, HumanCallEnd},
      {"Returned to T-Mai", OtherLine, OtherLine},
      {"Returned to T-Mail", OtherLine, HumanCallEnd},
      {"\xFE Incoming call: CONNECT 33600", IncomingCall, IncomingCall},
      {"\xFE Outgoing call: 2:5020/9", OutgoingCall, OutgoingCall},
      {"\xFE 2:5020/9, bytes 1/2, time 0:00:03", SessionSummary, SessionSummary},
      {"\xFE Human caller.", OtherLine, OtherLine},
      {"\xFE Returned to T-Mail", OtherLine, OtherLine},
      {"x \xFE Human caller.", HumanCall, HumanCall},
  };
  // clang-format on
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.message);
    bool off = false, on = true;
    EXPECT_EQ(ClassifyMessage(c.message, off), c.off);
    EXPECT_EQ(ClassifyMessage(c.message, on), c.on);
    // The flag's end value follows from the kind: from off, only HumanCall turns it on; from on,
    // only HumanCallEnd turns it off. A password text leaves it alone, even with "Human caller."
    // behind it.
    EXPECT_EQ(off, c.off == HumanCall);
    EXPECT_EQ(on, c.on != HumanCallEnd);
  }
}

// The kind as the texts define it, by a search for each text in turn.
EventKind KindBySearches(std::string_view message, bool& active) {
  using namespace line_texts;  // NOLINT: the texts of a line
  auto has = [message](std::string_view s) { return message.find(s) != std::string_view::npos; };
  // Session lines return before the flag is touched, so "\xFE Human caller." starts no call. The
  // mark counts only as the first byte.
  if (!message.empty() && message[0] == kSessionMark) {
    if (has(kIncomingCall)) return IncomingCall;
    if (has(kOutgoingCall)) return OutgoingCall;
    return has(kSummaryBytes) && has(kSummaryTime) ? SessionSummary : OtherLine;
  }
  // Unlike ClassifyMessage, this looks for each password text without first asking for kPassword,
  // so a text that the shortcut passed over would show as a difference.
  if (has(kPasswordProtected)) return PasswordProtected;
  if (has(kPasswordMissing)) return PasswordMissing;
  if (has(kPasswordWrong)) return PasswordWrong;
  if (has(kHumanCaller)) {
    active = true;
    return HumanCall;
  }
  if (active && has(kReturned)) {
    active = false;
    return HumanCallEnd;
  }
  return OtherLine;
}

// Messages put together from the texts, pieces of them and other bytes.
TEST(ClassifyMessageTest, RandomMessagesAsTheTextsDefineThem) {
  using namespace line_texts;  // NOLINT: the texts of a line
  // Fragments can join into a whole text ("Human", " ", "caller.") or just miss one ("Returned to
  // T" and "T-Mail" give a double T).
  const std::vector<std::string> parts = {std::string(kPassword),
                                          std::string(kPasswordProtected),
                                          std::string(kPasswordMissing),
                                          std::string(kPasswordWrong),
                                          std::string(kHumanCaller),
                                          std::string(kReturned),
                                          "Human",
                                          "Returned to T",
                                          "P",
                                          "H",
                                          "R",
                                          " ",
                                          "x",
                                          "\xFE",
                                          "Pass",
                                          "caller.",
                                          "T-Mail",
                                          std::string(kIncomingCall),
                                          "bytes",
                                          "time"};
  // The fixed seed gives the same messages on each run, so a failure can be repeated.
  std::mt19937_64 random(29);
  // Both flags live across all the messages, so a call begun in one can end many messages later.
  bool active = false, want_active = false;
  for (int n = 0; n < 20000; ++n) {
    std::string message;
    // Takes 0 to 5 parts; with none the message is empty, which must not be read at its first
    // byte.
    for (uint64_t k = random() % 6; k > 0; --k) message += parts[random() % parts.size()];
    ASSERT_EQ(ClassifyMessage(message, active), KindBySearches(message, want_active)) << message;
    // Stops at the first difference, since flags that have parted would make later messages fail
    // too.
    ASSERT_EQ(active, want_active) << message;
  }
}

}  // namespace
}  // namespace vornex
