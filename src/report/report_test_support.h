// What the report sections' tests share: a day of sessions held in memory, a
// fresh folder for the report, and the report's lines read back as UTF-8.
#ifndef VORNEX_REPORT_REPORT_TEST_SUPPORT_H_
#define VORNEX_REPORT_REPORT_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "log/sessions.h"
#include "platform/files.h"
#include "platform/run.h"
#include "report/cp437.h"

namespace vornex {

// A session list over records held by the caller, linked by hand.
class Day {
 public:
  explicit Day(const std::vector<SessionRecord>& records) : nodes_(records.size()) {
    for (std::size_t i = 0; i < records.size(); ++i) {
      nodes_[i].Record = records[i];
      nodes_[i].Next = i + 1 < records.size() ? &nodes_[i + 1] : nullptr;
    }
    if (!nodes_.empty()) {
      list.SessionHead = &nodes_.front();
      list.SessionTail = &nodes_.back();
    }
  }
  Day(const Day&) = delete;
  Day& operator=(const Day&) = delete;
  SessionList list;

 private:
  std::vector<SessionNode> nodes_;
};

inline std::string Utf8(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

// Code page 437 bytes as UTF-8, the diamond of byte 4 included.
inline std::string Glyphs(std::string_view cp437) {
  std::string out;
  for (char ch : cp437) {
    auto b = static_cast<unsigned char>(ch);
    out += Utf8(b == 4 ? kDiamond : b < 0x80 ? char32_t{b} : kCp437High[b - 0x80]);
  }
  return out;
}

// The lines of a file written with CR LF, without their line ends; as UTF-8
// unless raw bytes are asked for.
inline std::vector<std::string> ReadLines(const std::filesystem::path& file, bool raw = false) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << file << " does not end with a line end";
    if (end == std::string::npos) break;
    std::string line = bytes.substr(start, end - start);
    lines.push_back(raw ? line : Glyphs(line));
    start = end + 2;
  }
  return lines;
}

// A test with a folder of its own for the report, held as a run holds the
// log's folder, and removed afterwards.
class ReportFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() / ("vornex-report-" + std::to_string(random()));
    std::filesystem::create_directories(dir_);
    StartRun(RunSetup{});
    LockFolder(dir_.string() + "/T-MAIL.LOG");
  }
  void TearDown() override {
    UnlockFolder();
    std::filesystem::remove_all(dir_);
  }
  Text Folder() const { return Text(dir_.string() + "/"); }

  std::filesystem::path dir_;
};

}  // namespace vornex

#endif  // VORNEX_REPORT_REPORT_TEST_SUPPORT_H_
