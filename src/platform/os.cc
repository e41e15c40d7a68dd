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
#include <unistd.h>
#endif

namespace vornex {

#ifdef _WIN32
namespace {
int NativeOpen(const char* path, int flags) { return _open(path, flags | _O_BINARY, _S_IREAD | _S_IWRITE); }
}  // namespace
#endif

int OsOpenFile(const std::string& host_path, OsOpen how, int* error) {
  int flags = O_RDONLY;
  if (how == OsOpen::kCreate) flags = O_WRONLY | O_CREAT | O_TRUNC;
  if (how == OsOpen::kAppend) flags = O_WRONLY | O_APPEND;
#ifdef _WIN32
  int handle = NativeOpen(host_path.c_str(), flags);
#else
  int handle;
  do {
    handle = ::open(host_path.c_str(), flags | O_CLOEXEC, 0666);
  } while (handle < 0 && errno == EINTR);
#endif
  if (handle < 0) *error = errno;
  return handle;
}

bool OsIsDirectoryHandle(int handle) {
  struct stat info {};
  return fstat(handle, &info) == 0 && S_ISDIR(info.st_mode);
}

long OsRead(int handle, char* into, std::size_t capacity, int* error) {
#ifdef _WIN32
  int got = _read(handle, into, static_cast<unsigned>(capacity > 0x40000000 ? 0x40000000 : capacity));
#else
  ssize_t got;
  do {
    got = ::read(handle, into, capacity);
  } while (got < 0 && errno == EINTR);
#endif
  if (got < 0) *error = errno;
  return static_cast<long>(got);
}

bool OsWriteAll(int handle, const char* bytes, std::size_t count, int* error) {
  while (count > 0) {
#ifdef _WIN32
    int put = _write(handle, bytes, static_cast<unsigned>(count > 0x40000000 ? 0x40000000 : count));
#else
    ssize_t put = ::write(handle, bytes, count);
    if (put < 0 && errno == EINTR) continue;
#endif
    if (put < 0) {
      *error = errno;
      return false;
    }
    if (put == 0) {
      *error = ENOSPC;
      return false;
    }
    bytes += put;
    count -= static_cast<std::size_t>(put);
  }
  return true;
}

bool OsClose(int handle, int* error) {
#ifdef _WIN32
  if (_close(handle) != 0) {
#else
  if (::close(handle) != 0 && errno != EINTR) {
#endif
    *error = errno;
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
  struct stat info {};
  if (stat(host_path.c_str(), &info) != 0) return false;
  *device = static_cast<uint64_t>(info.st_dev);
  *inode = static_cast<uint64_t>(info.st_ino);
#ifdef _WIN32
  // No inode numbers here: the full path stands for the file.
  *inode = 0;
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
  (void)host_path;
#endif
  return names;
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

}  // namespace vornex
