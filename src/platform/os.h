// The calls into the host operating system, and what their failures mean in
// DOS error numbers. Only files.cc, console.cc, clock.cc and start.cc use this.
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

// A handle, or -1 with *error set to the host's error code (errno on POSIX,
// the system error code on Windows).
//
// kCreate and kAppend open one of the program's outputs, and only a plain
// file that has this one name: a symbolic link at the name is not followed, a
// FIFO or device is opened without waiting for a reader and then refused, and
// so are a directory and a file with more than one hard link. A refusal is
// the host's "access denied" (EACCES, ERROR_ACCESS_DENIED). kCreate creates a
// missing file but leaves the bytes of an existing one: OsEmptyFile empties
// it once the caller has made sure which file it got.
int OsOpenFile(const std::string& host_path, OsOpen how, int* error);
bool OsEmptyFile(int handle, int* error);
// Identity (device and inode) of an open file.
bool OsHandleIdentity(int handle, uint64_t* device, uint64_t* inode);
// Everything written to the handle is on the device.
bool OsSync(int handle, int* error);
bool OsIsDirectoryHandle(int handle);
// Bytes read (0 at the end), or -1 with *error set.
long OsRead(int handle, char* into, std::size_t capacity, int* error);
bool OsWriteAll(int handle, const char* bytes, std::size_t count, int* error);
bool OsClose(int handle, int* error);
int OsStandardOutput();

enum class OsEntry { kMissing, kFile, kDirectory };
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
// when the host refuses.
void* OsReserveMemory(std::size_t bytes);

// The DOS number for a failed open, read or write with the host's error code.
uint16_t DosErrorOfOpen(int error, bool for_writing);
uint16_t DosErrorOfRead(int error);
uint16_t DosErrorOfWrite(int error);

}  // namespace vornex

#endif  // VORNEX_PLATFORM_OS_H_
