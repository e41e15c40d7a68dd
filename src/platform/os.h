// The calls into the operating system, and what their failures mean in DOS
// error numbers. Only the platform layer uses this.
//
// Every call goes through one seam, a table of functions chosen at start: the
// host's own (os_posix.cc or os_windows.cc, with os.cc; the default) or a
// folder, console and clock in memory (memory_os.h), optionally with faults
// injected (fault_os.h). The code above is the same for all of them.
#ifndef VORNEX_PLATFORM_OS_H_
#define VORNEX_PLATFORM_OS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vornex {

#ifdef _WIN32
inline constexpr const char* kHostLineEnd = "\r\n";
inline constexpr bool kHostNamesIgnoreCase = true;
#else
inline constexpr const char* kHostLineEnd = "\n";
inline constexpr bool kHostNamesIgnoreCase = false;
#endif

enum class OsOpen { kRead, kCreate, kAppend };
enum class OsEntry { kMissing, kFile, kDirectory };

// Which file a handle is: device and inode (on Windows volume and file
// index); an inode of 0 where the backend cannot tell.
struct OsFileId {
  uint64_t device = 0;
  uint64_t inode = 0;
};

// A handle, or -1 with *error set to the backend's error code (on the host
// errno on POSIX, the system error code on Windows).
//
// kCreate and kAppend open one of the program's outputs, and only a plain
// file that has this one name: a symbolic link at the name is not followed, a
// FIFO or device is opened without waiting for a reader and then refused, and
// so are a directory and a file with more than one hard link. A refusal is
// the host's "access denied" (EACCES, ERROR_ACCESS_DENIED). kCreate creates a
// missing file but leaves the bytes of an existing one: OsEmptyFile empties
// it once the caller has made sure which file it got, which *id tells (the
// checks have the facts at hand). kRead leaves *id alone; id may be null.
int OsOpenFile(const std::string& host_path, OsOpen how, OsFileId* id, int* error);
bool OsEmptyFile(int handle, int* error);
// Identity (device and inode) of an open file.
bool OsHandleIdentity(int handle, uint64_t* device, uint64_t* inode);
// Everything written to the handle is on the device.
bool OsSync(int handle, int* error);
bool OsIsDirectoryHandle(int handle);
// Bytes read (0 at the end), or -1 with *error set.
long OsRead(int handle, char* into, std::size_t capacity, int* error);
// A regular file's bytes [offset, offset + size) mapped for reading, offset a
// multiple of OsMapGranule(); nullptr where the host cannot map the file (not
// a regular file, a host without mapping), which is no error: it is read.
const char* OsMapForReading(int handle, uint64_t offset, std::size_t size);
void OsUnmap(const char* map, std::size_t size);
// The host's own, whatever the backend.
std::size_t OsMapGranule();
// What happens when a page of a mapped file is gone (the file was cut short
// while mapped): the host calls lost(), which must not return. The host's own,
// whatever the backend; a host without mapping needs none.
void OsOnLostMappedPage(void (*lost)());
// The size of a regular file; false for anything else.
bool OsRegularFileSize(int handle, uint64_t* size);
// Moves the reading position of a handle to offset.
bool OsSeek(int handle, uint64_t offset, int* error);
bool OsWriteAll(int handle, const char* bytes, std::size_t count, int* error);
bool OsClose(int handle, int* error);
int OsStandardOutput();

OsEntry OsLookup(const std::string& host_path);
// Identity of an existing file (device and inode), for telling two names of
// one file apart; false when the file does not exist.
bool OsFileIdentity(const std::string& host_path, uint64_t* device, uint64_t* inode);
// Whether anything is at the name, a symbolic link (even a dangling one) included.
bool OsNameTaken(const std::string& host_path);
// The names in a directory (without "." and ".."), empty when it cannot be read.
std::vector<std::string> OsListDirectory(const std::string& host_path);

// An exclusive lock on a folder for the rest of the run (or until OsUnlockFolder),
// without making a file in it: a handle, or -1 with *error set; a folder that
// another process holds is "access denied". It does not wait.
int OsLockFolder(const std::string& host_dir, int* error);
// The folder's entries (a file created in it) are on the device.
bool OsSyncFolder(int lock, int* error);
void OsUnlockFolder(int lock);

// Zeroed memory that is reserved now and given pages as it is used; nullptr
// when the host refuses. Always the host's own, whatever the backend.
void* OsReserveMemory(std::size_t bytes);

// The local date: the year with all its digits, month 1-12, day 1-31.
void OsLocalDate(uint16_t* year, uint16_t* month, uint16_t* day);
// A clock that only goes forward, in milliseconds from an arbitrary start:
// how often the console is pushed out while the log is read.
int64_t OsMilliseconds();
// Whether the heap may hand out one more block (it fits the arena): the place
// where an allocation can be made to fail.
bool OsHeapGrant(std::size_t bytes);

// The DOS number for a failed open, read or write with the backend's error code.
uint16_t DosErrorOfOpen(int error, bool for_writing);
uint16_t DosErrorOfRead(int error);
uint16_t DosErrorOfWrite(int error);

// The seam: one function for each call above.
struct OsBackend {
  int (*open_file)(const std::string& host_path, OsOpen how, OsFileId* id, int* error);
  bool (*is_directory_handle)(int handle);
  long (*read)(int handle, char* into, std::size_t capacity, int* error);
  bool (*write_all)(int handle, const char* bytes, std::size_t count, int* error);
  bool (*close)(int handle, int* error);
  int (*standard_output)();
  OsEntry (*lookup)(const std::string& host_path);
  bool (*file_identity)(const std::string& host_path, uint64_t* device, uint64_t* inode);
  std::vector<std::string> (*list_directory)(const std::string& host_path);
  void (*local_date)(uint16_t* year, uint16_t* month, uint16_t* day);
  int64_t (*milliseconds)();
  bool (*heap_grant)(std::size_t bytes);
  uint16_t (*dos_error_of_open)(int error, bool for_writing);
  uint16_t (*dos_error_of_read)(int error);
  uint16_t (*dos_error_of_write)(int error);
  bool (*empty_file)(int handle, int* error);
  bool (*handle_identity)(int handle, uint64_t* device, uint64_t* inode);
  bool (*sync)(int handle, int* error);
  bool (*name_taken)(const std::string& host_path);
  int (*lock_folder)(const std::string& host_dir, int* error);
  bool (*sync_folder)(int lock, int* error);
  void (*unlock_folder)(int lock);
  const char* (*map_for_reading)(int handle, uint64_t offset, std::size_t size);
  void (*unmap)(const char* map, std::size_t size);
  bool (*regular_file_size)(int handle, uint64_t* size);
  bool (*seek)(int handle, uint64_t offset, int* error);
};

const OsBackend& HostBackend();
const OsBackend& CurrentBackend();
// From here on every call goes to this backend (which must outlive its use).
void UseBackend(const OsBackend& backend);

// The handles opened through the seam and not yet closed, oldest first, so
// that a run cut short by a fatal stop can be cleaned up after.
std::vector<int> OsOpenHandles();

}  // namespace vornex

#endif  // VORNEX_PLATFORM_OS_H_
