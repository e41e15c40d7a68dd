// What the tests of the session builder share: the builder fed line by line,
// the sessions in a form that is easy to read in a failure, and a fixture
// that starts each test on a fresh run.
#ifndef VORNEX_LOG_SESSIONS_TEST_SUPPORT_H_
#define VORNEX_LOG_SESSIONS_TEST_SUPPORT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "log/sessions.h"
#include "platform/run.h"

namespace vornex {

constexpr int32_t kArenaBytes = 255984;  // the real-mode heap of the test program
constexpr int32_t kNodeBytes = static_cast<int32_t>((sizeof(SessionNode) + 7) / 8 * 8);

inline std::string TwoDigits(unsigned v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// One session in a form that is easy to read in a failure:
// direction, password status, address, start-end, received/sent, duration.
inline std::string Describe(const SessionRecord& s) {
  const char* direction = s.Direction == Incoming      ? "in"
                          : s.Direction == HumanCaller ? "human"
                          : s.Direction == Outgoing    ? "out"
                                                       : "?";
  const NodeAddress& a = s.Address;
  return std::string(direction) + " pw" + std::to_string(s.PasswordStatus) + " " + std::to_string(a.Zone) +
         ":" + std::to_string(a.Net) + "/" + std::to_string(a.Node) + "." + std::to_string(a.Point) + " " +
         TwoDigits(s.StartHour) + ":" + TwoDigits(s.StartMinute) + "-" + TwoDigits(s.EndHour) + ":" +
         TwoDigits(s.EndMinute) + " " + std::to_string(s.BytesReceived) + "/" + std::to_string(s.BytesSent) +
         " " + std::to_string(s.Duration);
}

inline std::vector<std::string> Describe(const SessionList& list) {
  std::vector<std::string> all;
  for (const SessionNode* n = list.SessionHead; n != nullptr; n = n->Next) all.push_back(Describe(n->Record));
  return all;
}

// The builder fed line by line, with the reader's fields set by hand.
struct Builder {
  SessionBuilder builder;
  SessionList list;
  LineRecord line;

  void Feed(EventKind kind, uint8_t hour, uint8_t minute, std::string_view message = "") {
    line.message = message;
    line.hour = hour;
    line.minute = minute;
    line.count = AddWrap(line.count, 1);
    BuildSession(builder, list, line, kind);
  }
};

class SessionsTest : public ::testing::Test {
 protected:
  void SetUp() override { StartRun(RunSetup{}); }
  void TearDown() override { StartRun(RunSetup{}); }
};

inline const std::string kUndefined = "65535:65535/65535.65535";

}  // namespace vornex

#endif  // VORNEX_LOG_SESSIONS_TEST_SUPPORT_H_
