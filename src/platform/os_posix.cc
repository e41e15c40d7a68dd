// The host's side of the seam on a POSIX system (os_host.h); what both
// systems share is in os.cc.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/sysmacros.h>
#endif
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/fatal.h"
#include "platform/os_host.h"

namespace vornex::host {

namespace {

constexpr int kHostDiskFull = ENOSPC;

int LastHostError() { return errno; }

int OpenRetrying(const std::string& host_path, int flags) {
  int handle;
  do {
    handle = ::open(host_path.c_str(), flags | O_CLOEXEC, 0666);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

// What the checks of an opened output need to know of it. On Linux its times
// are not asked for: once they have been, the next write must give the file
// new ones, which writes its inode, and an output is asked about at every
// opening (each commit of the report, each debug entry).
struct HandleFacts {
  bool plain_single = false;  // a regular file with one link
  uint64_t device = 0;
  uint64_t inode = 0;
};

bool AskHandle(int handle, HandleFacts* facts) {
#if defined(__linux__) && defined(STATX_TYPE)
  struct statx asked {};
  if (statx(handle, "", AT_EMPTY_PATH, STATX_TYPE | STATX_NLINK | STATX_INO, &asked) == 0) {
    facts->plain_single = S_ISREG(asked.stx_mode) && asked.stx_nlink == 1;
    facts->device = static_cast<uint64_t>(makedev(asked.stx_dev_major, asked.stx_dev_minor));
    facts->inode = asked.stx_ino;
    return true;
  }
  // A kernel or sandbox without statx: fstat tells the same (and the failure).
#endif
  struct stat info {};
  if (fstat(handle, &info) != 0) return false;
  facts->plain_single = S_ISREG(info.st_mode) && info.st_nlink == 1;
  facts->device = static_cast<uint64_t>(info.st_dev);
  facts->inode = static_cast<uint64_t>(info.st_ino);
  return true;
}

// Opened without following a link and without waiting for the reader of a
// FIFO; whatever is not a plain file with this one name is then refused. On
// a plain file O_NONBLOCK changes nothing, so it stays set.
int OpenOutputFile(const std::string& host_path, OsOpen how, OsFileId* id, int* error) {
  int flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | (how == OsOpen::kCreate ? O_CREAT : O_APPEND);
  int handle = OpenRetrying(host_path, flags);
  if (handle < 0) {
    int failure = errno;
    struct stat at {};
    // ELOOP: a link at the name; ENXIO: a FIFO without a reader, a socket or a
    // device without its driver. Anything else keeps its own meaning.
    bool refused =
        (failure == ELOOP && lstat(host_path.c_str(), &at) == 0 && S_ISLNK(at.st_mode)) || failure == ENXIO;
    *error = refused ? EACCES : failure;
    return -1;
  }
  HandleFacts facts;
  if (!AskHandle(handle, &facts) || !facts.plain_single) {
    ::close(handle);
    *error = EACCES;
    return -1;
  }
  if (id != nullptr) *id = OsFileId{facts.device, facts.inode};
  return handle;
}

}  // namespace

int OsOpenFile(const std::string& host_path, OsOpen how, OsFileId* id, int* error) {
  if (how != OsOpen::kRead) return OpenOutputFile(host_path, how, id, error);
  // Not blocking while it opens: a FIFO named like the log opens at once
  // (and reads as empty without a writer) instead of waiting for one.
  int handle = OpenRetrying(host_path, O_RDONLY | O_NONBLOCK);
  if (handle < 0) {
    *error = errno;
    return -1;
  }
  fcntl(handle, F_SETFL, 0);
  return handle;
}

bool OsEmptyFile(int handle, int* error) {
  int result;
  do {
    result = ftruncate(handle, 0);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  *error = errno;
  return false;
}

bool OsHandleIdentity(int handle, uint64_t* device, uint64_t* inode) {
  HandleFacts facts;
  if (!AskHandle(handle, &facts)) return false;
  *device = facts.device;
  *inode = facts.inode;
  return true;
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

long OsRead(int handle, char* into, std::size_t capacity, int* error) {
  ssize_t got;
  do {
    got = ::read(handle, into, capacity);
  } while (got < 0 && errno == EINTR);
  if (got < 0) *error = LastHostError();
  return static_cast<long>(got);
}

const char* OsMapForReading(int handle, uint64_t offset, std::size_t size) {
  if (size == 0) return nullptr;
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, handle, static_cast<off_t>(offset));
  if (map == MAP_FAILED) return nullptr;
  // Read from the front to the back: the pages ahead are mapped as it goes.
  madvise(map, size, MADV_SEQUENTIAL);
  return static_cast<const char*>(map);
}

void OsUnmap(const char* map, std::size_t size) { munmap(const_cast<char*>(map), size); }

std::size_t OsMapGranule() {
  static const auto granule = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return granule;
}

namespace {
void (*g_lost_page)() = nullptr;
void OnBusError(int /*signal*/) { g_lost_page(); }
}  // namespace

// A read of a mapped page past the end of a file that was cut short raises
// SIGBUS; it arrives while the log's bytes are looked at, never inside the
// C library's own state, so the handler may take the fatal stop.
void OsOnLostMappedPage(void (*lost)()) {
  if (g_lost_page != nullptr) return;
  g_lost_page = lost;
  struct sigaction action {};
  action.sa_handler = OnBusError;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
}

bool OsRegularFileSize(int handle, uint64_t* size) {
  struct stat info {};
  if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  *size = static_cast<uint64_t>(info.st_size);
  return true;
}

bool OsSeek(int handle, uint64_t offset, int* error) {
  if (lseek(handle, static_cast<off_t>(offset), SEEK_SET) >= 0) return true;
  *error = LastHostError();
  return false;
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

bool OsClose(int handle, int* error) {
  if (::close(handle) != 0 && errno != EINTR) {
    *error = LastHostError();
    return false;
  }
  return true;
}

bool OsFileIdentity(const std::string& host_path, uint64_t* device, uint64_t* inode) {
  struct stat info {};
  if (stat(host_path.c_str(), &info) != 0) return false;
  *device = static_cast<uint64_t>(info.st_dev);
  *inode = static_cast<uint64_t>(info.st_ino);
  return true;
}

std::vector<std::string> OsListDirectory(const std::string& host_path) {
  std::vector<std::string> names;
  DIR* dir = opendir(host_path.c_str());
  if (dir == nullptr) return names;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

bool OsNameTaken(const std::string& host_path) {
  struct stat info {};
  return lstat(host_path.c_str(), &info) == 0;
}

// flock on a descriptor of the folder itself: no lock file, released by the
// host however the process ends.
int OsLockFolder(const std::string& host_dir, int* error) {
  int folder =
      OpenRetrying(host_dir.empty() ? std::string(".") : host_dir, O_RDONLY | O_DIRECTORY | O_NONBLOCK);
  if (folder < 0) {
    *error = errno;
    return -1;
  }
  int result;
  do {
    result = flock(folder, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    *error = errno == EWOULDBLOCK ? EACCES : errno;
    ::close(folder);
    return -1;
  }
  return folder;
}

bool OsSyncFolder(int lock, int* error) { return OsSync(lock, error); }

void OsUnlockFolder(int lock) {
  if (lock >= 0) ::close(lock);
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
      return kDosAccessDenied;
    default:
      return for_writing ? kDosDiskWriteError : kDosDiskReadError;
  }
}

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
