// The seam (os.h): every call of the platform layer into the operating system
// goes through the backend chosen at start; the host's own table is here.
#include "platform/os.h"

#include <array>
#include <cstdlib>

#include "platform/os_host.h"

// Implementation details: the seam is a table of function pointers chosen at
// start, so that a test or a fuzz target can run the whole program on a
// folder in memory. It also keeps the handles that are open, in a fixed
// table (a run holds four at most: the log, its folder, the report and the
// debug log, and the old debug log while it is copied).

namespace vornex {

namespace {

bool HostHeapGrant(std::size_t /*bytes*/) { return true; }

OsBackend MakeHost() {
  OsBackend b;
  b.files.is_directory_handle = host::OsIsDirectoryHandle;
  b.files.read = host::OsRead;
  b.files.write_all = host::OsWriteAll;
  b.files.sync = host::OsSync;
  b.files.close = host::OsClose;
  b.files.handle_identity = host::OsHandleIdentity;
  b.files.handle_modified = host::OsHandleModified;
  b.files.plain_size = host::OsPlainSize;
  b.files.read_at = host::OsReadAt;
  b.folders.open_folder = host::OsOpenFolder;
  b.folders.lock_folder = host::OsLockFolder;
  b.folders.list_folder = host::OsListFolder;
  b.folders.look_at = host::OsLookAt;
  b.folders.identity_at = host::OsIdentityAt;
  b.folders.create_fresh = host::OsCreateFresh;
  b.folders.name_fresh = host::OsNameFresh;
  b.folders.keep_fresh = host::OsKeepFresh;
  b.folders.open_at = host::OsOpenAt;
  b.folders.rename_at = host::OsRenameAt;
  b.folders.remove_at = host::OsRemoveAt;
  b.names.lookup = host::OsLookup;
  b.names.list_directory = host::OsListDirectory;
  b.console.standard_output = host::OsStandardOutput;
  b.console.standard_input = host::OsStandardInput;
  b.clock.local_date = host::OsLocalDate;
  b.clock.milliseconds = host::OsMilliseconds;
  b.heap.heap_grant = HostHeapGrant;
  b.errors.dos_error_of_open = host::DosErrorOfOpen;
  b.errors.dos_error_of_read = host::DosErrorOfRead;
  b.errors.dos_error_of_write = host::DosErrorOfWrite;
  b.errors.describe = host::DescribeError;
  return b;
}
const OsBackend kHost = MakeHost();

const OsBackend* g_backend = &kHost;

constexpr std::size_t kTracked = 32;
std::array<int, kTracked> g_open{};
std::size_t g_open_count = 0;

int Track(int handle) {
  if (handle >= 0 && g_open_count < kTracked) g_open[g_open_count++] = handle;
  return handle;
}

void Untrack(int handle) {
  for (std::size_t i = 0; i < g_open_count; ++i) {
    if (g_open[i] != handle) continue;
    for (std::size_t j = i + 1; j < g_open_count; ++j) g_open[j - 1] = g_open[j];
    --g_open_count;
    return;
  }
}

// Whether every call of the table is filled in.
bool Complete(const OsBackend& b) {
  const OsFileCalls& f = b.files;
  const OsFolderCalls& d = b.folders;
  const bool files = f.is_directory_handle && f.read && f.write_all && f.sync && f.close &&
                     f.handle_identity && f.handle_modified && f.plain_size && f.read_at;
  const bool folders = d.open_folder && d.lock_folder && d.list_folder && d.look_at && d.identity_at &&
                       d.create_fresh && d.name_fresh && d.keep_fresh && d.open_at && d.rename_at &&
                       d.remove_at;
  return files && folders && b.names.lookup && b.names.list_directory && b.console.standard_output &&
         b.console.standard_input && b.clock.local_date && b.clock.milliseconds && b.heap.heap_grant &&
         b.errors.dos_error_of_open && b.errors.dos_error_of_read && b.errors.dos_error_of_write &&
         b.errors.describe;
}

}  // namespace

const OsBackend& HostBackend() { return kHost; }

void UseBackend(const OsBackend& backend) {
  if (!Complete(backend)) std::abort();  // a backend made wrong: no run can be trusted on it
  g_backend = &backend;
  g_open_count = 0;
}

std::vector<int> OsOpenHandles() {
  return std::vector<int>(g_open.begin(), g_open.begin() + static_cast<long>(g_open_count));
}

const OsBackend& Os() { return *g_backend; }

int OsTrack(int handle) { return Track(handle); }

// A handle is given up whether or not its close succeeds: it cannot be used again.
bool OsClose(int handle, int* error) {
  Untrack(handle);
  return g_backend->files.close(handle, error);
}

uint16_t DosErrorOfOpen(int error, bool for_writing) {
  return g_backend->errors.dos_error_of_open(error, for_writing);
}
uint16_t DosErrorOfRead(int error) { return g_backend->errors.dos_error_of_read(error); }
uint16_t DosErrorOfWrite(int error) { return g_backend->errors.dos_error_of_write(error); }

}  // namespace vornex
