#include "platform/fault_os.h"

#include <array>

// Implementation details: an injected failure reports the DOS number as a
// negative error code, which no host uses, so that the error mapping can tell
// it from the backend's own codes and give the number back unchanged.

namespace vornex {

namespace {

struct FaultState {
  const OsBackend* below = nullptr;
  OsFault fault;
  std::array<uint32_t, kOsOperations> counts{};
  bool injected = false;
  std::vector<OsCall> trace;
  std::array<std::string, 64> handle_paths;  // by handle, for the trace
};
FaultState g_fault;

const std::string& PathOf(int handle) {
  static const std::string kNone;
  if (handle < 0 || static_cast<std::size_t>(handle) >= g_fault.handle_paths.size()) return kNone;
  return g_fault.handle_paths[static_cast<std::size_t>(handle)];
}

// Counts the operation; true when it is the one that must fail.
bool Fails(OsOperation operation, const std::string& path, const char* bytes, std::size_t count, int* error) {
  uint32_t nth = ++g_fault.counts[static_cast<std::size_t>(operation)];
  bool fails = g_fault.fault.nth != 0 && g_fault.fault.operation == operation && g_fault.fault.nth == nth;
  g_fault.trace.push_back(
      OsCall{operation, path, bytes == nullptr ? std::string() : std::string(bytes, count), fails, fails});
  if (fails) {
    g_fault.injected = true;
    if (error != nullptr) *error = -static_cast<int>(g_fault.fault.error);
  }
  return fails;
}

void MarkFailed() { g_fault.trace.back().failed = true; }

int OpenFile(const std::string& host_path, OsOpen how, OsFileId* id, int* error) {
  OsOperation operation = how == OsOpen::kRead     ? OsOperation::kOpen
                          : how == OsOpen::kCreate ? OsOperation::kCreate
                                                   : OsOperation::kAppend;
  if (Fails(operation, host_path, nullptr, 0, error)) return -1;
  int handle = g_fault.below->open_file(host_path, how, id, error);
  if (handle < 0) MarkFailed();
  if (handle >= 0 && static_cast<std::size_t>(handle) < g_fault.handle_paths.size())
    g_fault.handle_paths[static_cast<std::size_t>(handle)] = host_path;
  return handle;
}

bool IsDirectoryHandle(int handle) { return g_fault.below->is_directory_handle(handle); }

long Read(int handle, char* into, std::size_t capacity, int* error) {
  if (Fails(OsOperation::kRead, PathOf(handle), nullptr, 0, error)) return -1;
  long got = g_fault.below->read(handle, into, capacity, error);
  if (got < 0) MarkFailed();
  return got;
}

bool WriteAll(int handle, const char* bytes, std::size_t count, int* error) {
  bool console = handle == g_fault.below->standard_output();
  OsOperation operation = console ? OsOperation::kConsoleWrite : OsOperation::kWrite;
  if (Fails(operation, console ? std::string() : PathOf(handle), bytes, count, error)) return false;
  bool ok = g_fault.below->write_all(handle, bytes, count, error);
  if (!ok) MarkFailed();
  return ok;
}

bool Close(int handle, int* error) {
  if (Fails(OsOperation::kClose, PathOf(handle), nullptr, 0, error)) {
    int ignored = 0;
    g_fault.below->close(handle, &ignored);  // the handle is gone all the same
    return false;
  }
  bool ok = g_fault.below->close(handle, error);
  if (!ok) MarkFailed();
  return ok;
}

int StandardOutput() { return g_fault.below->standard_output(); }
OsEntry Lookup(const std::string& host_path) { return g_fault.below->lookup(host_path); }
bool FileIdentity(const std::string& host_path, uint64_t* device, uint64_t* inode) {
  return g_fault.below->file_identity(host_path, device, inode);
}
std::vector<std::string> ListDirectory(const std::string& host_path) {
  return g_fault.below->list_directory(host_path);
}
void LocalDate(uint16_t* year, uint16_t* month, uint16_t* day) {
  g_fault.below->local_date(year, month, day);
}

int64_t Milliseconds() { return g_fault.below->milliseconds(); }

bool HeapGrant(std::size_t bytes) {
  if (Fails(OsOperation::kAllocate, std::string(), nullptr, 0, nullptr)) return false;
  return g_fault.below->heap_grant(bytes);
}

uint16_t ErrorOfOpen(int error, bool for_writing) {
  return error < 0 ? static_cast<uint16_t>(-error) : g_fault.below->dos_error_of_open(error, for_writing);
}
uint16_t ErrorOfRead(int error) {
  return error < 0 ? static_cast<uint16_t>(-error) : g_fault.below->dos_error_of_read(error);
}
uint16_t ErrorOfWrite(int error) {
  return error < 0 ? static_cast<uint16_t>(-error) : g_fault.below->dos_error_of_write(error);
}

// Emptying a file just created, the identity of a handle, the syncs and the
// folder's lock go straight through: emptying belongs to the creating, and
// the rest only follows what has already been done.
bool EmptyFile(int handle, int* error) { return g_fault.below->empty_file(handle, error); }
bool HandleIdentity(int handle, uint64_t* device, uint64_t* inode) {
  return g_fault.below->handle_identity(handle, device, inode);
}
bool Sync(int handle, int* error) { return g_fault.below->sync(handle, error); }
bool NameTaken(const std::string& host_path) { return g_fault.below->name_taken(host_path); }
int LockFolder(const std::string& host_dir, int* error) { return g_fault.below->lock_folder(host_dir, error); }
bool SyncFolder(int lock, int* error) { return g_fault.below->sync_folder(lock, error); }
void UnlockFolder(int lock) { g_fault.below->unlock_folder(lock); }
const char* MapForReading(int handle, uint64_t offset, std::size_t size) {
  return g_fault.below->map_for_reading(handle, offset, size);
}
void Unmap(const char* map, std::size_t size) { g_fault.below->unmap(map, size); }
bool RegularFileSize(int handle, uint64_t* size) { return g_fault.below->regular_file_size(handle, size); }
bool Seek(int handle, uint64_t offset, int* error) { return g_fault.below->seek(handle, offset, error); }

constexpr OsBackend kFault = {
    OpenFile,    IsDirectoryHandle, Read,          WriteAll,  Close,        StandardOutput,
    Lookup,      FileIdentity,      ListDirectory, LocalDate, Milliseconds, HeapGrant,
    ErrorOfOpen, ErrorOfRead,       ErrorOfWrite,  EmptyFile, HandleIdentity, Sync,
    NameTaken,   LockFolder,        SyncFolder,    UnlockFolder, MapForReading, Unmap,
    RegularFileSize, Seek,
};

}  // namespace

const OsBackend& FaultBackend(const OsBackend& below, const OsFault& fault) {
  g_fault.below = &below;
  g_fault.fault = fault;
  g_fault.counts.fill(0);
  g_fault.injected = false;
  g_fault.trace.clear();
  for (std::string& path : g_fault.handle_paths) path.clear();
  return kFault;
}

const std::vector<OsCall>& FaultTrace() { return g_fault.trace; }
uint32_t FaultCount(OsOperation operation) { return g_fault.counts[static_cast<std::size_t>(operation)]; }
bool FaultInjected() { return g_fault.injected; }

}  // namespace vornex
