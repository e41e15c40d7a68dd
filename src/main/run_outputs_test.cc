// The outputs of whole runs in memory, with what another process or a
// failing disk does on the way: what may be copied, what a fresh file meets
// at its name, the bits it has while it is written, and that a stop leaves
// no fresh file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "main/driver.h"
#include "platform/fatal_stop_test_support.h"
#include "platform/fault_os.h"
#include "platform/memory_os.h"
#include "platform/run.h"

namespace vornex {
namespace {

// A run of the whole program in memory, with one fault (or one thing another
// process does) on the way: its status, or the fatal stop's.
uint16_t RunInMemory(const std::vector<std::string>& arguments, const OsFault& fault) {
  StartRun(RunSetup{&FaultBackend(MemoryBackend(), fault), ThrowFatalStop});
  uint16_t status = 0;
  try {
    status = RunVornex(arguments);
  } catch (const FatalStop& stop) {
    status = stop.code;
  }
  StartRun(RunSetup{});
  return status;
}

// The example log, whose 14/03 has sessions and links.
const std::string& DayLog() {
  static const std::string bytes = [] {
    std::ifstream in(VORNEX_EXAMPLE_LOG, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return bytes;
}
const std::string kOldDebug = "old entries\r\n";

void PutLogAndOldFiles() {
  MemoryReset();
  MemoryPutFile("T-MAIL.LOG", DayLog());
  MemoryPutFile("VORNEX.DBG", kOldDebug);
  MemoryPutFile("T-MAIL.VRX", "yesterday\r\n");
}

std::vector<std::string> FreshFilesLeft() {
  std::vector<std::string> left;
  for (const auto& [path, bytes] : MemoryFiles()) {
    if (path.rfind(".vornex-", 0) == 0) left.push_back(path);
  }
  return left;
}

// Another file put at the debug log's name between the look at it and its
// opening for the copy: the copy would be of a file nobody looked at.
void SwapTheDebugLog() {
  MemoryRemove("VORNEX.DBG");
  MemoryPutFile("VORNEX.DBG", "swapped in\r\n");
}

TEST(OutputsInARunTest, AFileSwappedInBeforeTheCopyIsRefused) {
  PutLogAndOldFiles();
  // The first opening is the old debug log's, for the copy (the log's comes after).
  EXPECT_EQ(RunInMemory({"-T14/03", "-D+", "T-MAIL.LOG"}, OsFault{OsOperation::kOpen, 1, 0, SwapTheDebugLog}),
            kDosAccessDenied);
  EXPECT_NE(MemoryConsole().find("Runtime error 5 at opening for appending VORNEX.DBG."), std::string::npos)
      << MemoryConsole();
  std::string bytes;
  ASSERT_TRUE(MemoryFile("VORNEX.DBG", &bytes));
  EXPECT_EQ(bytes, "swapped in\r\n");
  ASSERT_TRUE(MemoryFile("T-MAIL.VRX", &bytes));
  EXPECT_EQ(bytes, "yesterday\r\n");
  EXPECT_TRUE(FreshFilesLeft().empty());
}

// A write that fails, and then the console that the stop writes its line to:
// the first failure decides, and no fresh file stays.
void ConsoleGone() { MemoryConsoleWritable(false); }

TEST(OutputsInARunTest, AFailedWriteAndThenAFailedConsoleLeaveNoFreshFile) {
  for (uint32_t nth = 1; nth <= 4; ++nth) {
    SCOPED_TRACE(nth);
    PutLogAndOldFiles();
    EXPECT_EQ(
        RunInMemory({"-T14/03", "-D+", "T-MAIL.LOG"}, OsFault{OsOperation::kWrite, nth, 101, ConsoleGone}),
        kDosDiskWriteError);
    EXPECT_TRUE(FreshFilesLeft().empty());
    std::string bytes;
    ASSERT_TRUE(MemoryFile("T-MAIL.VRX", &bytes));
    EXPECT_EQ(bytes, "yesterday\r\n");
    ASSERT_TRUE(MemoryFile("VORNEX.DBG", &bytes));
    EXPECT_EQ(bytes.rfind(kOldDebug, 0), 0u) << "the old entries first";
    MemoryConsoleWritable(true);
  }
}

// A stop whose removal of the fresh file fails too: the first failure still
// decides the number and the message, the old report stays, and the fresh
// file, which nothing more can take away, is the only thing left.
TEST(OutputsInARunTest, AFreshFileThatCannotBeRemovedChangesNothingElse) {
  PutLogAndOldFiles();
  OsFault fault{OsOperation::kWrite, 3, kDosDiskWriteError};
  fault.also = OsOperation::kRemove;
  fault.also_nth = 1;
  EXPECT_EQ(RunInMemory({"-T14/03", "T-MAIL.LOG"}, fault), kDosDiskWriteError);
  EXPECT_NE(MemoryConsole().find("Runtime error 101 at writing T-MAIL.VRX."), std::string::npos)
      << MemoryConsole();
  std::string bytes;
  ASSERT_TRUE(MemoryFile("T-MAIL.VRX", &bytes));
  EXPECT_EQ(bytes, "yesterday\r\n");
  EXPECT_EQ(FreshFilesLeft().size(), 1u);
}

// A file at the name a fresh file would take is not written into: the fresh
// file takes another.
TEST(OutputsInARunTest, AFileAtTheFreshNameIsLeftAlone) {
  MemoryReset();
  MemoryPutFile("T-MAIL.LOG", DayLog());
  // The names in memory count up from the files made so far.
  for (int n = 1; n <= 4; ++n) {
    MemoryPutFile(".vornex-" + std::string(15, '0') + std::to_string(n), "planted");
  }
  EXPECT_EQ(RunInMemory({"-T14/03", "-D", "T-MAIL.LOG"}, OsFault{}), 0);
  for (int n = 1; n <= 4; ++n) {
    std::string bytes;
    ASSERT_TRUE(MemoryFile(".vornex-" + std::string(15, '0') + std::to_string(n), &bytes));
    EXPECT_EQ(bytes, "planted");
  }
  std::string report;
  ASSERT_TRUE(MemoryFile("T-MAIL.VRX", &report));
  EXPECT_NE(report.find("Vornex"), std::string::npos);
  EXPECT_EQ(FreshFilesLeft().size(), 4u) << "only the planted ones";
}

// The fresh report is its owner's alone until it is whole; placed, it takes
// the bits of the report it replaces.
TEST(OutputsInARunTest, TheReportTakesTheOldBitsOnlyWhenPlaced) {
  PutLogAndOldFiles();
  MemorySetPermissions("T-MAIL.VRX", 0640);
  uint32_t while_written = 0;
  static uint32_t* seen = nullptr;
  seen = &while_written;
  // The report's lines are written before the debug log's last; look at the
  // fresh report when the folder is about to be synced.
  auto look = [] {
    for (const auto& [path, bytes] : MemoryFiles()) {
      if (path.rfind(".vornex-", 0) == 0) *seen = MemoryPermissions(path);
    }
  };
  EXPECT_EQ(RunInMemory({"-T14/03", "T-MAIL.LOG"}, OsFault{OsOperation::kKeep, 1, 0, look}), 0);
  EXPECT_EQ(while_written, 0600u);
  EXPECT_EQ(MemoryPermissions("T-MAIL.VRX"), 0640u);
}

// What stands at an output's name must be nothing or a plain file of one
// name that is neither the log nor the other output: anything else stops the
// run with 5 before a thing is replaced, and stays as it was.
TEST(OutputsInARunTest, WhatIsNoPlainFileOfOneNameIsRefused) {
  const struct {
    const char* output;
    const char* key;
    const char* action;
  } outputs[] = {{"T-MAIL.VRX", "-S", "creating"},
                 {"VORNEX.DBG", "-D", "creating"},
                 {"VORNEX.DBG", "-D+", "opening for appending"}};
  const struct {
    const char* name;
    void (*plant)(const std::string& at);
    bool (*still_there)(const std::string& at);
  } plants[] = {
      {"a link elsewhere", [](const std::string& at) { MemoryPutLink(at, "ELSEWHERE/VICTIM"); },
       [](const std::string& at) { return MemoryIsLink(at); }},
      {"a dangling link", [](const std::string& at) { MemoryPutLink(at, "ELSEWHERE/MADE"); },
       [](const std::string& at) { return MemoryIsLink(at); }},
      {"a link to the log", [](const std::string& at) { MemoryPutLink(at, "T-MAIL.LOG"); },
       [](const std::string& at) { return MemoryIsLink(at); }},
      {"a FIFO", [](const std::string& at) { MemoryPutFifo(at); },
       [](const std::string& at) { return MemoryIsFifo(at); }},
      {"a second name of a file elsewhere",
       [](const std::string& at) { MemoryPutHardLink(at, "ELSEWHERE/VICTIM"); },
       [](const std::string& at) {
         std::string bytes;
         return MemoryFile(at, &bytes) && bytes == "not to be written";
       }},
      {"a folder", [](const std::string& at) { MemoryMakeFolder(at); },
       [](const std::string& at) { return MemoryFile(at, nullptr) == false; }},
  };
  for (const auto& o : outputs) {
    for (const auto& p : plants) {
      SCOPED_TRACE(std::string(o.output) + " " + o.key + ", " + p.name);
      MemoryReset();
      MemoryPutFile("T-MAIL.LOG", DayLog());
      MemoryPutFile("ELSEWHERE/VICTIM", "not to be written");
      p.plant(o.output);
      const bool folder = std::string(p.name) == "a folder";
      const uint16_t status = RunInMemory({"-T14/03", o.key, "T-MAIL.LOG"}, OsFault{});
      // A folder at the debug log's name with -D+ holds nothing to add to: it
      // is created, and refused as a folder.
      const std::string action = folder && std::string(o.key) == "-D+" ? "creating" : o.action;
      EXPECT_EQ(status, kDosAccessDenied);
      EXPECT_NE(MemoryConsole().find("Runtime error 5 at " + action + " " + o.output + "."),
                std::string::npos)
          << MemoryConsole();
      EXPECT_TRUE(p.still_there(o.output));
      std::string bytes;
      ASSERT_TRUE(MemoryFile("ELSEWHERE/VICTIM", &bytes));
      EXPECT_EQ(bytes, "not to be written");
      EXPECT_FALSE(MemoryFile("ELSEWHERE/MADE", &bytes));
      ASSERT_TRUE(MemoryFile("T-MAIL.LOG", &bytes));
      EXPECT_EQ(bytes, DayLog());
      EXPECT_TRUE(FreshFilesLeft().empty());
    }
  }
}

}  // namespace
}  // namespace vornex
