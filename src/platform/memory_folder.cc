/*
 * Holds the one in-memory folder that the memory backend works on, and the functions with which a
 * test sets it up and inspects it. Each path given by a test is first reduced by Canonical to the
 * form used as key in the maps and sets, so different spellings of a path meet in one entry.
 * Files, identities and permissions are separate maps under the same key and have to be changed
 * together. The state is global and outlives a test, so MemoryReset comes before a fresh setup.
 */
#include "platform/memory_folder.h"

#include "platform/memory_os.h"

namespace vornex {

namespace memory {

namespace {
MemoryFolderState g_memory;
}  // namespace

MemoryFolderState& State() { return g_memory; }

// Splits at each "/" and keeps the parts as a stack: "/a/./b/../c" pushes a and b, pops b at "..",
// pushes c and gives "a/c". A ".." with nothing left to pop is dropped, so no path climbs above
// the root, which is the empty string.
std::string Canonical(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string canonical;
  for (std::string_view part : parts) {
    if (!canonical.empty()) canonical += '/';
    canonical.append(part);
  }
  return canonical;
}

std::string Parent(const std::string& canonical) {
  std::size_t slash = canonical.rfind('/');
  return slash == std::string::npos ? std::string() : canonical.substr(0, slash);
}

bool IsFolder(const std::string& canonical) {
  return canonical.empty() || g_memory.folders.count(canonical) != 0;
}
bool IsFile(const std::string& canonical) { return g_memory.files.count(canonical) != 0; }
bool IsLink(const std::string& canonical) { return g_memory.links.count(canonical) != 0; }
bool IsFifo(const std::string& canonical) { return g_memory.fifos.count(canonical) != 0; }

// What a link points to, links followed (a few deep), as a canonical path.
std::string Followed(std::string path) {
  // The bound ends the walk when links point at each other; the path returned may then still be a
  // link.
  for (int depth = 0; depth < 8 && IsLink(path); ++depth) {
    // The target is always taken from the link's own folder, even with a leading "/": a link "a/l"
    // to "/x" leads to "a/x".
    path = Canonical(Parent(path) + "/" + g_memory.links.at(path));
  }
  return path;
}

// The names a file has: those of its identity.
uint32_t NamesOf(const std::string& canonical) {
  auto found = g_memory.identity.find(canonical);
  if (found == g_memory.identity.end()) return 0;
  uint32_t names = 0;
  // The file's own entry counts too, so a file without a second name gives 1.
  for (const auto& [path, id] : g_memory.identity) names += id == found->second && IsFile(path) ? 1u : 0u;
  return names;
}

bool FileIdentity(const std::string& host_path, OsFileId* id) {
  auto found = g_memory.identity.find(Canonical(host_path));
  if (found == g_memory.identity.end()) return false;
  *id = OsFileId{1, found->second};
  return true;
}

}  // namespace memory

using namespace memory;  // NOLINT: the folder in memory is this file's matter

// The handle table is replaced as well, so handles still open are closed, and identities start
// from 1 again.
void MemoryReset() { State() = MemoryFolderState{}; }

void MemorySetDate(uint16_t year, uint16_t month, uint16_t day) {
  State().year = year;
  State().month = month;
  State().day = day;
}

void MemoryMakeFolder(std::string_view path) {
  std::string canonical = Canonical(path);
  // Enters every ancestor too: "a/b/c" adds "a/b/c", "a/b" and "a". The root is never stored,
  // since IsFolder accepts the empty path by itself.
  while (!canonical.empty()) {
    State().folders.insert(canonical);
    canonical = Parent(canonical);
  }
}

void MemoryPutFile(std::string_view path, std::string_view bytes) {
  std::string canonical = Canonical(path);
  MemoryMakeFolder(Parent(canonical));
  // A file that is overwritten keeps its identity; only a new name draws the next number.
  if (!IsFile(canonical)) State().identity[canonical] = State().next_identity++;
  State().files[canonical] = std::string(bytes);
  State().permissions.erase(canonical);
}

void MemoryRemove(std::string_view path) {
  std::string canonical = Canonical(path);
  State().files.erase(canonical);
  State().identity.erase(canonical);
  State().permissions.erase(canonical);
  State().folders.erase(canonical);
}

void MemoryPutLink(std::string_view path, std::string_view target) {
  std::string canonical = Canonical(path);
  MemoryMakeFolder(Parent(canonical));
  State().links[canonical] = std::string(target);
}

void MemoryPutFifo(std::string_view path) {
  std::string canonical = Canonical(path);
  MemoryMakeFolder(Parent(canonical));
  State().fifos.insert(canonical);
}

void MemoryPutHardLink(std::string_view path, std::string_view existing) {
  std::string canonical = Canonical(path), other = Canonical(existing);
  MemoryMakeFolder(Parent(canonical));
  // The bytes are copied and only the identity is shared. The existing name must already be a
  // file, because operator[] would otherwise create an empty one there.
  State().files[canonical] = State().files[other];
  State().identity[canonical] = State().identity[other];
}

bool MemoryIsLink(std::string_view path) { return IsLink(Canonical(path)); }
bool MemoryIsFifo(std::string_view path) { return IsFifo(Canonical(path)); }

const std::map<std::string, std::string>& MemoryFiles() { return State().files; }

uint32_t MemoryPermissions(std::string_view path) {
  auto found = State().permissions.find(Canonical(path));
  return found == State().permissions.end() ? 0644 : found->second;
}

void MemorySetPermissions(std::string_view path, uint32_t permissions) {
  State().permissions[Canonical(path)] = permissions;
}

bool MemoryFile(std::string_view path, std::string* bytes) {
  auto found = State().files.find(Canonical(path));
  if (found == State().files.end()) return false;
  *bytes = found->second;
  return true;
}

const std::string& MemoryConsole() { return State().console; }

void MemoryClearConsole() { State().console.clear(); }

void MemoryConsoleWritable(bool writable) { State().console_writable = writable; }

void MemoryLockOutcome(OsLock outcome) { State().lock = outcome; }

}  // namespace vornex
