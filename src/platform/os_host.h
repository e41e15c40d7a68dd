// The host's side of the seam (os_host.cc, with os_posix.cc or os_windows.cc
// for the system built for): the calls of os.h made on the operating system
// itself, and the host-only calls that no other backend stands in for.
#ifndef VORNEX_PLATFORM_OS_HOST_H_
#define VORNEX_PLATFORM_OS_HOST_H_

#include "platform/os.h"

struct stat;

namespace vornex::host {

// What the host tells of an open file (fstat, retried when interrupted).
bool StatOfHandle(int handle, struct stat* info);

bool OsIsDirectoryHandle(int handle);
long OsRead(int handle, char* into, std::size_t capacity, int* error);
int64_t OsPlainSize(int handle);
long OsReadAt(int handle, char* into, std::size_t capacity, uint64_t offset, int* error);
// Some of the bytes, at least one; -1, or 0 for a full disk, with *error set.
long OsWrite(int handle, const char* bytes, std::size_t count, int* error);
bool OsWriteAll(int handle, const char* bytes, std::size_t count, int* error);
bool OsSync(int handle, int* error);
bool OsClose(int handle, int* error);
bool OsHandleIdentity(int handle, OsFileId* id);
bool OsHandleModified(int handle, int64_t* nanoseconds);
int OsOpenFolder(const std::string& host_dir, int* error);
OsLock OsLockFolder(int folder, int* error);
#ifndef _WIN32
// What a failed flock means: another holder, a file system without locks
// (ENOLCK, EOPNOTSUPP, EINVAL: the run goes on unlocked), or a failure.
OsLock LockOutcomeOf(int error);
#endif
std::vector<std::string> OsListFolder(int folder);
bool OsLookAt(int folder, const std::string& name, OsLook* look, int* error);
bool OsIdentityAt(int folder, const std::string& name, OsFileId* id);
int OsCreateFresh(int folder, const std::string& for_name, std::string* name, int* error);
bool OsNameFresh(int folder, int handle, std::string* name, int* error);
bool OsKeepFresh(int handle, uint32_t permissions, int* error);
int OsOpenAt(int folder, const std::string& name, bool follow_link, int* error);
bool OsRenameAt(int folder, const std::string& from, const std::string& to, int* error);
bool OsRemoveAt(int folder, const char* name);
OsEntry OsLookup(const std::string& host_path);
std::vector<std::string> OsListDirectory(const std::string& host_path);
int OsStandardOutput();
int OsStandardInput();
// clock.cc
void OsLocalDate(uint16_t* year, uint16_t* month, uint16_t* day);
int64_t OsMilliseconds();
// Zeroed memory that is reserved now and given pages as it is used; nullptr
// when the host refuses. Always the host's own, whatever the backend.
void* OsReserveMemory(std::size_t bytes);
uint16_t DosErrorOfOpen(int error, bool for_writing);
uint16_t DosErrorOfRead(int error);
uint16_t DosErrorOfWrite(int error);
std::string DescribeError(int error);

// A name for a fresh file that cannot be guessed before it is made:
// ".vornex-" and 16 letters and digits from the host's random source.
std::string FreshName();
// The letters and digits of a fresh name, from random bytes.
std::string FreshNameOf(const unsigned char (&random)[16]);

// For the tests of the host's fresh files: the random source replaced (fill
// puts 16 bytes), and files made under a name even where the file system
// could make them without one. nullptr and false restore the host's own.
void SetFreshSource(void (*fill)(unsigned char (&random)[16]), bool always_named);

}  // namespace vornex::host

#endif  // VORNEX_PLATFORM_OS_HOST_H_
