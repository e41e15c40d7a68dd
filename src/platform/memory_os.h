// The seam's backend in memory: a folder of files, a console and a clock that
// a test sets. Names go through the same DOS name rules as on the host (the
// files layer maps them); the folder itself is case-sensitive, as a POSIX
// host is. Its error codes are the DOS numbers themselves.
#ifndef VORNEX_PLATFORM_MEMORY_OS_H_
#define VORNEX_PLATFORM_MEMORY_OS_H_

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/os.h"

namespace vornex {

const OsBackend& MemoryBackend();

// An empty folder, an empty console, the date 1 January 2000.
void MemoryReset();
void MemorySetDate(uint16_t year, uint16_t month, uint16_t day);
// A file (its folders are made as needed) or a folder.
void MemoryPutFile(std::string_view path, std::string_view bytes);
void MemoryMakeFolder(std::string_view path);
// What else can stand at a name: a symbolic link to target (from its
// folder), a FIFO (which reads as empty, as one without a writer does), a
// second name of an existing file.
void MemoryPutLink(std::string_view path, std::string_view target);
void MemoryPutFifo(std::string_view path);
void MemoryPutHardLink(std::string_view path, std::string_view existing);
bool MemoryIsLink(std::string_view path);
bool MemoryIsFifo(std::string_view path);
void MemoryRemove(std::string_view path);
// Every file by its path, and one file's bytes (false when there is none).
const std::map<std::string, std::string>& MemoryFiles();
bool MemoryFile(std::string_view path, std::string* bytes);
// A file's permission bits (0644 unless given others: a fresh file is made 0600).
uint32_t MemoryPermissions(std::string_view path);
void MemorySetPermissions(std::string_view path, uint32_t permissions);
// Everything written to standard output since the last clearing.
const std::string& MemoryConsole();
void MemoryClearConsole();
// Whether standard output takes bytes (false: every write fails as on a full disk).
void MemoryConsoleWritable(bool writable);
// What a locking of a folder gets (kFailed fails with a disk read error).
void MemoryLockOutcome(OsLock outcome);

}  // namespace vornex

#endif  // VORNEX_PLATFORM_MEMORY_OS_H_
