#include "platform/os.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

#include "platform/fatal.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <dirent.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vornex {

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

// At most this much in one _read or _write, whose counts are unsigned int.
unsigned NativeCount(std::size_t count) { return static_cast<unsigned>(count > 0x40000000 ? 0x40000000 : count); }
#else
constexpr int kHostDiskFull = ENOSPC;

int LastHostError() { return errno; }
#endif

}  // namespace

int OsOpenFile(const std::string& host_path, OsOpen how, int* error) {
  int flags = O_RDONLY;
  if (how == OsOpen::kCreate) flags = O_WRONLY | O_CREAT | O_TRUNC;
  if (how == OsOpen::kAppend) flags = O_WRONLY | O_APPEND;
#ifdef _WIN32
  ClearHostError();
  int handle = NativeOpen(host_path.c_str(), flags);
#else
  // Not blocking while it opens: a FIFO named like the log opens at once
  // (and reads as empty without a writer) instead of waiting for one.
  if (how == OsOpen::kRead) flags |= O_NONBLOCK;
  int handle;
  do {
    handle = ::open(host_path.c_str(), flags | O_CLOEXEC, 0666);
  } while (handle < 0 && errno == EINTR);
  if (handle >= 0 && how == OsOpen::kRead) fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
#endif
  if (handle < 0) *error = LastHostError();
  return handle;
}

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

}  // namespace vornex
