// The host's side of the seam on Windows (os_host.h); what both systems
// share is in os.cc.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "platform/fatal.h"
#include "platform/os_host.h"

namespace vornex::host {

namespace {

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
unsigned NativeCount(std::size_t count) {
  return static_cast<unsigned>(count > 0x40000000 ? 0x40000000 : count);
}

// Only a plain file with one name: not a link or junction (opened as itself,
// never followed), not a directory, not a device or pipe. info is the file's.
bool IsPlainSingleFile(HANDLE file, BY_HANDLE_FILE_INFORMATION& info) {
  if (GetFileType(file) != FILE_TYPE_DISK || GetFileInformationByHandle(file, &info) == 0) return false;
  return (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0 &&
         info.nNumberOfLinks == 1;
}

int OpenOutputFile(const std::string& host_path, OsOpen how, OsFileId* id, int* error) {
  HANDLE file =
      CreateFileA(host_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, how == OsOpen::kCreate ? OPEN_ALWAYS : OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = static_cast<int>(GetLastError());
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!IsPlainSingleFile(file, info)) {
    CloseHandle(file);
    *error = ERROR_ACCESS_DENIED;
    return -1;
  }
  int handle =
      _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | (how == OsOpen::kAppend ? _O_APPEND : 0));
  if (handle < 0) {
    CloseHandle(file);
    *error = ERROR_TOO_MANY_OPEN_FILES;
  } else if (id != nullptr) {
    *id = OsFileId{info.dwVolumeSerialNumber,
                   (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  }
  return handle;
}

}  // namespace

int OsOpenFile(const std::string& host_path, OsOpen how, OsFileId* id, int* error) {
  if (how != OsOpen::kRead) return OpenOutputFile(host_path, how, id, error);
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

long OsRead(int handle, char* into, std::size_t capacity, int* error) {
  ClearHostError();
  int got = _read(handle, into, NativeCount(capacity));
  if (got < 0) *error = LastHostError();
  return static_cast<long>(got);
}

// The log is read, never mapped, on Windows.
const char* OsMapForReading(int /*handle*/, uint64_t /*offset*/, std::size_t /*size*/) { return nullptr; }
void OsUnmap(const char* /*map*/, std::size_t /*size*/) {}
std::size_t OsMapGranule() { return 1 << 16; }
void OsOnLostMappedPage(void (* /*lost*/)()) {}

bool OsRegularFileSize(int handle, uint64_t* size) {
  struct stat info {};
  if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  *size = static_cast<uint64_t>(info.st_size);
  return true;
}

bool OsSeek(int handle, uint64_t offset, int* error) {
  ClearHostError();
  if (_lseeki64(handle, static_cast<__int64>(offset), SEEK_SET) >= 0) return true;
  *error = LastHostError();
  return false;
}

long OsWrite(int handle, const char* bytes, std::size_t count, int* error) {
  ClearHostError();
  int put = _write(handle, bytes, NativeCount(count));
  if (put < 0) *error = LastHostError();
  if (put == 0) *error = kHostDiskFull;
  return static_cast<long>(put);
}

bool OsClose(int handle, int* error) {
  ClearHostError();
  if (_close(handle) != 0) {
    *error = LastHostError();
    return false;
  }
  return true;
}

bool OsFileIdentity(const std::string& host_path, uint64_t* device, uint64_t* inode) {
  // The volume's serial number and the file's index on it: the same for every
  // spelling of one file's name. Opening for no access touches nothing.
  HANDLE file = CreateFileA(host_path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) return false;
  *device = info.dwVolumeSerialNumber;
  *inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

std::vector<std::string> OsListDirectory(const std::string& host_path) {
  std::vector<std::string> names;
  // Not needed: Windows finds a name whatever its case by itself.
  (void)host_path;
  return names;
}

bool OsNameTaken(const std::string& host_path) {
  return GetFileAttributesA(host_path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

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

}  // namespace vornex::host
