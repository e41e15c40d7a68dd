#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fatal.h"
#include "platform/fatal_stop_test_support.h"
#include "platform/memory_os.h"
#include "platform/run.h"

namespace vornex {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryReset();
    StartRun(RunSetup{&MemoryBackend(), ThrowFatalStop});
  }
  void TearDown() override { StartRun(RunSetup{}); }

  FatalStop Stop(uint16_t code, const char* place) {
    try {
      Fatal(code, place);
    } catch (const FatalStop& stop) {
      return stop;
    }
  }
};

// The fatal stop's line is whole on the console wherever the buffer fills:
// before it, in it, at its last byte, just after it.
TEST_F(ConsoleTest, FatalLineIsWholeWhereverTheBufferFills) {
  const std::string line = "Runtime error 101 at writing T-MAIL.VRX.\n";
  for (std::size_t before :
       {kConsoleBufferBytes - 1, kConsoleBufferBytes - 10, kConsoleBufferBytes - line.size(),
        kConsoleBufferBytes - line.size() + 1, kConsoleBufferBytes + 5}) {
    SCOPED_TRACE(before);
    MemoryReset();
    StartRun(RunSetup{&MemoryBackend(), ThrowFatalStop});
    ConsoleWrite(std::string(before, 'x'));
    FatalStop stop = Stop(101, "writing T-MAIL.VRX");
    EXPECT_EQ(stop.code, 101);
    EXPECT_EQ(MemoryConsole(), std::string(before, 'x') + line);
  }
}

// Once a fatal stop has begun, the failure of its own console write changes
// neither its number nor its message; a console that fails first is 101.
TEST_F(ConsoleTest, TheFirstFailureDecides) {
  MemoryConsoleWritable(false);
  ConsoleLine("VORNEX");
  FatalStop stop = Stop(5, "creating T-MAIL.VRX");
  EXPECT_EQ(stop.code, 5);
  EXPECT_EQ(stop.message, "Runtime error 5 at creating T-MAIL.VRX.");
  EXPECT_EQ(MemoryConsole(), "");

  StartRun(RunSetup{&MemoryBackend(), ThrowFatalStop});
  ConsoleLine("VORNEX");
  try {
    ConsoleFlush();
    FAIL() << "the console write did not stop the run";
  } catch (const FatalStop& console_stop) {
    EXPECT_EQ(console_stop.code, 101);
    EXPECT_EQ(console_stop.message, "Runtime error 101 at writing standard output.");
  }
}

}  // namespace
}  // namespace vornex
