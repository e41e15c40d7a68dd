// Implementation details: the outputs live in the log's folder, which the run
// opens once (LockFolder); every output operation works on that handle and
// the output's name in it. An output is made as a fresh file and renamed over
// its name, so that no file that already exists is ever opened for writing: a
// link or hard link planted at the name can only be replaced, never written
// through. A fresh file that has not reached its name when a fatal stop
// comes is removed by the stop.
#include "platform/files.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/console.h"
#include "platform/fatal.h"

namespace vornex {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (DosUpper(a[i]) != DosUpper(b[i])) return false;
  }
  return true;
}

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

std::string Place(const char* action, const std::string& name) { return std::string(action) + " " + name; }

// A host path split into its folder ("" for the current one) and its last part.
struct FolderAndLeaf {
  std::string folder;
  std::string leaf;
};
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

// The fresh files that have not yet reached their names, for a fatal stop to
// remove; fixed places, since a stop allocates nothing.
constexpr std::size_t kOutputs = 2;

struct FilesState {
  // The log.
  bool protected_set = false;
  std::string log_host_path;
  std::vector<OsFileId> log_ids;  // when protected and when opened
  // Its folder.
  int folder = -1;
  std::string log_name;  // the DOS name, for messages
  // The outputs made so far (compared by address, never followed), and the
  // fresh files not yet at their names.
  std::vector<std::pair<const OutputFile*, OsFileId>> outputs;
  std::array<std::string, kOutputs> pending;
  // Whether the console has been pushed out before the first output.
  bool files_touched = false;
};
FilesState g_files;

bool IsLogName(const std::string& host_path) {
  return g_files.protected_set &&
         (host_path == g_files.log_host_path ||
          (kHostNamesIgnoreCase && SameIgnoringCase(host_path, g_files.log_host_path)));
}
bool IsLogFile(const OsFileId& id) {
  return std::find(g_files.log_ids.begin(), g_files.log_ids.end(), id) != g_files.log_ids.end();
}
bool IsOtherOutput(const OutputFile& file, const OsFileId& id) {
  return std::any_of(g_files.outputs.begin(), g_files.outputs.end(),
                     [&](const auto& other) { return other.first != &file && other.second == id; });
}

void ForgetOutput(const OutputFile& file) {
  auto& outputs = g_files.outputs;
  outputs.erase(
      std::remove_if(outputs.begin(), outputs.end(), [&](const auto& o) { return o.first == &file; }),
      outputs.end());
}

// Called by a fatal stop: nothing here allocates.
void RemovePending() {
  for (std::string& name : g_files.pending) {
    if (!name.empty() && g_files.folder >= 0) Os().folders.remove_at(g_files.folder, name);
    name.clear();
  }
}

void SetPending(const std::string& name, bool pending) {
  for (std::string& slot : g_files.pending) {
    if (pending && slot.empty()) {
      slot = name;
      return;
    }
    if (!pending && slot == name) slot.clear();
  }
}

// What an output's opening does first: the console pushed out once, the
// name in the folder found, the log's own name refused before anything else.
void StartOutput(OutputFile& file, std::string_view dos_path, const char* action) {
  if (!g_files.files_touched) {
    g_files.files_touched = true;
    ConsoleFlush();
  }
  file = OutputFile{};
  file.name = std::string(dos_path);
  const std::string host_path = MapDosPath(dos_path);
  if (IsLogName(host_path)) Fatal(kDosAccessDenied, Place(action, file.name));
  // Nothing can be made in a folder that is not there.
  if (g_files.folder < 0) Fatal(kDosPathNotFound, Place(action, file.name));
  file.leaf = SplitHostPath(host_path).leaf;
}

void Look(const OutputFile& file, const char* action, OsLook* look) {
  int error = 0;
  if (!Os().folders.look_at(g_files.folder, file.leaf, look, &error))
    Fatal(DosErrorOfOpen(error, false), Place(action, file.name));
}

// What stands at the output's name (or at a name that differs only in case,
// where the host tells case apart).
OsLook LookAtName(OutputFile& file, const char* action) {
  OsLook look;
  Look(file, action, &look);
  if (look.kind == OsKind::kMissing && !kHostNamesIgnoreCase) {
    std::string match = MatchAmong(Os().folders.list_folder(g_files.folder), file.leaf);
    if (match != file.leaf) {
      file.leaf = match;
      Look(file, action, &look);
    }
  }
  return look;
}

// Only nothing or a plain file of one name that is neither the log nor the
// other output may be replaced.
void CheckReplaceable(const OutputFile& file, const char* action, const OsLook& look) {
  if (look.kind == OsKind::kMissing) return;
  if (look.kind != OsKind::kFile || look.links != 1 || IsLogFile(look.id) || IsOtherOutput(file, look.id)) {
    Fatal(kDosAccessDenied, Place(action, file.name));
  }
}

void MakeFresh(OutputFile& file, const char* action) {
  int error = 0;
  file.handle = OsTrack(Os().folders.create_fresh(g_files.folder, file.leaf, &file.fresh, &error));
  if (file.handle < 0) Fatal(DosErrorOfOpen(error, true), Place(action, file.name));
  SetPending(file.fresh, true);
  if (!Os().files.handle_identity(file.handle, &file.id)) file.id = OsFileId{};
  ForgetOutput(file);
  g_files.outputs.emplace_back(&file, file.id);
}

// The fresh file takes the old one's permission bits and then its name.
void PutAtName(OutputFile& file, const char* action, const OsLook* old) {
  int error = 0;
  if (old != nullptr && !Os().folders.set_permissions(file.handle, old->permissions, &error)) {
    Fatal(DosErrorOfWrite(error), Place(action, file.name));
  }
  if (!Os().folders.rename_at(g_files.folder, file.fresh, file.leaf, &error)) {
    Fatal(DosErrorOfOpen(error, true), Place(action, file.name));
  }
  SetPending(file.fresh, false);
}

// The old file's bytes into the fresh one, from a handle that must be the file looked at.
void CopyOld(OutputFile& file, const char* action, const OsLook& old) {
  int error = 0;
  int from = OsTrack(Os().folders.open_at(g_files.folder, file.leaf, &error));
  if (from < 0) Fatal(DosErrorOfOpen(error, false), Place(action, file.name));
  OsFileId id;
  if (!Os().files.handle_identity(from, &id) || !(id == old.id)) {
    OsClose(from, &error);
    Fatal(kDosAccessDenied, Place(action, file.name));
  }
  std::array<char, 1 << 16> bytes;
  for (;;) {
    long got = Os().files.read(from, bytes.data(), bytes.size(), &error);
    if (got < 0) Fatal(DosErrorOfRead(error), Place("reading", file.name));
    if (got == 0) break;
    if (!Os().files.write_all(file.handle, bytes.data(), static_cast<std::size_t>(got), &error)) {
      Fatal(DosErrorOfWrite(error), Place("writing", file.name));
    }
  }
  if (!OsClose(from, &error)) Fatal(DosErrorOfRead(error), Place("closing", file.name));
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
  file.handle = OsTrack(Os().files.open_file(host_path, &error));
  if (file.handle < 0) return false;
  if (Os().files.is_directory_handle(file.handle)) {
    OsClose(file.handle, &error);
    file.handle = -1;
    return false;
  }
  OsFileId id;
  if (g_files.protected_set && host_path == g_files.log_host_path &&
      Os().files.handle_identity(file.handle, &id)) {
    g_files.log_ids.push_back(id);
  }
  return true;
}

std::size_t ReadInput(InputFile& file, char* into, std::size_t capacity) {
  if (file.handle < 0) Fatal(kDosFileNotOpen, Place("reading", file.name));
  int error = 0;
  long got = Os().files.read(file.handle, into, capacity, &error);
  if (got < 0) Fatal(DosErrorOfRead(error), Place("reading", file.name));
  return static_cast<std::size_t>(got);
}

void CloseInput(InputFile& file) {
  if (file.handle < 0) return;
  int error = 0;
  int handle = file.handle;
  file.handle = -1;
  if (!OsClose(handle, &error)) Fatal(DosErrorOfRead(error), Place("closing", file.name));
}

void ProtectFromWriting(std::string_view dos_path) {
  g_files.protected_set = true;
  g_files.log_host_path = MapDosPath(dos_path);
  g_files.log_ids.clear();
  OsFileId id;
  if (Os().files.file_identity(g_files.log_host_path, &id)) g_files.log_ids.push_back(id);
}

void LockFolder(std::string_view dos_log_name) {
  g_files.log_name = std::string(dos_log_name);
  const std::string folder_path = SplitHostPath(MapDosPath(dos_log_name)).folder;
  int error = 0;
  int folder = OsTrack(Os().folders.open_folder(folder_path, &error));
  if (folder < 0) {
    // A folder that is not there (or a file where it should be): the log is
    // missing too, and no output can be made.
    uint16_t code = DosErrorOfOpen(error, false);
    if (code == kDosFileNotFound || code == kDosPathNotFound) return;
    Fatal(code, Place("locking the folder of", g_files.log_name));
  }
  g_files.folder = folder;
  switch (Os().folders.lock_folder(folder, &error)) {
    case OsLock::kHeld:
    case OsLock::kUnsupported:  // as on DOS, which had no locks: each output is the run's own all the same
      return;
    case OsLock::kBusy:
      Fatal(kDosAccessDenied, Place("locking the folder of", g_files.log_name));
    case OsLock::kFailed:
      Fatal(DosErrorOfOpen(error, false), Place("locking the folder of", g_files.log_name));
  }
}

void UnlockFolder() {
  if (g_files.folder < 0) return;
  int folder = g_files.folder;
  g_files.folder = -1;
  int error = 0;
  int close_error = 0;
  const bool synced = Os().files.sync(folder, &error);
  const bool closed = OsClose(folder, &close_error);
  if (!synced || !closed) {
    Fatal(DosErrorOfWrite(synced ? close_error : error), Place("writing the folder of", g_files.log_name));
  }
}

void CreateOutput(OutputFile& file, std::string_view dos_path) {
  constexpr const char* kAction = "creating";
  StartOutput(file, dos_path, kAction);
  const OsLook old = LookAtName(file, kAction);
  CheckReplaceable(file, kAction, old);
  MakeFresh(file, kAction);
  PutAtName(file, kAction, old.kind == OsKind::kMissing ? nullptr : &old);
}

void CreateOutputAfterOld(OutputFile& file, std::string_view dos_path) {
  constexpr const char* kAction = "opening for appending";
  StartOutput(file, dos_path, kAction);
  const OsLook old = LookAtName(file, kAction);
  // No file to add to (a folder cannot be opened as one, as on DOS): the
  // output is created.
  if (old.kind == OsKind::kMissing || old.kind == OsKind::kDirectory) {
    CheckReplaceable(file, "creating", old);
    MakeFresh(file, "creating");
    PutAtName(file, "creating", nullptr);
    return;
  }
  CheckReplaceable(file, kAction, old);
  MakeFresh(file, kAction);
  CopyOld(file, kAction, old);
  PutAtName(file, kAction, &old);
}

void SyncOutput(OutputFile& file) {
  if (file.handle < 0) Fatal(kDosFileNotOpen, Place("writing", file.name));
  int error = 0;
  if (!Os().files.sync(file.handle, &error)) Fatal(DosErrorOfWrite(error), Place("writing", file.name));
}

// Each line goes to the host as it is written, in one write, so that a failed
// write stops the run at that line.
void WriteOutputLine(OutputFile& file, std::string_view bytes) {
  if (file.handle < 0) Fatal(kDosFileNotOpen, Place("writing", file.name));
  file.line.assign(bytes).append("\r\n");
  int error = 0;
  if (!Os().files.write_all(file.handle, file.line.data(), file.line.size(), &error)) {
    Fatal(DosErrorOfWrite(error), Place("writing", file.name));
  }
}

void CloseOutput(OutputFile& file) {
  ForgetOutput(file);
  if (file.handle < 0) return;
  int error = 0;
  int handle = file.handle;
  file.handle = -1;
  if (!OsClose(handle, &error)) Fatal(DosErrorOfWrite(error), Place("closing", file.name));
}

void ResetFiles() {
  g_files = FilesState{};
  SetFatalCleanup(RemovePending);
}

}  // namespace vornex
