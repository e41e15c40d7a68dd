// The session builder's traces in the debug log, and the heap it fills.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "log/log_test_support.h"
#include "log/sessions.h"
#include "log/sessions_test_support.h"
#include "platform/fatal.h"
#include "platform/fatal_stop_test_support.h"
#include "platform/heap.h"
#include "platform/memory_os.h"
#include "platform/run.h"
#include "trace/debug_log.h"

namespace vornex {
namespace {

// The debug log in a fresh directory of its own, read back entry by entry.
class SessionsDebugLogTest : public DebugFolderTest {
 protected:
  void SetUp() override {
    DebugFolderTest::SetUp();
    StartDebugLog();
  }

  // One count written twice, each time padded to six digits: 500 gives 000500(000500).
  static std::string Figures(int32_t free_bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%06d(%06d)", free_bytes, free_bytes);
    return text;
  }
};

// Each entry's first figures equal the second ones of the entry before, since only an append takes
// heap between them.
TEST_F(SessionsDebugLogTest, EachAppendIsTracedWithTheHeapBeforeAndAfter) {
  ASSERT_EQ(HeapFreeBytes(), kArenaBytes);
  Builder b;
  b.Feed(IncomingCall, 14, 0, "\xFE Incoming call: CONNECT");
  b.line.count = 136;
  b.Feed(SessionSummary, 14, 5, "\xFE 1:23/45.6, bytes 1/2, time 0:00:03");
  b.Feed(SessionSummary, 14, 6, "\xFE 1:23/, bytes 1/2, time 0:00:03");  // dropped: no entry
  b.Feed(HumanCall, 14, 7, "Human caller.");
  b.Feed(HumanCallEnd, 9, 8, "Returned to T-Mail");
  // Seven digits after the next line is counted: padding to six must not cut the number.
  b.line.count = 1234566;
  b.Feed(SessionSummary, 23, 59, "\xFE 2:5020/1042.3@fidonet, 2 files, bytes 1024/0, time 0:01:05");

  const int32_t free0 = kArenaBytes;
  const int32_t free1 = free0 - kNodeBytes;
  const int32_t free2 = free1 - kNodeBytes;
  const int32_t free3 = free2 - kNodeBytes;
  EXPECT_EQ(DebugEntries(),
            (std::vector<std::string>{
                "000137   " + Figures(free0) + " " + Figures(free1) + "  14:05 1:23/45.6",
                "000140   " + Figures(free1) + " " + Figures(free2) + "  09:08 Human caller",
                "1234567   " + Figures(free2) + " " + Figures(free3) + "  23:59 2:5020/1042.3@fidonet",
            }));
  EXPECT_EQ(HeapFreeBytes(), free3);
}

class SessionsHeapTest : public SessionsTest {
 protected:
  void SetUp() override {
    SessionsTest::SetUp();
    // The stop arrives as an exception, so a test can still look at the heap and the list
    // afterwards.
    StartRun(RunSetup{&MemoryBackend(), ThrowFatalStop});
  }
  void TearDown() override {
    StartRun(RunSetup{});
    SessionsTest::TearDown();
  }
};

TEST_F(SessionsHeapTest, ExhaustedHeapIsTheFatalStop203) {
  int32_t made = 0;
  try {
    // A node takes at least one byte, so the bound is out of reach for a sound heap; it only keeps
    // a broken one from looping forever.
    for (; made <= kArenaBytes; ++made) {
      void* node = HeapAllocate(sizeof(SessionNode));
      ASSERT_NE(node, nullptr);
    }
    FAIL() << "the heap never ran out";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.code, 203);
    EXPECT_EQ(stop.message, "Runtime error 203 at allocating heap memory.");
  }
  EXPECT_EQ(made, kArenaBytes / kNodeBytes);
  // The allocation that failed took nothing: what is left is the rest too small for one more node.
  EXPECT_EQ(HeapFreeBytes(), kArenaBytes % kNodeBytes);
}

TEST_F(SessionsHeapTest, SessionsStopAtTheFullHeap) {
  Builder b;
  int32_t ends = 0;
  try {
    // Counted up only after both lines went through, so the end that hits the full heap is not
    // counted.
    for (; ends <= kArenaBytes; ++ends) {
      b.Feed(HumanCall, 8, 0, "Human caller.");
      b.Feed(HumanCallEnd, 8, 1, "Returned to T-Mail");
    }
    FAIL() << "the heap never ran out";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.code, 203);
    EXPECT_EQ(stop.message, "Runtime error 203 at allocating heap memory.");
  }
  EXPECT_EQ(ends, kArenaBytes / kNodeBytes);
  // Append allocates before it touches the list, so the failing call leaves all earlier nodes
  // linked and the tail on the last whole one.
  EXPECT_EQ(Describe(b.list).size(), static_cast<std::size_t>(ends));
  EXPECT_EQ(Describe(b.list.SessionTail->Record), "human pw3 " + kUndefined + " 08:00-08:01 0/0 60");
}

}  // namespace
}  // namespace vornex
