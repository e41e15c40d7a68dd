// What the tests of log/ share: a log in memory served to the reader, and a
// debug log in a folder of its own, read back entry by entry.
#ifndef VORNEX_LOG_LOG_TEST_SUPPORT_H_
#define VORNEX_LOG_LOG_TEST_SUPPORT_H_

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fields/run_date.h"
#include "gtest/gtest.h"
#include "log/reader.h"
#include "platform/files.h"
#include "platform/run.h"
#include "trace/debug_log.h"

namespace vornex {

// A log in memory, served to the reader either as fast as it asks or in
// chunks of 1 to 7 bytes, so that chunk ends fall on every kind of position
// (between CR and LF, inside a stamp, just before a code 26).
struct MemoryLog {
  std::string bytes;
  bool chunked = false;
  std::size_t at = 0;
  std::size_t turn = 0;
};

inline std::size_t ServeMemory(void* context, char* into, std::size_t capacity) {
  MemoryLog& log = *static_cast<MemoryLog*>(context);
  std::size_t n = std::min(capacity, log.bytes.size() - log.at);
  if (log.chunked) n = std::min(n, 1 + log.turn++ % 7);
  std::memcpy(into, log.bytes.data() + log.at, n);
  log.at += n;
  return n;
}

inline LogSource SourceOf(MemoryLog& log) { return LogSource{ServeMemory, &log}; }

// A test with a fresh folder of its own, whose debug log it can start and
// read back.
class DebugFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vornex_log_" + std::to_string(random()));
    ASSERT_TRUE(std::filesystem::create_directory(dir)) << dir << " is there already";
    dir_ = dir.string() + "/";
    StartRun(RunSetup{});
    LockFolder(dir_ + "T-MAIL.LOG");
  }
  void TearDown() override {
    FinishDebugLog();
    UnlockFolder();
    std::filesystem::remove_all(dir_);
  }

  // A debug log started afresh in the folder, for the day 10/03.
  void StartDebugLog() {
    FinishDebugLog();
    std::filesystem::remove(dir_ + "VORNEX.DBG");
    RunDate date;
    OpenDebugLog(Text(dir_), false, "10/03", date);
  }

  // The entries after the header and its empty line; every entry must end
  // with CR LF.
  std::vector<std::string> DebugEntries() {
    std::ifstream in(dir_ + "VORNEX.DBG", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = all.find("\r\n", at)) != std::string::npos; at = end + 2) {
      lines.push_back(all.substr(at, end - at));
    }
    EXPECT_EQ(at, all.size()) << "every entry ends with CR LF";
    EXPECT_GE(lines.size(), 2u);
    if (lines.size() < 2) return {};
    EXPECT_EQ(lines[0].rfind("------ Vornex ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "");
    return {lines.begin() + 2, lines.end()};
  }

  std::string dir_;
};

}  // namespace vornex

#endif  // VORNEX_LOG_LOG_TEST_SUPPORT_H_
