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
  std::map<std::string, uint32_t> permissions;  // of a file that has been given some
  std::set<std::string> folders;
  std::map<std::string, std::string> links;  // a symbolic link's path: what it points to, from its folder
  std::set<std::string> fifos;
  uint64_t next_identity = 1;
  std::vector<MemoryHandle> handles = std::vector<MemoryHandle>(kHandles);
  std::string console;
  bool console_writable = true;
  uint16_t year = 2000, month = 1, day = 1;
  OsLock lock = OsLock::kHeld;  // what every locking of a folder gets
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
bool IsLink(const std::string& canonical) { return g_memory.links.count(canonical) != 0; }
bool IsFifo(const std::string& canonical) { return g_memory.fifos.count(canonical) != 0; }

// What a link points to, links followed (a few deep), as a canonical path.
std::string Followed(std::string path) {
  for (int depth = 0; depth < 8 && IsLink(path); ++depth) {
    path = Canonical(Parent(path) + "/" + g_memory.links.at(path));
  }
  return path;
}

// The names a file has: those of its identity.
uint32_t NamesOf(const std::string& canonical) {
  auto found = g_memory.identity.find(canonical);
  if (found == g_memory.identity.end()) return 0;
  uint32_t names = 0;
  for (const auto& [path, id] : g_memory.identity) names += id == found->second && IsFile(path) ? 1u : 0u;
  return names;
}

MemoryHandle* Handle(int handle) {
  if (handle < kFirstHandle || handle >= kFirstHandle + static_cast<int>(kHandles)) return nullptr;
  MemoryHandle& h = g_memory.handles[static_cast<std::size_t>(handle - kFirstHandle)];
  return h.open ? &h : nullptr;
}

bool FileIdentity(const std::string& host_path, OsFileId* id) {
  auto found = g_memory.identity.find(Canonical(host_path));
  if (found == g_memory.identity.end()) return false;
  *id = OsFileId{1, found->second};
  return true;
}

int NewHandle(const std::string& path, bool directory, bool writing, int* error) {
  for (std::size_t i = 0; i < kHandles; ++i) {
    MemoryHandle& h = g_memory.handles[i];
    if (h.open) continue;
    h = MemoryHandle{true, directory, writing, path, 0};
    return kFirstHandle + static_cast<int>(i);
  }
  *error = kDosTooManyOpenFiles;
  return -1;
}

// A file for reading, by its path or by its name in a folder.
int OpenForReading(const std::string& path, int* error) {
  // A FIFO without a writer reads as empty at once.
  if (IsFifo(path)) return NewHandle(path, false, false, error);
  bool folder = IsFolder(path);
  if (!folder && !IsFile(path)) {
    *error = IsFolder(Parent(path)) ? kDosFileNotFound : kDosPathNotFound;
    return -1;
  }
  return NewHandle(path, folder, false, error);
}

// The path of a name in the folder that a handle holds.
bool InFolder(int folder, const std::string& name, std::string* path, int* error) {
  MemoryHandle* h = Handle(folder);
  if (h == nullptr || !h->directory) {
    *error = kDosFileNotOpen;
    return false;
  }
  *path = Canonical(h->path + "/" + name);
  return true;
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
  // A file renamed while open is written under its new name, as on the host.
  g_memory.files[h->path].append(bytes, count);
  return true;
}

// Memory is always "on the device".
bool Sync(int handle, int* error) {
  if (Handle(handle) != nullptr) return true;
  *error = kDosFileNotOpen;
  return false;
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

// Files in memory are all of one moment: a set of them goes in order of names.
bool HandleModified(int handle, int64_t* nanoseconds) {
  *nanoseconds = 0;
  return Handle(handle) != nullptr;
}

bool HandleIdentity(int handle, OsFileId* id) {
  MemoryHandle* h = Handle(handle);
  return h != nullptr && FileIdentity(h->path, id);
}

int OpenFolder(const std::string& host_dir, int* error) {
  std::string path = Canonical(host_dir);
  if (!IsFolder(path)) {
    *error = IsFile(path) || !IsFolder(Parent(path)) ? kDosPathNotFound : kDosFileNotFound;
    return -1;
  }
  return NewHandle(path, true, false, error);
}

OsLock LockFolder(int /*folder*/, int* error) {
  if (g_memory.lock == OsLock::kFailed) *error = kDosDiskReadError;
  return g_memory.lock;
}

std::vector<std::string> ListDirectory(const std::string& host_path);

std::vector<std::string> ListFolder(int folder) {
  MemoryHandle* h = Handle(folder);
  return h == nullptr ? std::vector<std::string>() : ListDirectory(h->path);
}

bool LookAt(int folder, const std::string& name, OsLook* look, int* error) {
  std::string path;
  if (!InFolder(folder, name, &path, error)) return false;
  *look = OsLook{};
  if (IsLink(path)) {
    look->kind = OsKind::kLink;
  } else if (IsFifo(path)) {
    look->kind = OsKind::kOther;
  } else if (IsFolder(path)) {
    look->kind = OsKind::kDirectory;
  } else if (IsFile(path)) {
    look->kind = OsKind::kFile;
    look->links = NamesOf(path);
    auto mode = g_memory.permissions.find(path);
    look->permissions = mode == g_memory.permissions.end() ? 0644 : mode->second;
    FileIdentity(path, &look->id);
  }
  return true;
}

bool IdentityAt(int folder, const std::string& name, OsFileId* id) {
  std::string path;
  int error = 0;
  return InFolder(folder, name, &path, &error) && FileIdentity(Followed(path), id);
}

// A fresh file always has a name here, new in the folder: the next number
// that no file has.
int CreateFresh(int folder, const std::string& /*for_name*/, std::string* name, int* error) {
  std::string path;
  if (!InFolder(folder, "", &path, error)) return -1;
  std::string fresh;
  for (;;) {
    std::string digits = std::to_string(g_memory.next_identity);
    *name = ".vornex-" + std::string(16 - digits.size(), '0') + digits;
    fresh = Canonical(path + "/" + *name);
    if (!IsFile(fresh) && !IsFolder(fresh) && !IsLink(fresh) && !IsFifo(fresh)) break;
    ++g_memory.next_identity;
  }
  int handle = NewHandle(fresh, false, true, error);
  if (handle < 0) return -1;
  g_memory.identity[fresh] = g_memory.next_identity++;
  g_memory.files[fresh];
  g_memory.permissions[fresh] = 0600;
  return handle;
}

bool NameFresh(int /*folder*/, int /*handle*/, std::string* /*name*/, int* error) {
  *error = kDosAccessDenied;  // every fresh file here has its name already
  return false;
}

bool KeepFresh(int handle, uint32_t permissions, int* error) {
  MemoryHandle* h = Handle(handle);
  if (h == nullptr) {
    *error = kDosFileNotOpen;
    return false;
  }
  g_memory.permissions[h->path] = permissions == kOsNewFilePermissions ? 0644 : (permissions & 0777);
  return true;
}

int OpenAt(int folder, const std::string& name, bool follow_link, int* error) {
  std::string path;
  if (!InFolder(folder, name, &path, error)) return -1;
  if (IsLink(path) && !follow_link) {
    *error = kDosAccessDenied;
    return -1;
  }
  return OpenForReading(Followed(path), error);
}

bool RenameAt(int folder, const std::string& from, const std::string& to, int* error) {
  std::string old_path, new_path;
  if (!InFolder(folder, from, &old_path, error) || !InFolder(folder, to, &new_path, error)) return false;
  if (!IsFile(old_path) || IsFolder(new_path)) {
    *error = IsFile(old_path) ? kDosAccessDenied : kDosFileNotFound;
    return false;
  }
  g_memory.files[new_path] = std::move(g_memory.files[old_path]);
  g_memory.identity[new_path] = g_memory.identity[old_path];
  g_memory.permissions[new_path] =
      g_memory.permissions.count(old_path) ? g_memory.permissions[old_path] : 0644;
  g_memory.files.erase(old_path);
  g_memory.identity.erase(old_path);
  g_memory.permissions.erase(old_path);
  // The name is taken from whatever stood there, never followed.
  g_memory.links.erase(new_path);
  g_memory.fifos.erase(new_path);
  for (MemoryHandle& h : g_memory.handles) {
    if (h.open && h.path == old_path) h.path = new_path;
  }
  return true;
}

bool RemoveAt(int folder, const char* name) {
  std::string path;
  int error = 0;
  if (!InFolder(folder, name, &path, &error) || !IsFile(path)) return false;
  g_memory.files.erase(path);
  g_memory.identity.erase(path);
  g_memory.permissions.erase(path);
  return true;
}

int StandardOutput() { return kConsole; }
// Nothing stands behind standard input here: it reads as the end at once.
int StandardInput() { return -1; }

OsEntry Lookup(const std::string& host_path) {
  std::string path = Followed(Canonical(host_path));
  if (IsFolder(path)) return OsEntry::kDirectory;
  return IsFile(path) ? OsEntry::kFile : OsEntry::kMissing;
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
  for (const auto& [name, target] : g_memory.links) add(name);
  for (const std::string& name : g_memory.fifos) add(name);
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
std::string Describe(int error) { return "DOS error " + std::to_string(error); }
uint16_t ErrorOfWrite(int error) { return ErrorOfOpen(error, true); }

OsBackend MakeMemory() {
  OsBackend b;
  b.files.is_directory_handle = IsDirectoryHandle;
  b.files.read = Read;
  b.files.write_all = WriteAll;
  b.files.sync = Sync;
  b.files.close = Close;
  b.files.handle_identity = HandleIdentity;
  b.files.handle_modified = HandleModified;
  b.folders.open_folder = OpenFolder;
  b.folders.lock_folder = LockFolder;
  b.folders.list_folder = ListFolder;
  b.folders.look_at = LookAt;
  b.folders.identity_at = IdentityAt;
  b.folders.create_fresh = CreateFresh;
  b.folders.name_fresh = NameFresh;
  b.folders.keep_fresh = KeepFresh;
  b.folders.open_at = OpenAt;
  b.folders.rename_at = RenameAt;
  b.folders.remove_at = RemoveAt;
  b.names.lookup = Lookup;
  b.names.list_directory = ListDirectory;
  b.console.standard_output = StandardOutput;
  b.console.standard_input = StandardInput;
  b.clock.local_date = LocalDate;
  b.clock.milliseconds = Milliseconds;
  b.heap.heap_grant = HeapGrant;
  b.errors.dos_error_of_open = ErrorOfOpen;
  b.errors.dos_error_of_read = ErrorOfRead;
  b.errors.dos_error_of_write = ErrorOfWrite;
  b.errors.describe = Describe;
  return b;
}
const OsBackend kMemory = MakeMemory();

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
  g_memory.permissions.erase(canonical);
}

void MemoryRemove(std::string_view path) {
  std::string canonical = Canonical(path);
  g_memory.files.erase(canonical);
  g_memory.identity.erase(canonical);
  g_memory.permissions.erase(canonical);
  g_memory.folders.erase(canonical);
}

void MemoryPutLink(std::string_view path, std::string_view target) {
  std::string canonical = Canonical(path);
  MemoryMakeFolder(Parent(canonical));
  g_memory.links[canonical] = std::string(target);
}

void MemoryPutFifo(std::string_view path) {
  std::string canonical = Canonical(path);
  MemoryMakeFolder(Parent(canonical));
  g_memory.fifos.insert(canonical);
}

void MemoryPutHardLink(std::string_view path, std::string_view existing) {
  std::string canonical = Canonical(path), other = Canonical(existing);
  MemoryMakeFolder(Parent(canonical));
  g_memory.files[canonical] = g_memory.files[other];
  g_memory.identity[canonical] = g_memory.identity[other];
}

bool MemoryIsLink(std::string_view path) { return IsLink(Canonical(path)); }
bool MemoryIsFifo(std::string_view path) { return IsFifo(Canonical(path)); }

const std::map<std::string, std::string>& MemoryFiles() { return g_memory.files; }

uint32_t MemoryPermissions(std::string_view path) {
  auto found = g_memory.permissions.find(Canonical(path));
  return found == g_memory.permissions.end() ? 0644 : found->second;
}

void MemorySetPermissions(std::string_view path, uint32_t permissions) {
  g_memory.permissions[Canonical(path)] = permissions;
}

bool MemoryFile(std::string_view path, std::string* bytes) {
  auto found = g_memory.files.find(Canonical(path));
  if (found == g_memory.files.end()) return false;
  *bytes = found->second;
  return true;
}

const std::string& MemoryConsole() { return g_memory.console; }

void MemoryClearConsole() { g_memory.console.clear(); }

void MemoryConsoleWritable(bool writable) { g_memory.console_writable = writable; }

void MemoryLockOutcome(OsLock outcome) { g_memory.lock = outcome; }

}  // namespace vornex
