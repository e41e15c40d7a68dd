// The host's own side of the seam on POSIX, in a folder of the test's own:
// how fresh files are made, named and kept, and what the lock and the sync
// make of the host's answers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/os_host.h"

namespace vornex::host {
namespace {

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::size_t Entries(const std::filesystem::path& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

class HostFreshFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = std::filesystem::temp_directory_path() / ("vornex-host-" + std::to_string(random()));
    std::filesystem::create_directories(dir_);
    int error = 0;
    folder_ = OsOpenFolder(dir_.string(), &error);
    ASSERT_GE(folder_, 0);
  }
  void TearDown() override {
    SetFreshSource(nullptr, false);
    int error = 0;
    OsClose(folder_, &error);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  int folder_ = -1;
};

unsigned g_fills = 0;
// The same bytes each time, then others: the first name is one the test knows.
void KnownThenOther(unsigned char (&random)[16]) {
  for (unsigned char& byte : random) byte = static_cast<unsigned char>(g_fills == 0 ? 7 : 11);
  ++g_fills;
}
std::string KnownName() {
  unsigned char random[16];
  for (unsigned char& byte : random) byte = 7;
  return FreshNameOf(random);
}

// Until it is complete the file has no name (no entry in the folder) and
// only its owner may read it; kept, it has a new file's bits, and only then a
// name of its own.
TEST_F(HostFreshFileTest, NamelessAndOwnerOnlyUntilKept) {
  std::string name = "unchanged";
  int error = 0;
  int handle = OsCreateFresh(folder_, "T-MAIL.VRX", &name, &error);
  ASSERT_GE(handle, 0) << error;
  EXPECT_EQ(name, "") << "made under a name on a file system that has nameless files";
  EXPECT_EQ(Entries(dir_), 0u);
  struct stat info {};
  ASSERT_EQ(fstat(handle, &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ASSERT_TRUE(OsWriteAll(handle, "whole\r\n", 7, &error));

  const mode_t mask = umask(027);
  ASSERT_TRUE(OsKeepFresh(handle, kOsNewFilePermissions, &error));
  ASSERT_EQ(fstat(handle, &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u) << "0666 less the umask";
  ASSERT_TRUE(OsKeepFresh(handle, 04755, &error));
  ASSERT_EQ(fstat(handle, &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u) << "never a set-id bit";
  umask(mask);

  ASSERT_TRUE(OsNameFresh(folder_, handle, &name, &error)) << error;
  EXPECT_EQ(name.rfind(".vornex-", 0), 0u) << name;
  ASSERT_TRUE(OsRenameAt(folder_, name, "T-MAIL.VRX", &error));
  EXPECT_EQ(Contents(dir_ / "T-MAIL.VRX"), "whole\r\n");
  EXPECT_EQ(Entries(dir_), 1u);
  OsClose(handle, &error);
}

// A file or link planted at the name the random source gives is never opened:
// the fresh file is made under the next name, and what was planted, and what
// a link points to, stay as they were.
TEST_F(HostFreshFileTest, WhatIsPlantedAtTheFreshNameIsNeverWritten) {
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link" : "a file");
    std::filesystem::remove_all(dir_ / KnownName());
    std::ofstream(dir_ / "victim") << "not to be written";
    if (link) {
      std::filesystem::create_symlink("victim", dir_ / KnownName());
    } else {
      std::ofstream(dir_ / KnownName()) << "planted";
    }
    g_fills = 0;
    SetFreshSource(KnownThenOther, true);
    std::string name;
    int error = 0;
    int handle = OsCreateFresh(folder_, "T-MAIL.VRX", &name, &error);
    ASSERT_GE(handle, 0) << error;
    EXPECT_NE(name, KnownName());
    ASSERT_TRUE(OsWriteAll(handle, "fresh", 5, &error));
    OsClose(handle, &error);
    EXPECT_EQ(Contents(dir_ / name), "fresh");
    EXPECT_EQ(Contents(dir_ / "victim"), "not to be written");
    EXPECT_EQ(std::filesystem::is_symlink(dir_ / KnownName()), link);
    if (!link) {
      EXPECT_EQ(Contents(dir_ / KnownName()), "planted");
    }
    struct stat info {};
    ASSERT_EQ(lstat((dir_ / name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    std::filesystem::remove(dir_ / name);
  }
}

// A file system with nothing to put on a device answers a sync with EINVAL
// (a pipe does): the run goes on.
TEST(HostSyncTest, NothingToSyncIsNoFailure) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  int error = 0;
  EXPECT_TRUE(OsSync(ends[1], &error));
  close(ends[0]);
  close(ends[1]);
  EXPECT_FALSE(OsSync(ends[0], &error)) << "a closed handle is a failure";
  EXPECT_EQ(error, EBADF);
}

TEST(HostLockTest, WhatAFailedLockMeans) {
  const struct {
    int error;
    OsLock outcome;
  } cases[] = {
      {EWOULDBLOCK, OsLock::kBusy},   {ENOLCK, OsLock::kUnsupported}, {EOPNOTSUPP, OsLock::kUnsupported},
      {EINVAL, OsLock::kUnsupported}, {EIO, OsLock::kFailed},         {EBADF, OsLock::kFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(LockOutcomeOf(c.error), c.outcome);
  }
}

}  // namespace
}  // namespace vornex::host
