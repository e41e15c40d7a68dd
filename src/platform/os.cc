#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/fatal.h"
#include "platform/os_host.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vornex::host {

namespace {

#ifdef _WIN32
// The host's error code here is Windows' own, which the CRT keeps in
// _doserrno after a failed call; for a missing file or path, too many open
// files and access denied it is the DOS number itself. A failure that the CRT
// finds without asking Windows leaves _doserrno at 0 and sets only errno.
constexpr int kHostDiskFull = ERROR_DISK_FULL;

void ClearHostError() {
  errno = 0;
  _doserrno = 0;
}

int LastHostError() {
  if (_doserrno != 0) return static_cast<int>(_doserrno);
  switch (errno) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case EMFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
      return ERROR_ACCESS_DENIED;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOSPC:
      return ERROR_DISK_FULL;
    default:
      return ERROR_GEN_FAILURE;
  }
}

int NativeOpen(const char* path, int flags) {
  return _open(path, flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

HANDLE g_folder_lock = nullptr;

// At most this much in one _read or _write, whose counts are unsigned int.
unsigned NativeCount(std::size_t count) { return static_cast<unsigned>(count > 0x40000000 ? 0x40000000 : count); }
#else
constexpr int kHostDiskFull = ENOSPC;

int LastHostError() { return errno; }
#endif

}  // namespace

#ifdef _WIN32
namespace {

// Only a plain file with one name: not a link or junction (opened as itself,
// never followed), not a directory, not a device or pipe.
bool IsPlainSingleFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(file) != FILE_TYPE_DISK || GetFileInformationByHandle(file, &info) == 0) return false;
  return (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0 &&
         info.nNumberOfLinks == 1;
}

int OpenOutputFile(const std::string& host_path, OsOpen how, int* error) {
  HANDLE file =
      CreateFileA(host_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, how == OsOpen::kCreate ? OPEN_ALWAYS : OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = static_cast<int>(GetLastError());
    return -1;
  }
  if (!IsPlainSingleFile(file)) {
    CloseHandle(file);
    *error = ERROR_ACCESS_DENIED;
    return -1;
  }
  int handle =
      _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | (how == OsOpen::kAppend ? _O_APPEND : 0));
  if (handle < 0) {
    CloseHandle(file);
    *error = ERROR_TOO_MANY_OPEN_FILES;
  }
  return handle;
}

}  // namespace

int OsOpenFile(const std::string& host_path, OsOpen how, int* error) {
  if (how != OsOpen::kRead) return OpenOutputFile(host_path, how, error);
  ClearHostError();
  int handle = NativeOpen(host_path.c_str(), O_RDONLY);
  if (handle < 0) *error = LastHostError();
  return handle;
}

bool OsEmptyFile(int handle, int* error) {
  ClearHostError();
  if (_chsize(handle, 0) == 0) return true;
  *error = LastHostError();
  return false;
}

bool OsHandleIdentity(int handle, uint64_t* device, uint64_t* inode) {
  BY_HANDLE_FILE_INFORMATION info{};
  auto file = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
  if (file == INVALID_HANDLE_VALUE || GetFileInformationByHandle(file, &info) == 0) return false;
  *device = info.dwVolumeSerialNumber;
  *inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

bool OsSync(int handle, int* error) {
  ClearHostError();
  if (_commit(handle) == 0) return true;
  *error = LastHostError();
  return false;
}
#else
namespace {

int OpenRetrying(const std::string& host_path, int flags) {
  int handle;
  do {
    handle = ::open(host_path.c_str(), flags | O_CLOEXEC, 0666);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

// Opened without following a link and without waiting for the reader of a
// FIFO; whatever is not a plain file with this one name is then refused.
int OpenOutputFile(const std::string& host_path, OsOpen how, int* error) {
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
  struct stat info {};
  if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
      fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(handle);
    *error = EACCES;
    return -1;
  }
  return handle;
}

}  // namespace

int OsOpenFile(const std::string& host_path, OsOpen how, int* error) {
  if (how != OsOpen::kRead) return OpenOutputFile(host_path, how, error);
  // Not blocking while it opens: a FIFO named like the log opens at once
  // (and reads as empty without a writer) instead of waiting for one.
  int handle = OpenRetrying(host_path, O_RDONLY | O_NONBLOCK);
  if (handle < 0) {
    *error = errno;
    return -1;
  }
  fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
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
  struct stat info {};
  if (fstat(handle, &info) != 0) return false;
  *device = static_cast<uint64_t>(info.st_dev);
  *inode = static_cast<uint64_t>(info.st_ino);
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
#endif

bool OsIsDirectoryHandle(int handle) {
  struct stat info {};
  return fstat(handle, &info) == 0 && S_ISDIR(info.st_mode);
}

long OsRead(int handle, char* into, std::size_t capacity, int* error) {
#ifdef _WIN32
  ClearHostError();
  int got = _read(handle, into, NativeCount(capacity));
#else
  ssize_t got;
  do {
    got = ::read(handle, into, capacity);
  } while (got < 0 && errno == EINTR);
#endif
  if (got < 0) *error = LastHostError();
  return static_cast<long>(got);
}

const char* OsMapForReading(int handle, uint64_t offset, std::size_t size) {
#ifdef _WIN32
  static_cast<void>(handle);
  static_cast<void>(offset);
  static_cast<void>(size);
  return nullptr;
#else
  if (size == 0) return nullptr;
  void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, handle, static_cast<off_t>(offset));
  if (map == MAP_FAILED) return nullptr;
  // Read from the front to the back: the pages ahead are mapped as it goes.
  madvise(map, size, MADV_SEQUENTIAL);
  return static_cast<const char*>(map);
#endif
}

void OsUnmap(const char* map, std::size_t size) {
#ifndef _WIN32
  munmap(const_cast<char*>(map), size);
#else
  static_cast<void>(map);
  static_cast<void>(size);
#endif
}

std::size_t OsMapGranule() {
#ifdef _WIN32
  return 1 << 16;
#else
  static const auto granule = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return granule;
#endif
}

#ifdef _WIN32
void OsOnLostMappedPage(void (*/*lost*/)()) {}
#else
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
#endif

bool OsRegularFileSize(int handle, uint64_t* size) {
  struct stat info {};
  if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  *size = static_cast<uint64_t>(info.st_size);
  return true;
}

bool OsSeek(int handle, uint64_t offset, int* error) {
#ifdef _WIN32
  ClearHostError();
  if (_lseeki64(handle, static_cast<__int64>(offset), SEEK_SET) >= 0) return true;
#else
  if (lseek(handle, static_cast<off_t>(offset), SEEK_SET) >= 0) return true;
#endif
  *error = LastHostError();
  return false;
}

bool OsWriteAll(int handle, const char* bytes, std::size_t count, int* error) {
  while (count > 0) {
#ifdef _WIN32
    ClearHostError();
    int put = _write(handle, bytes, NativeCount(count));
#else
    ssize_t put = ::write(handle, bytes, count);
    if (put < 0 && errno == EINTR) continue;
#endif
    if (put < 0) {
      *error = LastHostError();
      return false;
    }
    if (put == 0) {
      *error = kHostDiskFull;
      return false;
    }
    bytes += put;
    count -= static_cast<std::size_t>(put);
  }
  return true;
}

bool OsClose(int handle, int* error) {
#ifdef _WIN32
  ClearHostError();
  if (_close(handle) != 0) {
#else
  if (::close(handle) != 0 && errno != EINTR) {
#endif
    *error = LastHostError();
    return false;
  }
  return true;
}

int OsStandardOutput() { return 1; }

OsEntry OsLookup(const std::string& host_path) {
  struct stat info {};
  if (stat(host_path.c_str(), &info) != 0) return OsEntry::kMissing;
  return S_ISDIR(info.st_mode) ? OsEntry::kDirectory : OsEntry::kFile;
}

bool OsFileIdentity(const std::string& host_path, uint64_t* device, uint64_t* inode) {
#ifdef _WIN32
  // The volume's serial number and the file's index on it: the same for every
  // spelling of one file's name. Opening for no access touches nothing.
  HANDLE file = CreateFileA(host_path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return false;
  *device = info.dwVolumeSerialNumber;
  *inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
#else
  struct stat info {};
  if (stat(host_path.c_str(), &info) != 0) return false;
  *device = static_cast<uint64_t>(info.st_dev);
  *inode = static_cast<uint64_t>(info.st_ino);
#endif
  return true;
}

std::vector<std::string> OsListDirectory(const std::string& host_path) {
  std::vector<std::string> names;
#ifndef _WIN32
  DIR* dir = opendir(host_path.c_str());
  if (dir == nullptr) return names;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
#else
  // Not needed: Windows finds a name whatever its case by itself.
  (void)host_path;
#endif
  return names;
}

bool OsNameTaken(const std::string& host_path) {
#ifdef _WIN32
  return GetFileAttributesA(host_path.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
  struct stat info {};
  return lstat(host_path.c_str(), &info) == 0;
#endif
}

#ifdef _WIN32
// A named mutex for the folder, named by the folder's identity so that every
// spelling of it meets the same one. It is held until the process ends.
int OsLockFolder(const std::string& host_dir, int* error) {
  uint64_t volume = 0, index = 0;
  if (!OsFileIdentity(host_dir.empty() ? std::string(".") : host_dir, &volume, &index)) {
    *error = ERROR_PATH_NOT_FOUND;
    return -1;
  }
  char name[64];
  snprintf(name, sizeof name, "Global\\Vornex-%08llx-%016llx", static_cast<unsigned long long>(volume),
           static_cast<unsigned long long>(index));
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
  if (mutex == nullptr) {
    *error = static_cast<int>(GetLastError());
    return -1;
  }
  DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    *error = ERROR_ACCESS_DENIED;
    return -1;
  }
  g_folder_lock = mutex;
  return 0;
}

// NTFS records a new file's entry with the file itself.
bool OsSyncFolder(int /*lock*/, int* /*error*/) { return true; }

void OsUnlockFolder(int /*lock*/) {
  if (g_folder_lock == nullptr) return;
  ReleaseMutex(g_folder_lock);
  CloseHandle(g_folder_lock);
  g_folder_lock = nullptr;
}

void* OsReserveMemory(std::size_t bytes) {
  return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}
#else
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
#endif

#ifdef _WIN32
uint16_t DosErrorOfOpen(int error, bool for_writing) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return kDosFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return kDosPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kDosTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kDosAccessDenied;
    default:
      return for_writing ? kDosDiskWriteError : kDosDiskReadError;
  }
}

uint16_t DosErrorOfRead(int error) {
  switch (error) {
    case ERROR_INVALID_HANDLE:
      return kDosFileNotOpen;
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION:
      return kDosAccessDenied;
    default:
      return kDosDiskReadError;
  }
}

uint16_t DosErrorOfWrite(int error) {
  switch (error) {
    case ERROR_INVALID_HANDLE:
      return kDosFileNotOpen;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_LOCK_VIOLATION:
      return kDosAccessDenied;
    default:  // a full disk (ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL), an I/O error
      return kDosDiskWriteError;
  }
}
#else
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
#endif

}  // namespace vornex::host
