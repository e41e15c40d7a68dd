// The host's side of the seam on a POSIX system (os_host.h); what both
// systems share is in os_host.cc.
//
// Implementation details: the outputs are made with the *at calls on the
// handle of the log's folder, so that a folder renamed or replaced by a link
// while the run goes on changes nothing, and no name is ever followed: a
// fresh file is created exclusively (O_EXCL, which also refuses a link at the
// name) and renamed over the output's name. On Linux a fresh file is made
// without a name at all (O_TMPFILE) and given one only when it is complete,
// so that not even SIGKILL or a power cut can leave it behind.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/random.h>
#include <sys/sysmacros.h>
#endif
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/fatal.h"
#include "platform/os_host.h"

namespace vornex::host {

namespace {

constexpr int kHostDiskFull = ENOSPC;

int LastHostError() { return errno; }

int OpenRetrying(int folder, const std::string& path, int flags, mode_t mode = 0) {
  int handle;
  do {
    handle = ::openat(folder, path.c_str(), flags | O_CLOEXEC, mode);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

OsFileId IdOf(const struct stat& info) {
  return OsFileId{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// Only blocking for nothing: a FIFO opened for reading without a writer (the
// log, an old debug log) opens at once and reads as empty.
void BlockAgain(int handle) {
  int flags = fcntl(handle, F_GETFL);
  if (flags >= 0) fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
}

}  // namespace

long OsRead(int handle, char* into, std::size_t capacity, int* error) {
  ssize_t got;
  do {
    got = ::read(handle, into, capacity);
  } while (got < 0 && errno == EINTR);
  if (got < 0) *error = LastHostError();
  return static_cast<long>(got);
}

long OsWrite(int handle, const char* bytes, std::size_t count, int* error) {
  ssize_t put;
  do {
    put = ::write(handle, bytes, count);
  } while (put < 0 && errno == EINTR);
  if (put < 0) *error = LastHostError();
  if (put == 0) *error = kHostDiskFull;
  return static_cast<long>(put);
}

bool OsSync(int handle, int* error) {
  int result;
  do {
    result = fsync(handle);
  } while (result != 0 && errno == EINTR);
  // EINVAL: a file system that has nothing to put on a device (a pipe-like or
  // memory file system).
  if (result == 0 || errno == EINVAL) return true;
  *error = errno;
  return false;
}

bool OsClose(int handle, int* error) {
  if (::close(handle) != 0 && errno != EINTR) {
    *error = LastHostError();
    return false;
  }
  return true;
}

bool OsHandleIdentity(int handle, OsFileId* id) {
  struct stat info {};
  if (!StatOfHandle(handle, &info)) return false;
  *id = IdOf(info);
  return true;
}

int64_t OsPlainSize(int handle) {
  struct stat info {};
  if (!StatOfHandle(handle, &info) || !S_ISREG(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

long OsReadAt(int handle, char* into, std::size_t capacity, uint64_t offset, int* error) {
  ssize_t got;
  do {
    got = ::pread(handle, into, capacity, static_cast<off_t>(offset));
  } while (got < 0 && errno == EINTR);
  if (got < 0) *error = LastHostError();
  return static_cast<long>(got);
}

bool OsHandleModified(int handle, int64_t* nanoseconds) {
  struct stat info {};
  if (!StatOfHandle(handle, &info)) return false;
  *nanoseconds = int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
  return true;
}

bool OsIdentityAt(int folder, const std::string& name, OsFileId* id) {
  struct stat info {};
  int result;
  do {
    result = fstatat(folder, name.c_str(), &info, 0);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return false;
  *id = IdOf(info);
  return true;
}

int OsOpenFolder(const std::string& host_dir, int* error) {
  int folder = OpenRetrying(AT_FDCWD, host_dir.empty() ? std::string(".") : host_dir,
                            O_RDONLY | O_DIRECTORY | O_NONBLOCK);
  if (folder < 0) *error = errno;
  return folder;
}

// flock on the folder's own handle: no lock file, released by the host however
// the process ends. (Whoever may open the folder may take it; see the README.)
OsLock OsLockFolder(int folder, int* error) {
  int result;
  do {
    result = flock(folder, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return OsLock::kHeld;
  *error = errno;
  return LockOutcomeOf(errno);
}

OsLock LockOutcomeOf(int error) {
  switch (error) {
    case EWOULDBLOCK:
      return OsLock::kBusy;
    case ENOLCK:
    case EOPNOTSUPP:
#if defined(ENOTSUP) && ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
    case EINVAL:
      return OsLock::kUnsupported;
    default:
      return OsLock::kFailed;
  }
}

std::vector<std::string> OsListFolder(int folder) {
  std::vector<std::string> names;
  int copy = OpenRetrying(folder, ".", O_RDONLY | O_DIRECTORY);
  if (copy < 0) return names;
  DIR* dir = fdopendir(copy);
  if (dir == nullptr) {
    ::close(copy);
    return names;
  }
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

bool OsLookAt(int folder, const std::string& name, OsLook* look, int* error) {
  struct stat info {};
  int result;
  do {
    result = fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
  } while (result != 0 && errno == EINTR);
  *look = OsLook{};
  if (result != 0) {
    if (errno == ENOENT) return true;
    *error = errno;
    return false;
  }
  look->kind = S_ISREG(info.st_mode)   ? OsKind::kFile
               : S_ISDIR(info.st_mode) ? OsKind::kDirectory
               : S_ISLNK(info.st_mode) ? OsKind::kLink
                                       : OsKind::kOther;
  look->links = static_cast<uint32_t>(info.st_nlink);
  look->permissions = static_cast<uint32_t>(info.st_mode & 0777);
  look->id = IdOf(info);
  return true;
}

namespace {

void (*g_fresh_source)(unsigned char (&random)[16]) = nullptr;
bool g_always_named = false;

void HostRandom(unsigned char (&random)[16]) {
  std::size_t got = 0;
#ifdef __linux__
  while (got < sizeof random) {
    ssize_t n = getrandom(random + got, sizeof random - got, 0);
    if (n < 0 && errno != EINTR) break;
    if (n > 0) got += static_cast<std::size_t>(n);
  }
#endif
  if (got < sizeof random) {
    int source = OpenRetrying(AT_FDCWD, "/dev/urandom", O_RDONLY);
    while (source >= 0 && got < sizeof random) {
      ssize_t n = ::read(source, random + got, sizeof random - got);
      if (n <= 0 && errno != EINTR) break;
      if (n > 0) got += static_cast<std::size_t>(n);
    }
    if (source >= 0) ::close(source);
  }
}

constexpr mode_t kOwnerOnly = 0600;

#ifdef O_TMPFILE
// A file without a name is given one through /proc/self/fd (linkat with
// AT_EMPTY_PATH needs a privilege the run does not have); without /proc
// the file is named from the start.
bool CanNameLater() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}
#endif

}  // namespace

void SetFreshSource(void (*fill)(unsigned char (&random)[16]), bool always_named) {
  g_fresh_source = fill;
  g_always_named = always_named;
}

std::string FreshName() {
  unsigned char random[16] = {};
  (g_fresh_source != nullptr ? g_fresh_source : HostRandom)(random);
  return FreshNameOf(random);
}

int OsCreateFresh(int folder, const std::string& /*for_name*/, std::string* name, int* error) {
  name->clear();
#ifdef O_TMPFILE
  if (!g_always_named && CanNameLater()) {
    int handle = OpenRetrying(folder, ".", O_WRONLY | O_TMPFILE | O_NOCTTY, kOwnerOnly);
    if (handle >= 0) return handle;
    // A file system without nameless files (EOPNOTSUPP, or EISDIR on an
    // older kernel): a named one. Any other failure is the creation's own.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      *error = errno;
      return -1;
    }
  }
#endif
  for (int tries = 0; tries < 100; ++tries) {
    *name = FreshName();
    int handle = OpenRetrying(folder, *name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, kOwnerOnly);
    if (handle >= 0) return handle;
    if (errno != EEXIST) break;
  }
  *error = errno;
  name->clear();
  return -1;
}

bool OsNameFresh(int folder, int handle, std::string* name, int* error) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", handle);
  for (int tries = 0; tries < 100; ++tries) {
    *name = FreshName();
    int result;
    do {
      result = linkat(AT_FDCWD, path, folder, name->c_str(), AT_SYMLINK_FOLLOW);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return true;
    if (errno != EEXIST) break;
  }
  *error = errno;
  name->clear();
  return false;
}

bool OsKeepFresh(int handle, uint32_t permissions, int* error) {
  mode_t mode = static_cast<mode_t>(permissions & 0777);
  if (permissions == kOsNewFilePermissions) {
    const mode_t mask = umask(0);
    umask(mask);
    mode = static_cast<mode_t>(0666 & ~mask);
  }
  int result;
  do {
    result = fchmod(handle, mode);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  *error = errno;
  return false;
}

int OsOpenAt(int folder, const std::string& name, bool follow_link, int* error) {
  int handle = OpenRetrying(folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | (follow_link ? 0 : O_NOFOLLOW));
  if (handle < 0) {
    *error = errno == ELOOP && !follow_link ? EACCES : errno;
    return -1;
  }
  BlockAgain(handle);
  return handle;
}

bool OsRenameAt(int folder, const std::string& from, const std::string& to, int* error) {
  int result;
  do {
    result = renameat(folder, from.c_str(), folder, to.c_str());
  } while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  *error = errno;
  return false;
}

bool OsRemoveAt(int folder, const char* name) {
  int result;
  do {
    result = unlinkat(folder, name, 0);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

std::vector<std::string> OsListDirectory(const std::string& host_path) {
  std::vector<std::string> names;
  int handle = OpenRetrying(AT_FDCWD, host_path, O_RDONLY | O_DIRECTORY);
  if (handle < 0) return names;
  DIR* dir = fdopendir(handle);
  if (dir == nullptr) {
    ::close(handle);
    return names;
  }
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

void* OsReserveMemory(std::size_t bytes) {
  void* memory =
      mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

uint16_t DosErrorOfOpen(int error, bool for_writing) {
  switch (error) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case EEXIST:
      return kDosAccessDenied;
    default:
      return for_writing ? kDosDiskWriteError : kDosDiskReadError;
  }
}

std::string DescribeError(int error) { return std::strerror(error); }

uint16_t DosErrorOfRead(int error) {
  switch (error) {
    case EBADF:
      return kDosFileNotOpen;
    case EISDIR:
    case EACCES:
      return kDosAccessDenied;
    default:
      return kDosDiskReadError;
  }
}

uint16_t DosErrorOfWrite(int error) {
  switch (error) {
    case EBADF:
      return kDosFileNotOpen;
    case EACCES:
    case EPERM:
    case EROFS:
      return kDosAccessDenied;
    default:  // a full disk, a file-size limit, an I/O error
      return kDosDiskWriteError;
  }
}

}  // namespace vornex::host
