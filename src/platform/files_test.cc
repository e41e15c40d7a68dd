#include "platform/files.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fatal_stop_test_support.h"
#include "platform/memory_os.h"
#include "platform/run.h"

namespace vornex {
namespace {

class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryReset();
    MemoryMakeFolder("fido");
    StartRun(RunSetup{&MemoryBackend(), ThrowFatalStop});
  }
  void TearDown() override {
    MemoryLockOutcome(OsLock::kHeld);
    StartRun(RunSetup{});
  }

  // The fatal stop's line, or "" when the folder was taken and a report made in it.
  std::string LockAndCreate() {
    try {
      LockFolder("FIDO/T-MAIL.LOG");
      OutputFile report;
      CreateOutput(report, "FIDO/T-MAIL.VRX");
      WriteOutputLine(report, "a line");
      PlaceOutput(report);
      CloseOutput(report);
      UnlockFolder();
    } catch (const FatalStop& stop) {
      return stop.message;
    }
    return "";
  }
};

// A file system without locks is no reason to stop: DOS had none, and every
// output is the run's own fresh file all the same.
TEST_F(FolderLockTest, WhatTheLockingOfTheFolderMeetsDecidesTheRun) {
  const struct {
    OsLock outcome;
    const char* stop;
  } cases[] = {
      {OsLock::kHeld, ""},
      {OsLock::kUnsupported, ""},
      {OsLock::kBusy, "Runtime error 5 at locking the folder of FIDO/T-MAIL.LOG."},
      {OsLock::kFailed, "Runtime error 100 at locking the folder of FIDO/T-MAIL.LOG."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stop);
    SetUp();
    MemoryLockOutcome(c.outcome);
    EXPECT_EQ(LockAndCreate(), c.stop);
    std::string report;
    EXPECT_EQ(MemoryFile("fido/T-MAIL.VRX", &report), c.stop[0] == '\0');
    if (c.stop[0] == '\0') {
      EXPECT_EQ(report, "a line\r\n");
    }
    EXPECT_EQ(MemoryFiles().size(), c.stop[0] == '\0' ? 1u : 0u) << "no file but the report";
  }
}

// An output made in a folder that is not there: nothing can be made.
TEST_F(FolderLockTest, NoFolderNoOutput) {
  try {
    LockFolder("NONE/T-MAIL.LOG");
    OutputFile report;
    CreateOutput(report, "NONE/T-MAIL.VRX");
    FAIL() << "the report was made";
  } catch (const FatalStop& stop) {
    EXPECT_EQ(stop.message, "Runtime error 3 at creating NONE/T-MAIL.VRX.");
  }
}

}  // namespace
}  // namespace vornex
