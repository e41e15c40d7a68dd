// The calls into the operating system, and what their failures mean in DOS
// error numbers. Only the platform layer uses this.
//
// Every call goes through one seam, a table of functions chosen at start: the
// host's own (os_posix.cc or os_windows.cc, with os_host.cc; the default) or a
// folder, console and clock in memory (memory_os.h), optionally with faults
// injected (fault_os.h). The code above is the same for all of them. Each
// backend fills the table by name (see os.cc), never by position.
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

enum class OsEntry { kMissing, kFile, kDirectory };

// Which file a handle or name is: device and inode (on Windows volume and
// file index).
struct OsFileId {
  uint64_t device = 0;
  uint64_t inode = 0;
};
inline bool operator==(const OsFileId& a, const OsFileId& b) {
  return a.device == b.device && a.inode == b.inode;
}

// What stands at a name in a folder, the name itself and never what a link
// at it points to.
enum class OsKind { kMissing, kFile, kDirectory, kLink, kOther /* a FIFO, socket or device */ };
struct OsLook {
  OsKind kind = OsKind::kMissing;
  uint32_t links = 0;
  uint32_t permissions = 0;  // the permission bits of a file
  OsFileId id;
};

enum class OsLock {
  kHeld,         // the lock is this run's
  kBusy,         // another process holds it
  kUnsupported,  // the file system has no locks
  kFailed,       // *error says why
};

// The seam: every call into the operating system, in groups. A backend fills
// each by name (b.files.read = Read), never by position, so that two calls of
// the same kind cannot change places unseen; UseBackend refuses a table with
// a call left out. Errors are the backend's own codes (errno on POSIX, the
// system error code on Windows, DOS numbers in memory), which the errors
// group turns into DOS numbers.

// Any file once open.
struct OsFileCalls {
  bool (*is_directory_handle)(int handle) = nullptr;
  // Bytes read (0 at the end), or -1 with *error set.
  long (*read)(int handle, char* into, std::size_t capacity, int* error) = nullptr;
  bool (*write_all)(int handle, const char* bytes, std::size_t count, int* error) = nullptr;
  // Everything written to the handle (a file or a folder) is on the device.
  bool (*sync)(int handle, int* error) = nullptr;
  bool (*close)(int handle, int* error) = nullptr;
  // Identity of an open file.
  bool (*handle_identity)(int handle, OsFileId* id) = nullptr;
  // When an open file was last changed, in nanoseconds of the host's clock.
  bool (*handle_modified)(int handle, int64_t* nanoseconds) = nullptr;
  // The size of an open plain file that can be read at any place, from
  // several threads at once; -1 for anything else (a FIFO, a device, a
  // backend that reads only in turn).
  int64_t (*plain_size)(int handle) = nullptr;
  // Bytes read at offset without moving the handle's place (0 at the end),
  // or -1 with *error set; safe from any thread.
  long (*read_at)(int handle, char* into, std::size_t capacity, uint64_t offset, int* error) = nullptr;
};

// The permission bits that keep_fresh gives a file that replaces nothing:
// those of any new file of the host (0666 less the umask on POSIX).
inline constexpr uint32_t kOsNewFilePermissions = 0xFFFFFFFFu;

// The log's folder, where the outputs are made, and the names in it. Every
// call that takes the folder's handle works in that folder whatever its path
// comes to name later.
struct OsFolderCalls {
  // Opened once: a handle, or -1.
  int (*open_folder)(const std::string& host_dir, int* error) = nullptr;
  // One run at a time over a folder, held until the folder's handle is
  // closed. It does not wait.
  OsLock (*lock_folder)(int folder, int* error) = nullptr;
  // The names in the folder (without "." and "..").
  std::vector<std::string> (*list_folder)(int folder) = nullptr;
  // What stands at the name: false with *error set when that cannot be told
  // (a missing name is no failure: kMissing).
  bool (*look_at)(int folder, const std::string& name, OsLook* look, int* error) = nullptr;
  // Which file the name reaches, a link at it followed; false when none.
  bool (*identity_at)(int folder, const std::string& name, OsFileId* id) = nullptr;
  // A file of the run's own, open for writing and readable by its owner
  // only: made without a name where the file system allows (*name empty),
  // else new under a name that no one can guess and that nothing had
  // (*name). Never an existing file. Until keep_fresh it is the run's
  // scratch: where the system can, it goes when its handle closes.
  int (*create_fresh)(int folder, const std::string& for_name, std::string* name, int* error) = nullptr;
  // A name that no one can guess for a fresh file made without one.
  bool (*name_fresh)(int folder, int handle, std::string* name, int* error) = nullptr;
  // The fresh file is complete: it takes the permission bits (never a set-id
  // bit; kOsNewFilePermissions for a file that replaces nothing) and stays.
  bool (*keep_fresh)(int handle, uint32_t permissions, int* error) = nullptr;
  // An existing file at the name, for reading; a FIFO does not make it
  // wait. follow_link: a link at the name is followed (the log may be one);
  // otherwise it is not opened.
  int (*open_at)(int folder, const std::string& name, bool follow_link, int* error) = nullptr;
  // The file at from takes the name to, in place of whatever stood there.
  bool (*rename_at)(int folder, const std::string& from, const std::string& to, int* error) = nullptr;
  // Takes the name away; for a fresh file that never reached its name. Safe
  // in a signal handler.
  bool (*remove_at)(int folder, const char* name) = nullptr;
};

// DOS-style paths mapped onto the host, up to the log's folder.
struct OsNameCalls {
  OsEntry (*lookup)(const std::string& host_path) = nullptr;
  // The names in a directory (without "." and ".."), empty when it cannot be read.
  std::vector<std::string> (*list_directory)(const std::string& host_path) = nullptr;
};

struct OsConsoleCalls {
  int (*standard_output)() = nullptr;
  // What the programs of the host read as "-".
  int (*standard_input)() = nullptr;
};

struct OsClockCalls {
  // The local date: the year with all its digits, month 1-12, day 1-31.
  void (*local_date)(uint16_t* year, uint16_t* month, uint16_t* day) = nullptr;
  // A clock that only goes forward, in milliseconds from an arbitrary start:
  // how often the console is pushed out while the log is read.
  int64_t (*milliseconds)() = nullptr;
};

struct OsHeapCalls {
  // Whether the heap may hand out one more block (it fits the arena): the
  // place where an allocation can be made to fail. (The arena itself is the
  // host's own whatever the backend: host::OsReserveMemory.)
  bool (*heap_grant)(std::size_t bytes) = nullptr;
};

// The DOS number for a failed call with the backend's error code.
struct OsErrorCalls {
  uint16_t (*dos_error_of_open)(int error, bool for_writing) = nullptr;
  uint16_t (*dos_error_of_read)(int error) = nullptr;
  uint16_t (*dos_error_of_write)(int error) = nullptr;
  // The host's own words for it, for the programs of the host.
  std::string (*describe)(int error) = nullptr;
};

struct OsBackend {
  OsFileCalls files;
  OsFolderCalls folders;
  OsNameCalls names;
  OsConsoleCalls console;
  OsClockCalls clock;
  OsHeapCalls heap;
  OsErrorCalls errors;
};

// The backend in use: Os().files.read(handle, ...); DosErrorOfOpen and its
// kin below are its errors group.
const OsBackend& Os();

// Every handle that Os() opens goes through OsTrack, and is given up with
// OsClose, so that the handles of a run cut short by a fatal stop can be
// closed after it (OsOpenHandles).
int OsTrack(int handle);
bool OsClose(int handle, int* error);

uint16_t DosErrorOfOpen(int error, bool for_writing);
uint16_t DosErrorOfRead(int error);
uint16_t DosErrorOfWrite(int error);

const OsBackend& HostBackend();
// From here on every call goes to this backend (which must outlive its use
// and have every call filled in).
void UseBackend(const OsBackend& backend);

// The handles tracked and not yet closed, oldest first.
std::vector<int> OsOpenHandles();

}  // namespace vornex

#endif  // VORNEX_PLATFORM_OS_H_
