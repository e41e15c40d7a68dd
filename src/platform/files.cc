#include "platform/files.h"

#include <algorithm>
#include <vector>

#include "platform/fatal.h"
#include "platform/os.h"

namespace vornex {

namespace {

constexpr std::size_t kOutputBuffer = 1 << 16;

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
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
};
Protected g_protected;

bool IsProtected(const std::string& host_path) {
  if (!g_protected.set) return false;
  uint64_t device_a = 0, inode_a = 0, device_b = 0, inode_b = 0;
  bool a = OsFileIdentity(host_path, &device_a, &inode_a);
  bool b = OsFileIdentity(g_protected.host_path, &device_b, &inode_b);
  if (a && b && inode_a != 0) return device_a == device_b && inode_a == inode_b;
  return host_path == g_protected.host_path ||
         (kHostNamesIgnoreCase && SameIgnoringCase(host_path, g_protected.host_path));
}

void OpenOutput(OutputFile& file, std::string_view dos_path, OsOpen how) {
  file.name = std::string(dos_path);
  file.host_path = MapDosPath(dos_path);
  file.pending.clear();
  const char* action = how == OsOpen::kCreate ? "creating" : "opening for appending";
  if (IsProtected(file.host_path)) Fatal(kDosAccessDenied, Place(action, file.name));
  int error = 0;
  file.handle = OsOpenFile(file.host_path, how, &error);
  if (file.handle < 0) {
    uint16_t code = DosErrorOfOpen(error, true);
    std::size_t slash = file.host_path.find_last_of("/\\");
    if (code == kDosFileNotFound && slash != std::string::npos && slash > 0 &&
        OsLookup(file.host_path.substr(0, slash)) != OsEntry::kDirectory) {
      code = kDosPathNotFound;
    }
    Fatal(code, Place(action, file.name));
  }
}

void Flush(OutputFile& file) {
  if (file.pending.empty()) return;
  int error = 0;
  if (!OsWriteAll(file.handle, file.pending.data(), file.pending.size(), &error)) {
    Fatal(DosErrorOfWrite(error), Place("writing", file.name));
  }
  file.pending.clear();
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
  if (path.size() >= 2 && path[1] == ':' && FoldCase(path[0]) >= 'A' && FoldCase(path[0]) <= 'Z') {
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
  int error = 0;
  file.handle = OsOpenFile(MapDosPath(dos_path), OsOpen::kRead, &error);
  if (file.handle < 0) return false;
  if (OsIsDirectoryHandle(file.handle)) {
    OsClose(file.handle, &error);
    file.handle = -1;
    return false;
  }
  return true;
}

bool InputExists(std::string_view dos_path) {
  InputFile probe;
  if (!OpenInput(probe, dos_path)) return false;
  CloseInput(probe);
  return true;
}

std::size_t ReadInput(InputFile& file, char* into, std::size_t capacity) {
  if (file.handle < 0) Fatal(kDosFileNotOpen, Place("reading", file.name));
  int error = 0;
  long got = OsRead(file.handle, into, capacity, &error);
  if (got < 0) Fatal(DosErrorOfRead(error), Place("reading", file.name));
  return static_cast<std::size_t>(got);
}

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

void ProtectFromWriting(std::string_view dos_path) {
  g_protected.set = true;
  g_protected.host_path = MapDosPath(dos_path);
}

void CreateOutput(OutputFile& file, std::string_view dos_path) { OpenOutput(file, dos_path, OsOpen::kCreate); }

void AppendOutput(OutputFile& file, std::string_view dos_path) { OpenOutput(file, dos_path, OsOpen::kAppend); }

void WriteOutput(OutputFile& file, std::string_view bytes) {
  if (file.handle < 0) Fatal(kDosFileNotOpen, Place("writing", file.name));
  file.pending.append(bytes);
  if (file.pending.size() >= kOutputBuffer) Flush(file);
}

void WriteOutputLine(OutputFile& file, std::string_view bytes) {
  WriteOutput(file, bytes);
  WriteOutput(file, "\r\n");
}

void CloseOutput(OutputFile& file) {
  if (file.handle < 0) return;
  Flush(file);
  int error = 0;
  int handle = file.handle;
  file.handle = -1;
  if (!OsClose(handle, &error)) Fatal(DosErrorOfWrite(error), Place("closing", file.name));
}

void CommitOutput(OutputFile& file) {
  CloseOutput(file);
  ReopenForAppend(file);
}

void ReopenForAppend(OutputFile& file) {
  int error = 0;
  file.handle = OsOpenFile(file.host_path, OsOpen::kAppend, &error);
  if (file.handle < 0) Fatal(DosErrorOfOpen(error, true), Place("opening for appending", file.name));
}

}  // namespace vornex
