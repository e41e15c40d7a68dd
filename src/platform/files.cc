#include "platform/files.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/os.h"

namespace vornex {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (DosUpper(a[i]) != DosUpper(b[i])) return false;
  }
  return true;
}

#ifndef _WIN32
std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The name in dir that part stands for: itself when it exists, else the first
// entry in byte order that differs only in case, else part unchanged.
std::string MatchPart(const std::string& dir, const std::string& part) {
  if (part.empty() || part == "." || part == "..") return part;
  std::string here = dir.empty() ? std::string(".") : dir;
  if (OsLookup(Join(dir, part)) != OsEntry::kMissing || kHostNamesIgnoreCase) return part;
  std::vector<std::string> names = OsListDirectory(here);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (SameIgnoringCase(name, part)) return name;
  }
  return part;
}
#endif

std::string Place(const char* action, const std::string& name) { return std::string(action) + " " + name; }

struct Protected {
  bool set = false;
  std::string host_path;
  std::vector<std::pair<uint64_t, uint64_t>> identities;  // the log when protected and when opened
};
Protected g_protected;

// Every output opened this run, by host path, so that no two names of the
// run's outputs are one file.
struct OpenedOutput {
  std::string host_path;
  uint64_t device = 0;
  uint64_t inode = 0;
};
std::vector<OpenedOutput> g_outputs;

struct FolderLock {
  int handle = -1;
  std::string log_name;
};
FolderLock g_lock;

// Whether the run has opened an output yet: the console is pushed out once
// before that.
bool g_files_touched = false;

// The log under its own name (in any spelling where the host ignores case),
// and the log's file under whatever name.
bool IsLogName(const std::string& host_path) {
  return g_protected.set && (host_path == g_protected.host_path ||
                             (kHostNamesIgnoreCase && SameIgnoringCase(host_path, g_protected.host_path)));
}
bool IsLogFile(uint64_t device, uint64_t inode) {
  return std::any_of(g_protected.identities.begin(), g_protected.identities.end(),
                     [&](const auto& identity) { return identity == std::make_pair(device, inode); });
}

// Whether the file is the run's other output: opened under another name that
// still names it (a name that has lost it since, such as one in a folder that
// a test removed, is forgotten). Otherwise it is recorded under this name.
bool IsOtherOutput(const std::string& host_path, uint64_t device, uint64_t inode) {
  for (auto it = g_outputs.begin(); it != g_outputs.end();) {
    if (it->host_path == host_path || it->device != device || it->inode != inode) {
      ++it;
      continue;
    }
    uint64_t now_device = 0, now_inode = 0;
    if (OsFileIdentity(it->host_path, &now_device, &now_inode) && now_device == device &&
        now_inode == inode) {
      return true;
    }
    it = g_outputs.erase(it);
  }
  auto same_name = std::find_if(g_outputs.begin(), g_outputs.end(),
                                [&](const OpenedOutput& opened) { return opened.host_path == host_path; });
  if (same_name == g_outputs.end()) {
    g_outputs.push_back(OpenedOutput{host_path, device, inode});
  } else {
    *same_name = OpenedOutput{host_path, device, inode};
  }
  return false;
}

void StartOutput(OutputFile& file, std::string_view dos_path) {
  std::string host_path = MapDosPath(dos_path);
  if (host_path != file.host_path) file.opened = false;
  file.name = std::string(dos_path);
  file.host_path = host_path;
}

// Opens an output named by StartOutput and refuses whatever is not the run's
// own file (see OutputFile) before a byte of it changes: a file to create is
// emptied only once it has passed.
void OpenOutput(OutputFile& file, OsOpen how) {
  const char* action = how == OsOpen::kCreate ? "creating" : "opening for appending";
  // A console that cannot be written stops the run before it touches a file.
  if (!g_files_touched) {
    g_files_touched = true;
    ConsoleFlush();
  }
  // The log's own name is refused before anything is opened: where the log
  // is missing (its name is that of the debug log) no empty file is left.
  if (IsLogName(file.host_path)) Fatal(kDosAccessDenied, Place(action, file.name));
  int error = 0;
  OsFileId id;
  file.handle = OsOpenFile(file.host_path, how, &id, &error);
  if (file.handle < 0) {
    uint16_t code = DosErrorOfOpen(error, true);
    std::size_t slash = file.host_path.find_last_of("/\\");
    if (code == kDosFileNotFound && slash != std::string::npos && slash > 0 &&
        OsLookup(file.host_path.substr(0, slash)) != OsEntry::kDirectory) {
      code = kDosPathNotFound;
    }
    Fatal(code, Place(action, file.name));
  }
  const uint64_t device = id.device, inode = id.inode;
  const bool known = inode != 0;
  bool refused = (known && IsLogFile(device, inode)) ||
                 (file.opened && (!known || device != file.device || inode != file.inode)) ||
                 (known && IsOtherOutput(file.host_path, device, inode));
  if (refused) {
    OsClose(file.handle, &error);
    file.handle = -1;
    Fatal(kDosAccessDenied, Place(action, file.name));
  }
  if (!file.opened && known) {
    file.opened = true;
    file.device = device;
    file.inode = inode;
  }
  if (how == OsOpen::kCreate && !OsEmptyFile(file.handle, &error)) {
    Fatal(DosErrorOfWrite(error), Place(action, file.name));
  }
}

}  // namespace

std::string MapDosPath(std::string_view dos_path) {
#ifdef _WIN32
  // Windows' own rules are those of DOS: "\" and "/" separate, drive letters
  // stay, and the file system finds a name whatever its case.
  return std::string(dos_path);
#else
  std::string path(dos_path);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.size() >= 2 && path[1] == ':' && DosUpper(path[0]) >= 'A' && DosUpper(path[0]) <= 'Z') {
    path.erase(0, 2);
  }
  std::string mapped = (!path.empty() && path[0] == '/') ? "/" : "";
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) mapped = Join(mapped, MatchPart(mapped, path.substr(start, end - start)));
    start = end + 1;
  }
  if (path.size() > 1 && path.back() == '/' && mapped.back() != '/') mapped += "/";
  return mapped;
#endif
}

bool OpenInput(InputFile& file, std::string_view dos_path) {
  file.name = std::string(dos_path);
  std::string host_path = MapDosPath(dos_path);
  int error = 0;
  file.handle = OsOpenFile(host_path, OsOpen::kRead, nullptr, &error);
  if (file.handle < 0) return false;
  if (OsIsDirectoryHandle(file.handle)) {
    OsClose(file.handle, &error);
    file.handle = -1;
    return false;
  }
  uint64_t device = 0, inode = 0;
  if (g_protected.set && host_path == g_protected.host_path &&
      OsHandleIdentity(file.handle, &device, &inode)) {
    g_protected.identities.emplace_back(device, inode);
  }
  return true;
}

// A folder counts as missing, as on DOS, which cannot open one: creating the
// file is then what is refused.
bool OutputExists(std::string_view dos_path) {
  std::string host_path = MapDosPath(dos_path);
  return OsNameTaken(host_path) && OsLookup(host_path) != OsEntry::kDirectory;
}

std::size_t ReadInput(InputFile& file, char* into, std::size_t capacity) {
  if (file.handle < 0) Fatal(kDosFileNotOpen, Place("reading", file.name));
  int error = 0;
  long got = OsRead(file.handle, into, capacity, &error);
  if (got < 0) Fatal(DosErrorOfRead(error), Place("reading", file.name));
  return static_cast<std::size_t>(got);
}

namespace {

// "reading" and the name of the file whose bytes are lent, kept where a lost
// page can find it without the heap.
char g_lent_place[128] = "reading";

[[noreturn]] void LostLentPage() { Fatal(kDosDiskReadError, g_lent_place); }

void NoteLentFile(const std::string& name) {
  std::snprintf(g_lent_place, sizeof g_lent_place, "reading %s", name.c_str());
  OsOnLostMappedPage(LostLentPage);
}

}  // namespace

const char* ViewInput(InputFile& file, uint64_t offset, std::size_t want, std::size_t* size) {
  if (file.handle < 0) Fatal(kDosFileNotOpen, Place("reading", file.name));
  *size = 0;
  uint64_t file_size = 0;
  // Only a regular file is lent (a pipe, say, is read as it comes).
  if (file.not_mappable || !OsRegularFileSize(file.handle, &file_size)) {
    file.not_mappable = true;
    return nullptr;
  }
  const char* view = nullptr;
  if (file_size > offset) {
    const uint64_t start = offset - offset % OsMapGranule();
    const auto skip = static_cast<std::size_t>(offset - start);
    const auto length = static_cast<std::size_t>(std::min<uint64_t>(want + skip, file_size - start));
    const char* map = OsMapForReading(file.handle, start, length);
    if (map == nullptr) {
      file.not_mappable = true;
    } else {
      if (file.map != nullptr) OsUnmap(file.map, file.map_size);
      NoteLentFile(file.name);
      file.map = map;
      file.map_size = length;
      view = map + skip;
      *size = length - skip;
    }
  }
  int error = 0;
  if (!OsSeek(file.handle, offset + *size, &error)) Fatal(DosErrorOfRead(error), Place("reading", file.name));
  return view;
}

void CloseInput(InputFile& file) {
  if (file.map != nullptr) OsUnmap(file.map, file.map_size);
  file.map = nullptr;
  file.map_size = 0;
  if (file.handle < 0) return;
  int error = 0;
  int handle = file.handle;
  file.handle = -1;
  if (!OsClose(handle, &error)) Fatal(DosErrorOfRead(error), Place("closing", file.name));
}

void ProtectNothing() {
  g_protected = Protected{};
  g_files_touched = false;
}

void ProtectFromWriting(std::string_view dos_path) {
  g_protected = Protected{};
  g_protected.set = true;
  g_protected.host_path = MapDosPath(dos_path);
  uint64_t device = 0, inode = 0;
  if (OsFileIdentity(g_protected.host_path, &device, &inode))
    g_protected.identities.emplace_back(device, inode);
  g_outputs.clear();  // a new run
  g_files_touched = false;
}

void LockFolder(std::string_view dos_dir, std::string_view log_name) {
  // A lock that a fatal stop left in this process (only where tests catch
  // the stop) is not ours to release.
  g_lock = FolderLock{};
  g_lock.log_name = std::string(log_name);
  int error = 0;
  int handle = OsLockFolder(MapDosPath(dos_dir), &error);
  if (handle >= 0) {
    g_lock.handle = handle;
    return;
  }
  uint16_t code = DosErrorOfOpen(error, false);
  if (code == kDosFileNotFound || code == kDosPathNotFound) return;
  Fatal(code, Place("locking the folder of", g_lock.log_name));
}

void UnlockFolder() {
  if (g_lock.handle < 0) return;
  int handle = g_lock.handle;
  g_lock.handle = -1;
  int error = 0;
  bool synced = OsSyncFolder(handle, &error);
  OsUnlockFolder(handle);
  if (!synced) Fatal(DosErrorOfWrite(error), Place("writing the folder of", g_lock.log_name));
}

void CreateOutput(OutputFile& file, std::string_view dos_path) {
  StartOutput(file, dos_path);
  OpenOutput(file, OsOpen::kCreate);
}

void AppendOutput(OutputFile& file, std::string_view dos_path) {
  StartOutput(file, dos_path);
  OpenOutput(file, OsOpen::kAppend);
}

void SyncOutput(OutputFile& file) {
  if (file.handle < 0) Fatal(kDosFileNotOpen, Place("writing", file.name));
  int error = 0;
  if (!OsSync(file.handle, &error)) Fatal(DosErrorOfWrite(error), Place("writing", file.name));
}

// Each line goes to the host as it is written, in one write, so that a failed
// write stops the run at that line.
void WriteOutputLine(OutputFile& file, std::string_view bytes) {
  if (file.handle < 0) Fatal(kDosFileNotOpen, Place("writing", file.name));
  file.line.assign(bytes).append("\r\n");
  int error = 0;
  if (!OsWriteAll(file.handle, file.line.data(), file.line.size(), &error)) {
    Fatal(DosErrorOfWrite(error), Place("writing", file.name));
  }
}

void CloseOutput(OutputFile& file) {
  if (file.handle < 0) return;
  int error = 0;
  int handle = file.handle;
  file.handle = -1;
  if (!OsClose(handle, &error)) Fatal(DosErrorOfWrite(error), Place("closing", file.name));
}

void CommitOutput(OutputFile& file) {
  CloseOutput(file);
  ReopenForAppend(file);
}

void ReopenForAppend(OutputFile& file) { OpenOutput(file, OsOpen::kAppend); }

}  // namespace vornex
