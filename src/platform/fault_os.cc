/*
 * Lays a table of wrappers over another backend, so that a test can make the nth call of one
 * operation fail, or run a hook just before it, and then read back a trace of the calls. A counted
 * wrapper asks Fails first: on true it returns its failure value, otherwise it passes the call to
 * the backend below. The error functions in the same table turn an injected code back into its DOS
 * number. All of this shares one global state without a lock, and FaultBackend must fill it before
 * a wrapper runs, since they reach the backend through its pointer.
 */
#include "platform/fault_os.h"

#include <array>

// Implementation details: an injected failure reports the DOS number as a
// negative error code, which no host uses, so that the error mapping can tell
// it from the backend's own codes and give the number back unchanged.

namespace vornex {

namespace {

struct FaultState {
  const OsBackend* below = nullptr;
  OsBackend table;  // the backend below with the calls of this one
  OsFault fault;
  // Calls so far, indexed by the operation's enum value, so kOsOperations must be larger than the
  // highest of these.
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
  // Counting starts at 1 and includes calls that fail. With {kWrite, 3, 101} two writes pass, and
  // the third reports -101, which ErrorOfWrite turns into 101.
  uint32_t nth = ++g_fault.counts[static_cast<std::size_t>(operation)];
  const OsFault& f = g_fault.fault;
  const bool here = f.nth != 0 && f.operation == operation && f.nth == nth;
  // The hook runs before the backend sees the call, so the call meets whatever the hook changed.
  // With an error of 0 the hook is the whole fault, and the call then goes on to the backend.
  if (here && f.before != nullptr) f.before();
  // The second fault keeps its own operation and number and does not wait for the first; it
  // reports the first one's error and runs no hook.
  const bool also = f.also_nth != 0 && f.also == operation && f.also_nth == nth;
  const bool fails = (here && f.error != 0) || also;
  // Recorded before the backend is called, with the bytes copied, so a write that is made to fail
  // still shows what it would have written.
  g_fault.trace.push_back(
      OsCall{operation, path, bytes == nullptr ? std::string() : std::string(bytes, count), fails, fails});
  if (fails) {
    g_fault.injected = true;
    if (error != nullptr) *error = -static_cast<int>(g_fault.fault.error);
  }
  return fails;
}

// Marks the newest trace entry, so a wrapper must call it before another counted call adds one. It
// leaves the injected mark alone: the failure is the backend's own.
void MarkFailed() { g_fault.trace.back().failed = true; }

void NoteHandle(int handle, const std::string& path) {
  // A failed opening's negative handle is skipped, so callers need not check first. A handle of 64
  // or more is not kept either, and PathOf then gives an empty path.
  if (handle >= 0 && static_cast<std::size_t>(handle) < g_fault.handle_paths.size())
    g_fault.handle_paths[static_cast<std::size_t>(handle)] = path;
}

int OpenFolder(const std::string& host_dir, int* error) {
  int handle = g_fault.below->folders.open_folder(host_dir, error);
  NoteHandle(handle, host_dir);
  return handle;
}

long Read(int handle, char* into, std::size_t capacity, int* error) {
  if (Fails(OsOperation::kRead, PathOf(handle), nullptr, 0, error)) return -1;
  long got = g_fault.below->files.read(handle, into, capacity, error);
  if (got < 0) MarkFailed();
  return got;
}

bool WriteAll(int handle, const char* bytes, std::size_t count, int* error) {
  // Console writes have a count of their own, so the nth kWrite does not shift with the console's
  // flushes. Other handles, standard error included, count as kWrite.
  bool console = handle == g_fault.below->console.standard_output();
  OsOperation operation = console ? OsOperation::kConsoleWrite : OsOperation::kWrite;
  if (Fails(operation, console ? std::string() : PathOf(handle), bytes, count, error)) return false;
  bool ok = g_fault.below->files.write_all(handle, bytes, count, error);
  if (!ok) MarkFailed();
  return ok;
}

bool Sync(int handle, int* error) {
  if (Fails(OsOperation::kSync, PathOf(handle), nullptr, 0, error)) return false;
  bool ok = g_fault.below->files.sync(handle, error);
  if (!ok) MarkFailed();
  return ok;
}

bool Close(int handle, int* error) {
  if (Fails(OsOperation::kClose, PathOf(handle), nullptr, 0, error)) {
    int ignored = 0;
    // Without this the backend would keep the handle open after an injected failure. Its own error
    // is dropped, because the caller must see the injected one.
    g_fault.below->files.close(handle, &ignored);  // the handle is gone all the same
    return false;
  }
  bool ok = g_fault.below->files.close(handle, error);
  if (!ok) MarkFailed();
  return ok;
}

// Files are read in turn here, so that every read can be made to fail.
int64_t PlainSize(int /*handle*/) { return -1; }

bool HandleIdentity(int handle, OsFileId* id) {
  // Shares the kIdentity count with IdentityAt, so the nth identity may be asked by handle or by
  // name.
  if (Fails(OsOperation::kIdentity, PathOf(handle), nullptr, 0, nullptr)) return false;
  return g_fault.below->files.handle_identity(handle, id);
}

bool IdentityAt(int folder, const std::string& name, OsFileId* id) {
  if (Fails(OsOperation::kIdentity, name, nullptr, 0, nullptr)) return false;
  return g_fault.below->folders.identity_at(folder, name, id);
}

bool LookAt(int folder, const std::string& name, OsLook* look, int* error) {
  if (Fails(OsOperation::kLook, name, nullptr, 0, error)) return false;
  bool ok = g_fault.below->folders.look_at(folder, name, look, error);
  if (!ok) MarkFailed();
  return ok;
}

int CreateFresh(int folder, const std::string& for_name, std::string* name, int* error) {
  if (Fails(OsOperation::kCreate, for_name, nullptr, 0, error)) return -1;
  int handle = g_fault.below->folders.create_fresh(folder, for_name, name, error);
  if (handle < 0) MarkFailed();
  // The entry's path is the output's name and its bytes are the fresh name the backend chose. The
  // handle is noted under the output's name too, so later writes are traced by it.
  if (handle >= 0) g_fault.trace.back().bytes = *name;
  NoteHandle(handle, for_name);
  return handle;
}

bool KeepFresh(int handle, uint32_t permissions, int* error) {
  if (Fails(OsOperation::kKeep, PathOf(handle), nullptr, 0, error)) return false;
  bool ok = g_fault.below->folders.keep_fresh(handle, permissions, error);
  if (!ok) MarkFailed();
  return ok;
}

int OpenAt(int folder, const std::string& name, bool follow_link, int* error) {
  if (Fails(OsOperation::kOpen, name, nullptr, 0, error)) return -1;
  int handle = g_fault.below->folders.open_at(folder, name, follow_link, error);
  if (handle < 0) MarkFailed();
  NoteHandle(handle, name);
  return handle;
}

bool RenameAt(int folder, const std::string& from, const std::string& to, int* error) {
  // The trace holds the old name as the path and the new name as the bytes.
  if (Fails(OsOperation::kRename, from, to.data(), to.size(), error)) return false;
  bool ok = g_fault.below->folders.rename_at(folder, from, to, error);
  if (!ok) MarkFailed();
  return ok;
}

bool RemoveAt(int folder, const char* name) {
  if (Fails(OsOperation::kRemove, name, nullptr, 0, nullptr)) return false;
  return g_fault.below->folders.remove_at(folder, name);
}

bool HeapGrant(std::size_t bytes) {
  if (Fails(OsOperation::kAllocate, std::string(), nullptr, 0, nullptr)) return false;
  return g_fault.below->heap.heap_grant(bytes);
}

uint16_t ErrorOfOpen(int error, bool for_writing) {
  // Only a backend's own code depends on for_writing; an injected -5 gives 5 either way.
  return error < 0 ? static_cast<uint16_t>(-error)
                   : g_fault.below->errors.dos_error_of_open(error, for_writing);
}
uint16_t ErrorOfRead(int error) {
  return error < 0 ? static_cast<uint16_t>(-error) : g_fault.below->errors.dos_error_of_read(error);
}
std::string Describe(int error) {
  return error < 0 ? "DOS error " + std::to_string(-error) : g_fault.below->errors.describe(error);
}
uint16_t ErrorOfWrite(int error) {
  return error < 0 ? static_cast<uint16_t>(-error) : g_fault.below->errors.dos_error_of_write(error);
}

// Over a copy of the backend below: the calls that can fail, and the
// folder's opening, which the trace names its syncs by. The rest (the
// folder's lock, the names, the console's
// handle, the clock) only follow what has been done and go straight through.
OsBackend Over(const OsBackend& below) {
  OsBackend b = below;
  b.files.read = Read;
  b.files.write_all = WriteAll;
  b.files.sync = Sync;
  b.files.close = Close;
  b.files.handle_identity = HandleIdentity;
  b.files.plain_size = PlainSize;
  b.folders.identity_at = IdentityAt;
  b.folders.open_folder = OpenFolder;
  b.folders.look_at = LookAt;
  b.folders.create_fresh = CreateFresh;
  b.folders.keep_fresh = KeepFresh;
  b.folders.open_at = OpenAt;
  b.folders.rename_at = RenameAt;
  b.folders.remove_at = RemoveAt;
  b.heap.heap_grant = HeapGrant;
  b.errors.dos_error_of_open = ErrorOfOpen;
  b.errors.dos_error_of_read = ErrorOfRead;
  b.errors.dos_error_of_write = ErrorOfWrite;
  b.errors.describe = Describe;
  return b;
}

}  // namespace

const OsBackend& FaultBackend(const OsBackend& below, const OsFault& fault) {
  // Only the address is kept, so the backend below must outlive the use of the table.
  g_fault.below = &below;
  g_fault.fault = fault;
  g_fault.counts.fill(0);
  g_fault.injected = false;
  g_fault.trace.clear();
  // Handle numbers come round again in the next run, and an old path would name the wrong file in
  // its trace.
  for (std::string& path : g_fault.handle_paths) path.clear();
  g_fault.table = Over(below);
  // The same table is returned every time, so a new call also changes what an earlier reference
  // sees and empties the trace.
  return g_fault.table;
}

const std::vector<OsCall>& FaultTrace() { return g_fault.trace; }
uint32_t FaultCount(OsOperation operation) { return g_fault.counts[static_cast<std::size_t>(operation)]; }
// Stays false when the run ends before the nth call, and also when the fault only ran its hook.
bool FaultInjected() { return g_fault.injected; }

}  // namespace vornex
