// The host's side of the seam on Windows (os_host.h); what both systems
// share is in os_host.cc.
#define _CRT_RAND_S  // rand_s, the system's random numbers
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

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

// At most this much in one _read or _write, whose counts are unsigned int.
unsigned NativeCount(std::size_t count) {
  return static_cast<unsigned>(count > 0x40000000 ? 0x40000000 : count);
}

OsFileId IdOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return OsFileId{info.dwVolumeSerialNumber,
                  (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

HANDLE NativeHandle(int handle) { return reinterpret_cast<HANDLE>(_get_osfhandle(handle)); }

int HandleOf(HANDLE file, int flags, int* error) {
  int handle = _open_osfhandle(reinterpret_cast<intptr_t>(file), flags | _O_BINARY);
  if (handle < 0) {
    CloseHandle(file);
    *error = ERROR_TOO_MANY_OPEN_FILES;
  }
  return handle;
}

// The folder the outputs are made in: a handle that does not let it be
// renamed or removed while it is held (no FILE_SHARE_DELETE), its path for
// the calls that take names, and the mutex that locks it. Windows has no
// *at calls; holding the folder this way makes its path name the same folder
// for as long as the run holds it.
struct HeldFolder {
  int handle = -1;
  std::string path;  // with its separator, or "" for the current folder
  HANDLE lock = nullptr;
};
HeldFolder g_folder;

std::string InFolder(int folder, const std::string& name) {
  return folder == g_folder.handle ? g_folder.path + name : name;
}

}  // namespace

bool OsHandleIdentity(int handle, OsFileId* id) {
  BY_HANDLE_FILE_INFORMATION info{};
  HANDLE file = NativeHandle(handle);
  if (file == INVALID_HANDLE_VALUE || GetFileInformationByHandle(file, &info) == 0) return false;
  *id = IdOf(info);
  return true;
}

// One thread reads the log here: a read at a place moves the handle's
// place too (ReadFile with an offset), and mingw's threads would need a
// measure of their own under Wine, which this build is tested in.
int64_t OsPlainSize(int /*handle*/) { return -1; }
long OsReadAt(int /*handle*/, char* /*into*/, std::size_t /*capacity*/, uint64_t /*offset*/, int* error) {
  *error = ERROR_NOT_SUPPORTED;
  return -1;
}

bool OsHandleModified(int handle, int64_t* nanoseconds) {
  FILETIME written{};
  HANDLE file = NativeHandle(handle);
  if (file == INVALID_HANDLE_VALUE || GetFileTime(file, nullptr, nullptr, &written) == 0) return false;
  *nanoseconds =
      static_cast<int64_t>((static_cast<uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime) *
      100;
  return true;
}

bool OsSync(int handle, int* error) {
  // NTFS records a new file's entry with the file itself.
  if (handle == g_folder.handle) return true;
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

long OsWrite(int handle, const char* bytes, std::size_t count, int* error) {
  ClearHostError();
  int put = _write(handle, bytes, NativeCount(count));
  if (put < 0) *error = LastHostError();
  if (put == 0) *error = kHostDiskFull;
  return static_cast<long>(put);
}

bool OsClose(int handle, int* error) {
  if (handle == g_folder.handle) {
    if (g_folder.lock != nullptr) {
      ReleaseMutex(g_folder.lock);
      CloseHandle(g_folder.lock);
    }
    g_folder = HeldFolder{};
  }
  ClearHostError();
  if (_close(handle) != 0) {
    *error = LastHostError();
    return false;
  }
  return true;
}

int OsOpenFolder(const std::string& host_dir, int* error) {
  std::string path = host_dir.empty() ? std::string(".") : host_dir;
  HANDLE folder = CreateFileA(path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) {
    *error = static_cast<int>(GetLastError());
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(folder, &info) == 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    CloseHandle(folder);
    *error = ERROR_PATH_NOT_FOUND;
    return -1;
  }
  int handle = HandleOf(folder, _O_RDONLY, error);
  if (handle < 0) return -1;
  g_folder = HeldFolder{handle, host_dir, nullptr};
  return handle;
}

// A named mutex for the folder, named by the folder's identity so that every
// spelling of it meets the same one. It is held until the folder is closed.
OsLock OsLockFolder(int folder, int* error) {
  OsFileId id;
  if (!host::OsHandleIdentity(folder, &id)) {
    *error = ERROR_PATH_NOT_FOUND;
    return OsLock::kFailed;
  }
  char name[64];
  snprintf(name, sizeof name, "Global\\Vornex-%08llx-%016llx", static_cast<unsigned long long>(id.device),
           static_cast<unsigned long long>(id.inode));
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
  if (mutex == nullptr) {
    *error = static_cast<int>(GetLastError());
    return OsLock::kFailed;
  }
  DWORD waited = WaitForSingleObject(mutex, 0);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return OsLock::kBusy;
  }
  if (folder == g_folder.handle) g_folder.lock = mutex;
  return OsLock::kHeld;
}

// Not needed: Windows finds a name whatever its case by itself.
std::vector<std::string> OsListFolder(int /*folder*/) { return {}; }

bool OsLookAt(int folder, const std::string& name, OsLook* look, int* error) {
  *look = OsLook{};
  HANDLE file =
      CreateFileA(InFolder(folder, name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD failure = GetLastError();
    if (failure == ERROR_FILE_NOT_FOUND) return true;
    *error = static_cast<int>(failure);
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const DWORD type = GetFileType(file);
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!known) {
    look->kind = OsKind::kOther;
    return true;
  }
  const DWORD attributes = info.dwFileAttributes;
  look->kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? OsKind::kLink
               : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? OsKind::kDirectory
               : type != FILE_TYPE_DISK                         ? OsKind::kOther
                                                                : OsKind::kFile;
  look->links = info.nNumberOfLinks;
  look->permissions = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  look->id = IdOf(info);
  return true;
}

// Which file the name reaches (a link followed). Opening for no access
// touches nothing.
bool OsIdentityAt(int folder, const std::string& name, OsFileId* id) {
  HANDLE file =
      CreateFileA(InFolder(folder, name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  bool known = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (known) *id = IdOf(info);
  return known;
}

namespace {

void (*g_fresh_source)(unsigned char (&random)[16]) = nullptr;

void HostRandom(unsigned char (&random)[16]) {
  for (unsigned char& byte : random) {
    unsigned int value = 0;
    rand_s(&value);
    byte = static_cast<unsigned char>(value);
  }
}

// A file marked so is deleted when its last handle closes, however the
// process ends (Ctrl-C, Ctrl-Break, a killed job); the mark is taken off when
// the file is complete.
bool MarkForDeletion(HANDLE file, bool deleted) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

}  // namespace

void SetFreshSource(void (*fill)(unsigned char (&random)[16]), bool /*always_named*/) {
  g_fresh_source = fill;
}

std::string FreshName() {
  unsigned char random[16] = {};
  (g_fresh_source != nullptr ? g_fresh_source : HostRandom)(random);
  return FreshNameOf(random);
}

// Always under a name here; open for nobody else but to be renamed
// (FILE_SHARE_DELETE), and deleted with its handle until it is kept. Its
// access is the folder's, which the folder's owner sets: a file here has no
// permission bits of its own beyond read-only.
int OsCreateFresh(int folder, const std::string& /*for_name*/, std::string* name, int* error) {
  for (int tries = 0; tries < 100; ++tries) {
    *name = FreshName();
    HANDLE file = CreateFileA(InFolder(folder, *name).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                              nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      if (!MarkForDeletion(file, true)) {
        *error = static_cast<int>(GetLastError());
        CloseHandle(file);
        DeleteFileA(InFolder(folder, *name).c_str());
        return -1;
      }
      return HandleOf(file, 0, error);
    }
    *error = static_cast<int>(GetLastError());
    if (*error != ERROR_FILE_EXISTS) break;
  }
  return -1;
}

bool OsNameFresh(int /*folder*/, int /*handle*/, std::string* /*name*/, int* error) {
  *error = ERROR_NOT_SUPPORTED;  // every fresh file here has its name from the start
  return false;
}

bool OsKeepFresh(int handle, uint32_t /*permissions*/, int* error) {
  HANDLE file = NativeHandle(handle);
  if (file != INVALID_HANDLE_VALUE && MarkForDeletion(file, false)) return true;
  *error = static_cast<int>(GetLastError());
  return false;
}

int OsOpenAt(int folder, const std::string& name, bool follow_link, int* error) {
  HANDLE file =
      CreateFileA(InFolder(folder, name).c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL | (follow_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = static_cast<int>(GetLastError());
    return -1;
  }
  return HandleOf(file, _O_RDONLY, error);
}

bool OsRenameAt(int folder, const std::string& from, const std::string& to, int* error) {
  if (MoveFileExA(InFolder(folder, from).c_str(), InFolder(folder, to).c_str(), MOVEFILE_REPLACE_EXISTING) !=
      0) {
    return true;
  }
  *error = static_cast<int>(GetLastError());
  return false;
}

bool OsRemoveAt(int folder, const char* name) {
  if (folder != g_folder.handle) return DeleteFileA(name) != 0;
  char path[MAX_PATH + 64];
  std::snprintf(path, sizeof path, "%s%s", g_folder.path.c_str(), name);
  return DeleteFileA(path) != 0;
}

std::vector<std::string> OsListDirectory(const std::string& host_path) {
  // Not needed: Windows finds a name whatever its case by itself.
  (void)host_path;
  return {};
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

std::string DescribeError(int error) {
  char words[256] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(error), 0, words, sizeof words, nullptr);
  while (n > 0 && (words[n - 1] == '\r' || words[n - 1] == '\n' || words[n - 1] == '.')) words[--n] = '\0';
  return n > 0 ? std::string(words) : "Windows error " + std::to_string(error);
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
