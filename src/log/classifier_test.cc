#include "log/classifier.h"

#include "gtest/gtest.h"

namespace vornex {
namespace {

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

}  // namespace
}  // namespace vornex
