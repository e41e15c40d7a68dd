// ViewInput: the log lent in place, and ReadInput going on where it ends.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gtest/gtest.h"
#include "platform/files.h"

namespace vornex {
namespace {

std::string Pattern(std::size_t n, char salt) {
  std::string s(n, ' ');
  for (std::size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>('A' + (i * 7 + static_cast<std::size_t>(salt)) % 26);
  return s;
}

class ViewInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vornex_view_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    path_ = pattern + "/T-MAIL.LOG";
  }
  void TearDown() override { std::filesystem::remove_all(std::filesystem::path(path_).parent_path()); }
  void Append(const std::string& bytes) { std::ofstream(path_, std::ios::binary | std::ios::app) << bytes; }
  std::string View(InputFile& file, uint64_t offset, std::size_t want) {
    std::size_t size = 99;
    const char* view = ViewInput(file, offset, want, &size);
    EXPECT_EQ(view == nullptr, size == 0);
    return view == nullptr ? std::string("(none)") : std::string(view, size);
  }
  std::string Read(InputFile& file, std::size_t capacity) {
    std::string into(capacity, '\0');
    into.resize(ReadInput(file, into.data(), capacity));
    return into;
  }
  std::string path_;
};

TEST_F(ViewInputTest, LendsStretchesAndReadingGoesOnAfterThem) {
  const std::string log = Pattern(10000, 1);
  Append(log);
  InputFile file;
  ASSERT_TRUE(OpenInput(file, path_));
  EXPECT_EQ(View(file, 0, 4096), log.substr(0, 4096));
  EXPECT_EQ(Read(file, 100), log.substr(4096, 100));
  // Not on a page boundary, and to the end of the file.
  EXPECT_EQ(View(file, 4001, std::size_t{1} << 20), log.substr(4001));
  // What the log gains while it is read is lent too.
  const std::string more = Pattern(500, 2);
  Append(more);
  EXPECT_EQ(View(file, 10000, std::size_t{1} << 20), more);
  // At the end nothing is lent, and reading goes on from there.
  EXPECT_EQ(View(file, 10500, 4096), "(none)");
  EXPECT_EQ(Read(file, 100), "");
  Append("tail");
  EXPECT_EQ(Read(file, 100), "tail");
  CloseInput(file);
}

TEST_F(ViewInputTest, AnEmptyFileIsRead) {
  Append("");
  InputFile file;
  ASSERT_TRUE(OpenInput(file, path_));
  EXPECT_EQ(View(file, 0, 4096), "(none)");
  EXPECT_EQ(Read(file, 10), "");
  CloseInput(file);
}

// A log cut short while its bytes are lent: the page that is gone is the
// fatal stop 100 on reading the log, not a crash.
TEST_F(ViewInputTest, ALogCutShortWhileLentIsADiskReadError) {
  Append(Pattern(3 * 65536, 3));
  EXPECT_EXIT(
      {
        InputFile file;
        if (!OpenInput(file, path_)) std::exit(1);
        std::size_t size = 0;
        const char* view = ViewInput(file, 0, 3 * 65536, &size);
        if (view == nullptr || size != 3 * 65536) std::exit(2);
        if (truncate(path_.c_str(), 0) != 0) std::exit(3);
        volatile char last = view[size - 1];
        static_cast<void>(last);
        std::exit(4);
      },
      ::testing::ExitedWithCode(100), "");
}

}  // namespace
}  // namespace vornex
