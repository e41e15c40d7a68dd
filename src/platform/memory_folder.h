// The folder in memory behind MemoryBackend (memory_os.h): its files,
// folders, links and FIFOs by path, their identities and permission bits,
// the handles open on them, the console and the clock a test sets. Paths are
// kept in one canonical form ("a/b/c": no leading "/", no "." or empty parts,
// ".." resolved), so that the folder is the current one and the root at once.
// Only the memory backend uses this.
#ifndef VORNEX_PLATFORM_MEMORY_FOLDER_H_
#define VORNEX_PLATFORM_MEMORY_FOLDER_H_

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os.h"

namespace vornex::memory {

constexpr int kConsole = 1;
constexpr int kFirstHandle = 5;
// DOS gives a program 20 handles, five of them taken by the standard ones.
constexpr std::size_t kHandles = 15;

struct MemoryHandle {
  bool open = false;
  bool directory = false;
  bool writing = false;
  std::string path;
  std::size_t at = 0;
};

struct MemoryFolderState {
  std::map<std::string, std::string> files;
  std::map<std::string, uint64_t> identity;
  std::map<std::string, uint32_t> permissions;  // of a file that has been given some
  std::set<std::string> folders;
  std::map<std::string, std::string> links;  // a symbolic link's path: what it points to, from its folder
  std::set<std::string> fifos;
  uint64_t next_identity = 1;
  std::vector<MemoryHandle> handles = std::vector<MemoryHandle>(kHandles);
  std::string console;
  bool console_writable = true;
  uint16_t year = 2000, month = 1, day = 1;
  OsLock lock = OsLock::kHeld;  // what every locking of a folder gets
};
// The one folder, reset by MemoryReset.
MemoryFolderState& State();

std::string Canonical(std::string_view path);
std::string Parent(const std::string& canonical);
bool IsFolder(const std::string& canonical);
bool IsFile(const std::string& canonical);
bool IsLink(const std::string& canonical);
bool IsFifo(const std::string& canonical);
// What a link points to, links followed (a few deep), as a canonical path.
std::string Followed(std::string path);
// The names a file has: those of its identity.
uint32_t NamesOf(const std::string& canonical);
bool FileIdentity(const std::string& host_path, OsFileId* id);

}  // namespace vornex::memory

#endif  // VORNEX_PLATFORM_MEMORY_FOLDER_H_
