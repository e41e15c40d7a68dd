// Implementation details: the calls of the seam on the folder in memory
// (memory_folder.h); handles are indexes into a table, from 5 up (0 to 4 are
// DOS's standard handles); the console is handle 1.
#include "platform/memory_os.h"

#include <vector>

#include "platform/fatal.h"
#include "platform/memory_folder.h"

namespace vornex {

using namespace memory;  // NOLINT: the folder in memory is this file's matter

namespace {

MemoryHandle* Handle(int handle) {
  if (handle < kFirstHandle || handle >= kFirstHandle + static_cast<int>(kHandles)) return nullptr;
  MemoryHandle& h = State().handles[static_cast<std::size_t>(handle - kFirstHandle)];
  return h.open ? &h : nullptr;
}

int NewHandle(const std::string& path, bool directory, bool writing, int* error) {
  for (std::size_t i = 0; i < kHandles; ++i) {
    MemoryHandle& h = State().handles[i];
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
  const std::string& bytes = State().files[h->path];
  std::size_t n = h->at < bytes.size() ? std::min(capacity, bytes.size() - h->at) : 0;
  bytes.copy(into, n, h->at);
  h->at += n;
  return static_cast<long>(n);
}

bool WriteAll(int handle, const char* bytes, std::size_t count, int* error) {
  if (handle == kConsole) {
    if (!State().console_writable) *error = kDosDiskWriteError;
    if (State().console_writable) State().console.append(bytes, count);
    return State().console_writable;
  }
  MemoryHandle* h = Handle(handle);
  if (h == nullptr || !h->writing) {
    *error = kDosFileNotOpen;
    return false;
  }
  // A file renamed while open is written under its new name, as on the host.
  State().files[h->path].append(bytes, count);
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

// Files in memory are read in turn only.
int64_t PlainSize(int /*handle*/) { return -1; }
long ReadAt(int /*handle*/, char* /*into*/, std::size_t /*capacity*/, uint64_t /*offset*/, int* error) {
  *error = kDosAccessDenied;
  return -1;
}

bool HandleIdentity(int handle, OsFileId* id) {
  MemoryHandle* h = Handle(handle);
  return h != nullptr && FileIdentity(h->path, id);
}

int OpenFolder(const std::string& host_dir, int* error) {
  std::string path = Canonical(host_dir);
  // An existing file at the path, or a missing parent, counts as a path not found; when only the
  // last name is missing, it is a file not found.
  if (!IsFolder(path)) {
    *error = IsFile(path) || !IsFolder(Parent(path)) ? kDosPathNotFound : kDosFileNotFound;
    return -1;
  }
  return NewHandle(path, true, false, error);
}

OsLock LockFolder(int /*folder*/, int* error) {
  if (State().lock == OsLock::kFailed) *error = kDosDiskReadError;
  return State().lock;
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
    auto mode = State().permissions.find(path);
    look->permissions = mode == State().permissions.end() ? 0644 : mode->second;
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
    std::string digits = std::to_string(State().next_identity);
    *name = ".vornex-" + std::string(16 - digits.size(), '0') + digits;
    fresh = Canonical(path + "/" + *name);
    if (!IsFile(fresh) && !IsFolder(fresh) && !IsLink(fresh) && !IsFifo(fresh)) break;
    ++State().next_identity;
  }
  int handle = NewHandle(fresh, false, true, error);
  if (handle < 0) return -1;
  State().identity[fresh] = State().next_identity++;
  State().files[fresh];
  State().permissions[fresh] = 0600;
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
  State().permissions[h->path] = permissions == kOsNewFilePermissions ? 0644 : (permissions & 0777);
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
  State().files[new_path] = std::move(State().files[old_path]);
  State().identity[new_path] = State().identity[old_path];
  State().permissions[new_path] = State().permissions.count(old_path) ? State().permissions[old_path] : 0644;
  State().files.erase(old_path);
  State().identity.erase(old_path);
  State().permissions.erase(old_path);
  // The name is taken from whatever stood there, never followed.
  State().links.erase(new_path);
  State().fifos.erase(new_path);
  for (MemoryHandle& h : State().handles) {
    if (h.open && h.path == old_path) h.path = new_path;
  }
  return true;
}

bool RemoveAt(int folder, const char* name) {
  std::string path;
  int error = 0;
  if (!InFolder(folder, name, &path, &error) || !IsFile(path)) return false;
  State().files.erase(path);
  State().identity.erase(path);
  State().permissions.erase(path);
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
  for (const auto& [name, bytes] : State().files) add(name);
  for (const std::string& name : State().folders) add(name);
  for (const auto& [name, target] : State().links) add(name);
  for (const std::string& name : State().fifos) add(name);
  return names;
}

void LocalDate(uint16_t* year, uint16_t* month, uint16_t* day) {
  *year = State().year;
  *month = State().month;
  *day = State().day;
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
  b.files.plain_size = PlainSize;
  b.files.read_at = ReadAt;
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

}  // namespace vornex
