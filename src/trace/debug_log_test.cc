#include "trace/debug_log.h"

#include <gtest/gtest.h>

#include "platform/heap.h"
#include "platform/run.h"

namespace vornex {
namespace {

// Six digits at least, the free heap first and the largest block in
// parentheses, also once the free heap has fewer than six digits of its own.
TEST(DebugHeapFiguresTest, SixDigitsEachAtLeast) {
  StartRun(RunSetup{});
  EXPECT_EQ(std::string(DebugHeapFigures().view()), "255984(255984)");
  HeapAllocate(255984 - 99992);
  EXPECT_EQ(std::string(DebugHeapFigures().view()), "099992(099992)");
  HeapAllocate(99992 - 8);
  EXPECT_EQ(std::string(DebugHeapFigures().view()), "000008(000008)");
  StartRun(RunSetup{});
}

}  // namespace
}  // namespace vornex
