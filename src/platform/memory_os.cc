#include "platform/memory_os.h"

#include <set>
#include <vector>

#include "platform/fatal.h"

// Implementation details: paths are kept in one canonical form ("a/b/c": no
// leading "/", no "." or empty parts, ".." resolved), so that the folder is
// the current one and the root at once. Handles are indexes into a table,
// from 5 up (0 to 4 are DOS's standard handles); the console is handle 1.

namespace vornex {

namespace {

constexpr int kConsole = 1;
constexpr int kFirstHandle = 5;
// DOS gives a program 20 handles, five of them taken by the standard ones.
constexpr std::size_t kHandles = 15;

struct MemoryHandle {
  bool open = false;
  bool directory = false;
  bool writing = false;
  std::string path;
  std::size_t at = 0;
};

struct MemoryFolderState {
  std::map<std::string, std::string> files;
  std::map<std::string, uint64_t> identity;
  std::set<std::string> folders;
  uint64_t next_identity = 1;
  std::vector<MemoryHandle> handles = std::vector<MemoryHandle>(kHandles);
  std::string console;
  bool console_writable = true;
  uint16_t year = 2000, month = 1, day = 1;
};
MemoryFolderState g_memory;

std::string Canonical(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string canonical;
  for (std::string_view part : parts) {
    if (!canonical.empty()) canonical += '/';
    canonical.append(part);
  }
  return canonical;
}

std::string Parent(const std::string& canonical) {
  std::size_t slash = canonical.rfind('/');
  return slash == std::string::npos ? std::string() : canonical.substr(0, slash);
}

bool IsFolder(const std::string& canonical) {
  return canonical.empty() || g_memory.folders.count(canonical) != 0;
}
bool IsFile(const std::string& canonical) { return g_memory.files.count(canonical) != 0; }

MemoryHandle* Handle(int handle) {
  if (handle < kFirstHandle || handle >= kFirstHandle + static_cast<int>(kHandles)) return nullptr;
  MemoryHandle& h = g_memory.handles[static_cast<std::size_t>(handle - kFirstHandle)];
  return h.open ? &h : nullptr;
}

bool FileIdentity(const std::string& host_path, uint64_t* device, uint64_t* inode);

int OpenFile(const std::string& host_path, OsOpen how, OsFileId* id, int* error) {
  std::string path = Canonical(host_path);
  bool folder = IsFolder(path);
  if (!folder && !IsFile(path)) {
    bool parent_ok = IsFolder(Parent(path));
    if (how != OsOpen::kCreate || !parent_ok) {
      *error = parent_ok ? kDosFileNotFound : kDosPathNotFound;
      return -1;
    }
  }
  if (folder && how != OsOpen::kRead) {
    *error = kDosAccessDenied;
    return -1;
  }
  for (std::size_t i = 0; i < kHandles; ++i) {
    MemoryHandle& h = g_memory.handles[i];
    if (h.open) continue;
    h = MemoryHandle{true, folder, how != OsOpen::kRead, path, 0};
    // Creating makes a missing file; an existing one keeps its bytes until
    // it is emptied (EmptyFile), as on the host.
    if (how == OsOpen::kCreate && !IsFile(path)) {
      g_memory.identity[path] = g_memory.next_identity++;
      g_memory.files[path];
    }
    if (how != OsOpen::kRead && id != nullptr) FileIdentity(path, &id->device, &id->inode);
    return kFirstHandle + static_cast<int>(i);
  }
  *error = kDosTooManyOpenFiles;
  return -1;
}

bool IsDirectoryHandle(int handle) {
  MemoryHandle* h = Handle(handle);
  return h != nullptr && h->directory;
}

long Read(int handle, char* into, std::size_t capacity, int* error) {
  MemoryHandle* h = Handle(handle);
  if (h == nullptr || h->writing || h->directory) {
    *error = h == nullptr || h->writing ? kDosFileNotOpen : kDosAccessDenied;
    return -1;
  }
  const std::string& bytes = g_memory.files[h->path];
  std::size_t n = h->at < bytes.size() ? std::min(capacity, bytes.size() - h->at) : 0;
  bytes.copy(into, n, h->at);
  h->at += n;
  return static_cast<long>(n);
}

bool WriteAll(int handle, const char* bytes, std::size_t count, int* error) {
  if (handle == kConsole) {
    if (!g_memory.console_writable) *error = kDosDiskWriteError;
    if (g_memory.console_writable) g_memory.console.append(bytes, count);
    return g_memory.console_writable;
  }
  MemoryHandle* h = Handle(handle);
  if (h == nullptr || !h->writing) {
    *error = kDosFileNotOpen;
    return false;
  }
  g_memory.files[h->path].append(bytes, count);
  return true;
}

bool Close(int handle, int* error) {
  MemoryHandle* h = Handle(handle);
  if (h == nullptr) {
    *error = kDosFileNotOpen;
    return false;
  }
  h->open = false;
  return true;
}

int StandardOutput() { return kConsole; }

OsEntry Lookup(const std::string& host_path) {
  std::string path = Canonical(host_path);
  if (IsFolder(path)) return OsEntry::kDirectory;
  return IsFile(path) ? OsEntry::kFile : OsEntry::kMissing;
}

bool FileIdentity(const std::string& host_path, uint64_t* device, uint64_t* inode) {
  auto found = g_memory.identity.find(Canonical(host_path));
  if (found == g_memory.identity.end()) return false;
  *device = 1;
  *inode = found->second;
  return true;
}

std::vector<std::string> ListDirectory(const std::string& host_path) {
  std::string path = Canonical(host_path);
  std::string prefix = path.empty() ? path : path + "/";
  std::vector<std::string> names;
  auto add = [&](const std::string& entry) {
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return;
    std::string rest = entry.substr(prefix.size());
    if (rest.find('/') == std::string::npos) names.push_back(rest);
  };
  for (const auto& [name, bytes] : g_memory.files) add(name);
  for (const std::string& name : g_memory.folders) add(name);
  return names;
}

void LocalDate(uint16_t* year, uint16_t* month, uint16_t* day) {
  *year = g_memory.year;
  *month = g_memory.month;
  *day = g_memory.day;
}

// Time stands still in memory: the console is pushed only where the program
// pushes it, so that every run makes the same calls.
int64_t Milliseconds() { return 0; }

bool HeapGrant(std::size_t /*bytes*/) { return true; }

uint16_t ErrorOfOpen(int error, bool for_writing) {
  if (error > 0 && error <= 0xFFFF) return static_cast<uint16_t>(error);
  return for_writing ? kDosDiskWriteError : kDosDiskReadError;
}
uint16_t ErrorOfRead(int error) { return ErrorOfOpen(error, false); }
uint16_t ErrorOfWrite(int error) { return ErrorOfOpen(error, true); }

bool EmptyFile(int handle, int* error) {
  MemoryHandle* h = Handle(handle);
  if (h == nullptr || !h->writing) {
    *error = kDosFileNotOpen;
    return false;
  }
  g_memory.files[h->path].clear();
  return true;
}

bool HandleIdentity(int handle, uint64_t* device, uint64_t* inode) {
  MemoryHandle* h = Handle(handle);
  return h != nullptr && FileIdentity(h->path, device, inode);
}

// Memory is always "on the device".
bool Sync(int handle, int* error) {
  if (Handle(handle) != nullptr) return true;
  *error = kDosFileNotOpen;
  return false;
}

bool NameTaken(const std::string& host_path) { return Lookup(host_path) != OsEntry::kMissing; }

// One run at a time is all there is in memory: the lock is a handle of its
// own, past the files' handles, that is always granted.
constexpr int kFolderLock = kFirstHandle + static_cast<int>(kHandles);
int LockFolder(const std::string& /*host_dir*/, int* /*error*/) { return kFolderLock; }
bool SyncFolder(int /*lock*/, int* /*error*/) { return true; }
void UnlockFolder(int /*lock*/) {}

// Files in memory are read, never mapped.
const char* MapForReading(int /*handle*/, uint64_t /*offset*/, std::size_t /*size*/) { return nullptr; }
void Unmap(const char* /*map*/, std::size_t /*size*/) {}
bool RegularFileSize(int /*handle*/, uint64_t* /*size*/) { return false; }

bool Seek(int handle, uint64_t offset, int* error) {
  MemoryHandle* h = Handle(handle);
  if (h == nullptr) {
    *error = kDosFileNotOpen;
    return false;
  }
  h->at = static_cast<std::size_t>(offset);
  return true;
}

constexpr OsBackend kMemory = {
    OpenFile,    IsDirectoryHandle, Read,          WriteAll,  Close,          StandardOutput,
    Lookup,      FileIdentity,      ListDirectory, LocalDate, Milliseconds,   HeapGrant,
    ErrorOfOpen, ErrorOfRead,       ErrorOfWrite,  EmptyFile, HandleIdentity, Sync,
    NameTaken,   LockFolder,        SyncFolder,    UnlockFolder, MapForReading, Unmap,
    RegularFileSize, Seek,
};

}  // namespace

const OsBackend& MemoryBackend() { return kMemory; }

void MemoryReset() { g_memory = MemoryFolderState{}; }

void MemorySetDate(uint16_t year, uint16_t month, uint16_t day) {
  g_memory.year = year;
  g_memory.month = month;
  g_memory.day = day;
}

void MemoryMakeFolder(std::string_view path) {
  std::string canonical = Canonical(path);
  while (!canonical.empty()) {
    g_memory.folders.insert(canonical);
    canonical = Parent(canonical);
  }
}

void MemoryPutFile(std::string_view path, std::string_view bytes) {
  std::string canonical = Canonical(path);
  MemoryMakeFolder(Parent(canonical));
  if (!IsFile(canonical)) g_memory.identity[canonical] = g_memory.next_identity++;
  g_memory.files[canonical] = std::string(bytes);
}

void MemoryRemove(std::string_view path) {
  std::string canonical = Canonical(path);
  g_memory.files.erase(canonical);
  g_memory.identity.erase(canonical);
  g_memory.folders.erase(canonical);
}

const std::map<std::string, std::string>& MemoryFiles() { return g_memory.files; }

bool MemoryFile(std::string_view path, std::string* bytes) {
  auto found = g_memory.files.find(Canonical(path));
  if (found == g_memory.files.end()) return false;
  *bytes = found->second;
  return true;
}

const std::string& MemoryConsole() { return g_memory.console; }

void MemoryClearConsole() { g_memory.console.clear(); }

void MemoryConsoleWritable(bool writable) { g_memory.console_writable = writable; }

}  // namespace vornex
