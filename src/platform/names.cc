#include "platform/names.h"

#include <algorithm>

namespace vornex {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (DosUpper(a[i]) != DosUpper(b[i])) return false;
  }
  return true;
}

namespace {

// The first name in byte order that differs from part only in case, else part.
std::string MatchAmong(std::vector<std::string> names, const std::string& part) {
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (SameIgnoringCase(name, part)) return name;
  }
  return part;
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
  if (Os().names.lookup(Join(dir, part)) != OsEntry::kMissing) return part;
  return MatchAmong(Os().names.list_directory(dir.empty() ? std::string(".") : dir), part);
}
#endif

}  // namespace

FolderAndLeaf SplitDosPath(std::string_view dos_path) {
#ifdef _WIN32
  std::string path(dos_path);
  std::size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos && path.size() >= 2 && path[1] == ':') cut = 1;
  if (cut == std::string::npos) return {std::string(), path};
  return {path.substr(0, cut + 1), path.substr(cut + 1)};
#else
  // The drive goes as MapDosPath drops it: once, from the front.
  std::string path(dos_path);
  std::replace(path.begin(), path.end(), '\\', '/');
  std::size_t cut = path.rfind('/');
  if (cut != std::string::npos) return {MapDosPath(path.substr(0, cut + 1)), path.substr(cut + 1)};
  if (path.size() >= 2 && path[1] == ':' && DosUpper(path[0]) >= 'A' && DosUpper(path[0]) <= 'Z') {
    path.erase(0, 2);
  }
  return {std::string(), path};
#endif
}

FolderAndLeaf SplitHostPath(const std::string& host_path) {
#ifdef _WIN32
  std::size_t cut = host_path.find_last_of("\\/");
  if (cut == std::string::npos && host_path.size() >= 2 && host_path[1] == ':') cut = 1;
#else
  std::size_t cut = host_path.rfind('/');
#endif
  if (cut == std::string::npos) return {std::string(), host_path};
  return {host_path.substr(0, cut + 1), host_path.substr(cut + 1)};
}

std::string MatchIn(int folder, const std::string& leaf, bool exact, OsLook* look, bool* failed, int* error) {
  *failed = !Os().folders.look_at(folder, leaf, look, error);
  if (*failed || look->kind != OsKind::kMissing || kHostNamesIgnoreCase || exact) return leaf;
  std::string match = MatchAmong(Os().folders.list_folder(folder), leaf);
  if (match != leaf) *failed = !Os().folders.look_at(folder, match, look, error);
  return match;
}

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

}  // namespace vornex
