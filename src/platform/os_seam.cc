#include <array>

#include "platform/os.h"
#include "platform/os_host.h"

// Implementation details: the seam is a table of function pointers chosen at
// start, so that a test or a fuzz target can run the whole program on a
// folder in memory. It also keeps the handles that are open, in a fixed
// table (a run holds three at most: the log, the report and the debug log).

namespace vornex {

namespace {

bool HostHeapGrant(std::size_t /*bytes*/) { return true; }

constexpr OsBackend kHost = {
    host::OsOpenFile,      host::OsIsDirectoryHandle, host::OsRead,          host::OsWriteAll,
    host::OsClose,         host::OsStandardOutput,    host::OsLookup,        host::OsFileIdentity,
    host::OsListDirectory, host::OsLocalDate,         host::OsMilliseconds,  HostHeapGrant,
    host::DosErrorOfOpen,  host::DosErrorOfRead,      host::DosErrorOfWrite,  host::OsEmptyFile,
    host::OsHandleIdentity, host::OsSync,             host::OsNameTaken,     host::OsLockFolder,
    host::OsSyncFolder,    host::OsUnlockFolder,      host::OsMapForReading, host::OsUnmap,
    host::OsRegularFileSize, host::OsSeek,
};

const OsBackend* g_backend = &kHost;

constexpr std::size_t kTracked = 32;
std::array<int, kTracked> g_open{};
std::size_t g_open_count = 0;

void Track(int handle) {
  if (handle >= 0 && g_open_count < kTracked) g_open[g_open_count++] = handle;
}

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
void UseBackend(const OsBackend& backend) {
  g_backend = &backend;
  g_open_count = 0;
}

std::vector<int> OsOpenHandles() {
  return std::vector<int>(g_open.begin(), g_open.begin() + static_cast<long>(g_open_count));
}

int OsOpenFile(const std::string& host_path, OsOpen how, OsFileId* id, int* error) {
  int handle = g_backend->open_file(host_path, how, id, error);
  Track(handle);
  return handle;
}

bool OsIsDirectoryHandle(int handle) { return g_backend->is_directory_handle(handle); }

long OsRead(int handle, char* into, std::size_t capacity, int* error) {
  return g_backend->read(handle, into, capacity, error);
}

bool OsWriteAll(int handle, const char* bytes, std::size_t count, int* error) {
  return g_backend->write_all(handle, bytes, count, error);
}

// A handle is given up whether or not its close succeeds: it cannot be used again.
bool OsClose(int handle, int* error) {
  Untrack(handle);
  return g_backend->close(handle, error);
}

int OsStandardOutput() { return g_backend->standard_output(); }
OsEntry OsLookup(const std::string& host_path) { return g_backend->lookup(host_path); }

bool OsFileIdentity(const std::string& host_path, uint64_t* device, uint64_t* inode) {
  return g_backend->file_identity(host_path, device, inode);
}

std::vector<std::string> OsListDirectory(const std::string& host_path) {
  return g_backend->list_directory(host_path);
}

void OsLocalDate(uint16_t* year, uint16_t* month, uint16_t* day) { g_backend->local_date(year, month, day); }
int64_t OsMilliseconds() { return g_backend->milliseconds(); }
bool OsHeapGrant(std::size_t bytes) { return g_backend->heap_grant(bytes); }
uint16_t DosErrorOfOpen(int error, bool for_writing) {
  return g_backend->dos_error_of_open(error, for_writing);
}
uint16_t DosErrorOfRead(int error) { return g_backend->dos_error_of_read(error); }
bool OsEmptyFile(int handle, int* error) { return g_backend->empty_file(handle, error); }
bool OsHandleIdentity(int handle, uint64_t* device, uint64_t* inode) {
  return g_backend->handle_identity(handle, device, inode);
}
bool OsSync(int handle, int* error) { return g_backend->sync(handle, error); }
bool OsNameTaken(const std::string& host_path) { return g_backend->name_taken(host_path); }
int OsLockFolder(const std::string& host_dir, int* error) { return g_backend->lock_folder(host_dir, error); }
bool OsSyncFolder(int lock, int* error) { return g_backend->sync_folder(lock, error); }
void OsUnlockFolder(int lock) { g_backend->unlock_folder(lock); }
void* OsReserveMemory(std::size_t bytes) { return host::OsReserveMemory(bytes); }
const char* OsMapForReading(int handle, uint64_t offset, std::size_t size) {
  return g_backend->map_for_reading(handle, offset, size);
}
void OsUnmap(const char* map, std::size_t size) { g_backend->unmap(map, size); }
std::size_t OsMapGranule() { return host::OsMapGranule(); }
void OsOnLostMappedPage(void (*lost)()) { host::OsOnLostMappedPage(lost); }
bool OsRegularFileSize(int handle, uint64_t* size) { return g_backend->regular_file_size(handle, size); }
bool OsSeek(int handle, uint64_t offset, int* error) { return g_backend->seek(handle, offset, error); }
uint16_t DosErrorOfWrite(int error) { return g_backend->dos_error_of_write(error); }

}  // namespace vornex
