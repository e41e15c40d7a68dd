/*
 * Passes the program's operating system calls to the backend in use, through one pointer to a
 * table of functions; only memory reservation goes straight to the host. The four calls that open
 * something record the handle they return and OsClose removes it, so a new run can find and close
 * what the last one left. Choosing a backend empties that record, so old handles must be closed
 * before the switch.
 */
#include <array>

#include "platform/os.h"
#include "platform/os_host.h"

// Implementation details: the seam is a table of function pointers chosen at
// start, so that a test or a fuzz target can run the whole program on a
// folder in memory. It also keeps the handles that are open, in a fixed
// table (a run holds four at most: the log, its folder, the report and the
// debug log, and the old debug log while it is copied).

namespace vornex {

namespace {

// The host sets no limit of its own, so a refusal here can only come from another backend.
bool HostHeapGrant(std::size_t /*bytes*/) { return true; }

// Every entry must be set, since the wrappers below call through the table without checking for
// null.
OsBackend MakeHost() {
  OsBackend b;
  b.open_file = host::OsOpenFile;
  b.is_directory_handle = host::OsIsDirectoryHandle;
  b.read = host::OsRead;
  b.write_all = host::OsWriteAll;
  b.sync = host::OsSync;
  b.close = host::OsClose;
  b.handle_identity = host::OsHandleIdentity;
  b.file_identity = host::OsFileIdentity;
  b.open_folder = host::OsOpenFolder;
  b.lock_folder = host::OsLockFolder;
  b.list_folder = host::OsListFolder;
  b.look_at = host::OsLookAt;
  b.create_fresh = host::OsCreateFresh;
  b.open_at = host::OsOpenAt;
  b.set_permissions = host::OsSetPermissions;
  b.rename_at = host::OsRenameAt;
  b.remove_at = host::OsRemoveAt;
  b.lookup = host::OsLookup;
  b.list_directory = host::OsListDirectory;
  b.standard_output = host::OsStandardOutput;
  b.local_date = host::OsLocalDate;
  b.milliseconds = host::OsMilliseconds;
  b.heap_grant = HostHeapGrant;
  b.dos_error_of_open = host::DosErrorOfOpen;
  b.dos_error_of_read = host::DosErrorOfRead;
  b.dos_error_of_write = host::DosErrorOfWrite;
  return b;
}
const OsBackend kHost = MakeHost();

const OsBackend* g_backend = &kHost;

constexpr std::size_t kTracked = 32;
std::array<int, kTracked> g_open{};
std::size_t g_open_count = 0;

// Takes the result of an open as it is: a negative handle, a failure, passes through unrecorded.
int Track(int handle) {
  if (handle >= 0 && g_open_count < kTracked) g_open[g_open_count++] = handle;
  return handle;
}

// Closes the gap so that the first g_open_count places stay the live ones, in order of opening:
// with 5, 7, 9 open, giving up 7 leaves 5, 9 and a count of 2. A handle that is not there changes
// nothing.
void Untrack(int handle) {
  for (std::size_t i = 0; i < g_open_count; ++i) {
    if (g_open[i] != handle) continue;
    for (std::size_t j = i + 1; j < g_open_count; ++j) g_open[j - 1] = g_open[j];
    --g_open_count;
    return;
  }
}

}  // namespace

const OsBackend& HostBackend() { return kHost; }
const OsBackend& CurrentBackend() { return *g_backend; }
// Keeps the address and not a copy, so the backend must outlive its use. The recorded handles are
// the old backend's numbers, so they are forgotten here, not closed.
void UseBackend(const OsBackend& backend) {
  g_backend = &backend;
  g_open_count = 0;
}

// A copy, so that a caller can close each handle while going through the list, though every close
// shifts g_open.
std::vector<int> OsOpenHandles() {
  return std::vector<int>(g_open.begin(), g_open.begin() + static_cast<long>(g_open_count));
}

int OsOpenFile(const std::string& host_path, int* error) {
  return Track(g_backend->open_file(host_path, error));
}
bool OsIsDirectoryHandle(int handle) { return g_backend->is_directory_handle(handle); }
long OsRead(int handle, char* into, std::size_t capacity, int* error) {
  return g_backend->read(handle, into, capacity, error);
}
bool OsWriteAll(int handle, const char* bytes, std::size_t count, int* error) {
  return g_backend->write_all(handle, bytes, count, error);
}
bool OsSync(int handle, int* error) { return g_backend->sync(handle, error); }

// A handle is given up whether or not its close succeeds: it cannot be used again.
bool OsClose(int handle, int* error) {
  Untrack(handle);
  return g_backend->close(handle, error);
}

bool OsHandleIdentity(int handle, OsFileId* id) { return g_backend->handle_identity(handle, id); }
bool OsFileIdentity(const std::string& host_path, OsFileId* id) {
  return g_backend->file_identity(host_path, id);
}
// Recorded like a file; on the host, closing the folder also lets go of the lock taken by
// OsLockFolder.
int OsOpenFolder(const std::string& host_dir, int* error) {
  return Track(g_backend->open_folder(host_dir, error));
}
OsLock OsLockFolder(int folder, int* error) { return g_backend->lock_folder(folder, error); }
std::vector<std::string> OsListFolder(int folder) { return g_backend->list_folder(folder); }
bool OsLookAt(int folder, const std::string& name, OsLook* look, int* error) {
  return g_backend->look_at(folder, name, look, error);
}
int OsCreateFresh(int folder, const std::string& for_name, std::string* name, int* error) {
  return Track(g_backend->create_fresh(folder, for_name, name, error));
}
int OsOpenAt(int folder, const std::string& name, int* error) {
  return Track(g_backend->open_at(folder, name, error));
}
bool OsSetPermissions(int handle, uint32_t permissions, int* error) {
  return g_backend->set_permissions(handle, permissions, error);
}
bool OsRenameAt(int folder, const std::string& from, const std::string& to, int* error) {
  return g_backend->rename_at(folder, from, to, error);
}
bool OsRemoveAt(int folder, const std::string& name) { return g_backend->remove_at(folder, name); }
OsEntry OsLookup(const std::string& host_path) { return g_backend->lookup(host_path); }
std::vector<std::string> OsListDirectory(const std::string& host_path) {
  return g_backend->list_directory(host_path);
}
// Not recorded, so a new run does not close it.
int OsStandardOutput() { return g_backend->standard_output(); }
void OsLocalDate(uint16_t* year, uint16_t* month, uint16_t* day) { g_backend->local_date(year, month, day); }
int64_t OsMilliseconds() { return g_backend->milliseconds(); }
bool OsHeapGrant(std::size_t bytes) { return g_backend->heap_grant(bytes); }
void* OsReserveMemory(std::size_t bytes) { return host::OsReserveMemory(bytes); }
// An error number is the backend's own, errno on a POSIX host and Windows' codes on Windows, so
// the backend that gave it must also translate it.
uint16_t DosErrorOfOpen(int error, bool for_writing) {
  return g_backend->dos_error_of_open(error, for_writing);
}
uint16_t DosErrorOfRead(int error) { return g_backend->dos_error_of_read(error); }
uint16_t DosErrorOfWrite(int error) { return g_backend->dos_error_of_write(error); }

}  // namespace vornex
