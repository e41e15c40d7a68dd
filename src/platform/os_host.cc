// What the host's side of the seam (os_host.h) does alike on POSIX and on
// Windows; the rest is in os_posix.cc and os_windows.cc.
#include "platform/os_host.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

namespace vornex::host {

bool StatOfHandle(int handle, struct stat* info) {
  int result;
  do {
    result = fstat(handle, info);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool OsIsDirectoryHandle(int handle) {
  struct stat info {};
  // A handle that fstat fails on counts as no directory, and the reason is not passed on.
  return StatOfHandle(handle, &info) && S_ISDIR(info.st_mode);
}

int OsStandardOutput() { return 1; }
int OsStandardInput() { return 0; }

// A count of 0 succeeds without a call. After a failure, the bytes already put stay written.
bool OsWriteAll(int handle, const char* bytes, std::size_t count, int* error) {
  while (count > 0) {
    const long put = OsWrite(handle, bytes, count, error);
    // OsWrite sets *error for 0 as well as -1; going on at 0 would loop without progress.
    if (put <= 0) return false;
    bytes += put;
    count -= static_cast<std::size_t>(put);
  }
  return true;
}

OsEntry OsLookup(const std::string& host_path) {
  struct stat info {};
  int result;
  do {
    result = stat(host_path.c_str(), &info);
  } while (result != 0 && errno == EINTR);
  // Every failure reads as missing, a link to nothing included, since stat follows links.
  if (result != 0) return OsEntry::kMissing;
  return S_ISDIR(info.st_mode) ? OsEntry::kDirectory : OsEntry::kFile;
}

std::string FreshNameOf(const unsigned char (&random)[16]) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".vornex-";
  // The 36 leaves out the array's closing NUL; byte 255 gives 255 % 36 = 3, "d".
  for (unsigned char byte : random) name += kLetters[byte % 36];
  return name;
}

}  // namespace vornex::host
