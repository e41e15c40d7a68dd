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
int OsOpenFile(const std::string& host_path, OsOpen how, int* error);
bool OsIsDirectoryHandle(int handle);
// Bytes read (0 at the end), or -1 with *error set.
long OsRead(int handle, char* into, std::size_t capacity, int* error);
// A regular file's bytes [offset, offset + size) mapped for reading, offset a
// multiple of OsMapGranule(); nullptr where the host cannot map the file (not
// a regular file, a host without mapping), which is no error: it is read.
const char* OsMapForReading(int handle, uint64_t offset, std::size_t size);
void OsUnmap(const char* map, std::size_t size);
std::size_t OsMapGranule();
// The size of a regular file; false for anything else.
bool OsRegularFileSize(int handle, uint64_t* size);
// Moves the reading position of a handle to offset.
bool OsSeek(int handle, uint64_t offset, int* error);
bool OsWriteAll(int handle, const char* bytes, std::size_t count, int* error);
bool OsClose(int handle, int* error);
int OsStandardOutput();

enum class OsEntry { kMissing, kFile, kDirectory };
OsEntry OsLookup(const std::string& host_path);
// Identity of an existing file (device and inode), for telling two names of
// one file apart; false when the file does not exist.
bool OsFileIdentity(const std::string& host_path, uint64_t* device, uint64_t* inode);
// The names in a directory (without "." and ".."), empty when it cannot be read.
std::vector<std::string> OsListDirectory(const std::string& host_path);

// The DOS number for a failed open, read or write with the host's error code.
uint16_t DosErrorOfOpen(int error, bool for_writing);
uint16_t DosErrorOfRead(int error);
uint16_t DosErrorOfWrite(int error);

}  // namespace vornex

#endif  // VORNEX_PLATFORM_OS_H_
