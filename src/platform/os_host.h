// The host's side of the seam (os.cc, with os_posix.cc or os_windows.cc for
// the system built for): the calls of os.h made on the operating system itself.
#ifndef VORNEX_PLATFORM_OS_HOST_H_
#define VORNEX_PLATFORM_OS_HOST_H_

#include "platform/os.h"

namespace vornex::host {

int OsOpenFile(const std::string& host_path, OsOpen how, OsFileId* id, int* error);
bool OsIsDirectoryHandle(int handle);
long OsRead(int handle, char* into, std::size_t capacity, int* error);
// Some of the bytes, at least one; -1, or 0 for a full disk, with *error set.
long OsWrite(int handle, const char* bytes, std::size_t count, int* error);
bool OsWriteAll(int handle, const char* bytes, std::size_t count, int* error);
bool OsClose(int handle, int* error);
int OsStandardOutput();
OsEntry OsLookup(const std::string& host_path);
bool OsFileIdentity(const std::string& host_path, uint64_t* device, uint64_t* inode);
std::vector<std::string> OsListDirectory(const std::string& host_path);
// clock.cc
void OsLocalDate(uint16_t* year, uint16_t* month, uint16_t* day);
int64_t OsMilliseconds();
bool OsEmptyFile(int handle, int* error);
bool OsHandleIdentity(int handle, uint64_t* device, uint64_t* inode);
bool OsSync(int handle, int* error);
bool OsNameTaken(const std::string& host_path);
int OsLockFolder(const std::string& host_dir, int* error);
bool OsSyncFolder(int lock, int* error);
void OsUnlockFolder(int lock);
void* OsReserveMemory(std::size_t bytes);
const char* OsMapForReading(int handle, uint64_t offset, std::size_t size);
void OsUnmap(const char* map, std::size_t size);
std::size_t OsMapGranule();
void OsOnLostMappedPage(void (*lost)());
bool OsRegularFileSize(int handle, uint64_t* size);
bool OsSeek(int handle, uint64_t offset, int* error);
uint16_t DosErrorOfOpen(int error, bool for_writing);
uint16_t DosErrorOfRead(int error);
uint16_t DosErrorOfWrite(int error);

}  // namespace vornex::host

#endif  // VORNEX_PLATFORM_OS_HOST_H_
