// Implementation details: the log and the outputs live in the log's folder,
// which the run opens once (LockFolder); every later step works on that
// handle and a name in it, the log's opening and the case-insensitive match
// of a name included, so that the log and the outputs are always of one
// folder whatever happens to its path. An output is made as a fresh file and
// renamed over its name, so that no file that already exists is ever opened
// for writing: a link or hard link planted at the name can only be replaced,
// never written through. The report takes its name only when the run ends
// normally; the debug log at once. A fresh file that has not reached its name
// when a fatal stop or a signal comes is removed (with O_TMPFILE it has no
// name to remove until it is placed).
#include "platform/files.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/start.h"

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

// A DOS-style path split into the host folder it names (mapped by its path:
// "" for the current one) and its last part as given, which is matched in
// the folder's handle.
struct FolderAndLeaf {
  std::string folder;
  std::string leaf;
};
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

// The fresh files that have not yet reached their names, for a fatal stop or
// a signal to remove: fixed places written before they are marked used, so
// that a handler that comes at any moment reads a whole name or none.
constexpr std::size_t kPendingSlots = 3;
struct PendingSlot {
  volatile std::sig_atomic_t used = 0;
  char name[64] = {};
};
std::array<PendingSlot, kPendingSlots> g_pending;
volatile std::sig_atomic_t g_pending_folder = -1;

struct FilesState {
  // The log: its DOS name, its name in the folder, and the files it was
  // found to be when the folder was taken and when it was opened.
  std::string log_name;
  std::string log_leaf;
  bool log_known = false;
  bool log_unseen = false;  // its name could not be looked at
  std::vector<OsFileId> log_ids;
  // Its folder.
  int folder = -1;
  // The outputs made so far, closed ones too (compared by address, never
  // followed).
  std::vector<std::pair<const OutputFile*, OsFileId>> outputs;
  // Whether the console has been pushed out before the first output.
  bool files_touched = false;
};
FilesState g_files;

bool IsLogLeaf(const std::string& leaf) {
  return g_files.log_known &&
         (leaf == g_files.log_leaf || (kHostNamesIgnoreCase && SameIgnoringCase(leaf, g_files.log_leaf)));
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

void SetPending(const std::string& name) {
  for (PendingSlot& slot : g_pending) {
    if (slot.used != 0) continue;
    std::size_t n = std::min(name.size(), sizeof slot.name - 1);
    std::memcpy(slot.name, name.data(), n);
    slot.name[n] = '\0';
    slot.used = 1;
    return;
  }
}

void ClearPending(const std::string& name) {
  for (PendingSlot& slot : g_pending) {
    if (slot.used != 0 && name == slot.name) slot.used = 0;
  }
}

// The name in the folder held that leaf stands for: itself when something
// stands there, else the first name in byte order that differs only in case
// (where the host tells case apart), else leaf unchanged.
std::string MatchIn(int folder, const std::string& leaf, bool exact, OsLook* look, bool* failed, int* error) {
  *failed = !Os().folders.look_at(folder, leaf, look, error);
  if (*failed || look->kind != OsKind::kMissing || kHostNamesIgnoreCase || exact) return leaf;
  std::string match = MatchAmong(Os().folders.list_folder(folder), leaf);
  if (match != leaf) *failed = !Os().folders.look_at(folder, match, look, error);
  return match;
}
std::string MatchInFolder(const std::string& leaf, OsLook* look, bool* failed, int* error) {
  return MatchIn(g_files.folder, leaf, false, look, failed, error);
}

// A host path split into its folder ("" for the current one) and its last part.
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

// What an output's opening does first: the console pushed out once, the
// name in the folder found, the log's own name refused before anything else.
void StartOutput(OutputFile& file, std::string_view dos_path, const char* action) {
  if (!g_files.files_touched) {
    g_files.files_touched = true;
    ConsoleFlush();
  }
  file = OutputFile{};
  file.name = std::string(dos_path);
  file.action = action;
  // Nothing can be made in a folder that is not there.
  if (g_files.folder < 0) Fatal(kDosPathNotFound, Place(action, file.name));
  file.leaf = SplitDosPath(dos_path).leaf;
  if (IsLogLeaf(file.leaf)) Fatal(kDosAccessDenied, Place(action, file.name));
}

// What stands at the output's name (or at a name that differs only in case,
// where the host tells case apart, which the output then takes).
OsLook LookAtName(OutputFile& file, const char* action) {
  OsLook look;
  bool failed = false;
  int error = 0;
  file.leaf = MatchIn(g_files.folder, file.leaf, file.exact, &look, &failed, &error);
  if (failed) Fatal(DosErrorOfOpen(error, false), Place(action, file.name));
  return look;
}

// Only nothing or a plain file of one name that is neither the log nor the
// other output may be replaced.
void CheckReplaceable(const OutputFile& file, const char* action, const OsLook& look) {
  if (IsLogLeaf(file.leaf)) Fatal(kDosAccessDenied, Place(action, file.name));
  if (look.kind == OsKind::kMissing) return;
  if (look.kind != OsKind::kFile || look.links != 1 || IsLogFile(look.id) || IsOtherOutput(file, look.id)) {
    Fatal(kDosAccessDenied, Place(action, file.name));
  }
}

void MakeFresh(OutputFile& file, const char* action) {
  int error = 0;
  HoldStopSignals(true);
  file.handle = OsTrack(Os().folders.create_fresh(g_files.folder, file.leaf, &file.fresh, &error));
  if (file.handle >= 0 && !file.fresh.empty()) SetPending(file.fresh);
  HoldStopSignals(false);
  if (file.handle < 0) Fatal(DosErrorOfOpen(error, true), Place(action, file.name));
  if (!Os().files.handle_identity(file.handle, &file.id)) file.id = OsFileId{};
  ForgetOutput(file);
  g_files.outputs.emplace_back(&file, file.id);
}

// The old file's bytes into the fresh one, from a handle that must be the file looked at.
void CopyOld(OutputFile& file, const char* action, const OsLook& old) {
  int error = 0;
  int from = OsTrack(Os().folders.open_at(g_files.folder, file.leaf, false, &error));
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

void RemovePendingFiles() {
  const int folder = g_pending_folder;
  for (PendingSlot& slot : g_pending) {
    if (slot.used == 0) continue;
    if (folder >= 0) Os().folders.remove_at(folder, slot.name);
    slot.used = 0;
  }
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

namespace {

// The file read, once open: a directory is no file to read (DOS cannot open
// one either); a file is protected from being written by its identity.
bool TakeAsInput(InputFile& file) {
  int ignored = 0;
  if (Os().files.is_directory_handle(file.handle)) {
    OsClose(file.handle, &ignored);
    file.handle = -1;
    return false;
  }
  OsFileId id;
  if (Os().files.handle_identity(file.handle, &id)) g_files.log_ids.push_back(id);
  return true;
}

}  // namespace

bool OpenLog(InputFile& file) {
  file.name = g_files.log_name;
  if (g_files.folder < 0 || g_files.log_unseen) return false;
  int error = 0;
  file.handle = OsTrack(Os().folders.open_at(g_files.folder, g_files.log_leaf, true, &error));
  return file.handle >= 0 && TakeAsInput(file);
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

void LockFolder(std::string_view dos_log_name) {
  g_files.log_name = std::string(dos_log_name);
  const FolderAndLeaf where = SplitDosPath(dos_log_name);
  int error = 0;
  int folder = OsTrack(Os().folders.open_folder(where.folder, &error));
  if (folder < 0) {
    // A folder that is not there (or a file where it should be): the log is
    // missing too, and no output can be made.
    uint16_t code = DosErrorOfOpen(error, false);
    if (code == kDosFileNotFound || code == kDosPathNotFound) return;
    Fatal(code, Place("locking the folder of", g_files.log_name));
  }
  g_files.folder = folder;
  g_pending_folder = folder;
  switch (Os().folders.lock_folder(folder, &error)) {
    case OsLock::kHeld:
    case OsLock::kUnsupported:  // as on DOS, which had no locks: each output is the run's own all the same
      break;
    case OsLock::kBusy:
      Fatal(kDosAccessDenied, Place("locking the folder of", g_files.log_name));
    case OsLock::kFailed:
      Fatal(DosErrorOfOpen(error, false), Place("locking the folder of", g_files.log_name));
  }
  // The log's name in the folder. A look that fails there is the log's
  // tested opening failing: the log is not found.
  OsLook look;
  bool failed = false;
  g_files.log_leaf = MatchInFolder(where.leaf, &look, &failed, &error);
  g_files.log_known = true;
  g_files.log_unseen = failed;
  OsFileId id;
  if (Os().folders.identity_at(folder, g_files.log_leaf, &id)) g_files.log_ids.push_back(id);
}

void UnlockFolder() {
  if (g_files.folder < 0) return;
  int folder = g_files.folder;
  g_files.folder = -1;
  RemovePendingFiles();
  g_pending_folder = -1;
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
}

void CreateOutputAfterOld(OutputFile& file, std::string_view dos_path) {
  constexpr const char* kAction = "opening for appending";
  StartOutput(file, dos_path, kAction);
  const OsLook old = LookAtName(file, kAction);
  // No file to add to (a folder cannot be opened as one, as on DOS): the
  // output is created.
  if (old.kind == OsKind::kMissing || old.kind == OsKind::kDirectory) {
    file.action = "creating";
    CheckReplaceable(file, file.action, old);
    MakeFresh(file, file.action);
    return;
  }
  CheckReplaceable(file, kAction, old);
  MakeFresh(file, kAction);
  CopyOld(file, kAction, old);
}

namespace {

// What stands at the name is looked at again, just before the rename: the
// fresh file takes its permission bits (or a new file's) and then its name;
// closing first, the name is the last thing the file is given.
void PutAtName(OutputFile& file, bool closing) {
  if (file.handle < 0) Fatal(kDosFileNotOpen, Place(file.action, file.name));
  const OsLook old = LookAtName(file, file.action);
  CheckReplaceable(file, file.action, old);
  int error = 0;
  const uint32_t permissions = old.kind == OsKind::kMissing ? kOsNewFilePermissions : old.permissions;
  if (!Os().folders.keep_fresh(file.handle, permissions, &error)) {
    Fatal(DosErrorOfWrite(error), Place(file.action, file.name));
  }
  if (file.fresh.empty()) {
    HoldStopSignals(true);
    const bool named = Os().folders.name_fresh(g_files.folder, file.handle, &file.fresh, &error);
    if (named) SetPending(file.fresh);
    HoldStopSignals(false);
    if (!named) Fatal(DosErrorOfOpen(error, true), Place(file.action, file.name));
  }
  if (closing) {
    int handle = file.handle;
    file.handle = -1;
    if (!OsClose(handle, &error)) Fatal(DosErrorOfWrite(error), Place("closing", file.name));
  }
  if (!Os().folders.rename_at(g_files.folder, file.fresh, file.leaf, &error)) {
    Fatal(DosErrorOfOpen(error, true), Place(file.action, file.name));
  }
  ClearPending(file.fresh);
  file.placed = true;
}

}  // namespace

void PlaceOutput(OutputFile& file) { PutAtName(file, false); }

void CloseOutputIntoPlace(OutputFile& file) { PutAtName(file, true); }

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

// A closed output is still the run's to the end (its identity kept): the
// debug log moved over the report's name is not replaced by the report.
void CloseOutput(OutputFile& file) {
  if (file.handle < 0) return;
  if (!file.placed && !file.fresh.empty() && g_files.folder >= 0) {
    Os().folders.remove_at(g_files.folder, file.fresh.c_str());
    ClearPending(file.fresh);
  }
  int error = 0;
  int handle = file.handle;
  file.handle = -1;
  if (!OsClose(handle, &error)) Fatal(DosErrorOfWrite(error), Place("closing", file.name));
}

bool OpenHostInput(InputFile& file, const std::string& host_path, bool ignore_case, std::string* why) {
  file = InputFile{};
  file.name = host_path;
  if (host_path == "-") {
    file.name = "standard input";
    file.handle = OsTrack(Os().console.standard_input());
    if (file.handle >= 0 && TakeAsInput(file)) return true;
    *why = "cannot be read";
    return false;
  }
  const FolderAndLeaf where = SplitHostPath(host_path);
  int error = 0;
  int folder = OsTrack(Os().folders.open_folder(where.folder, &error));
  if (folder < 0) {
    *why = Os().errors.describe(error);
    return false;
  }
  OsLook look;
  bool failed = false;
  std::string leaf = where.leaf.empty() ? std::string(".") : where.leaf;
  if (ignore_case) leaf = MatchIn(folder, leaf, false, &look, &failed, &error);
  file.name = where.folder + leaf;
  int ignored = 0;
  file.handle = failed ? -1 : OsTrack(Os().folders.open_at(folder, leaf, true, &error));
  OsClose(folder, &ignored);
  if (file.handle < 0) {
    *why = Os().errors.describe(error);
    return false;
  }
  if (TakeAsInput(file)) return true;
  *why = "Is a directory";
  return false;
}

int64_t InputModified(const InputFile& file) {
  int64_t nanoseconds = 0;
  if (file.handle < 0 || !Os().files.handle_modified(file.handle, &nanoseconds)) return 0;
  return nanoseconds;
}

void CreateHostOutput(OutputFile& file, const std::string& host_path) {
  constexpr const char* kAction = "creating";
  file = OutputFile{};
  file.name = host_path;
  file.action = kAction;
  file.exact = true;
  const FolderAndLeaf where = SplitHostPath(host_path);
  file.leaf = where.leaf;
  if (file.leaf.empty() || file.leaf == "." || file.leaf == "..")
    Fatal(kDosAccessDenied, Place(kAction, file.name));
  int error = 0;
  int folder = OsTrack(Os().folders.open_folder(where.folder, &error));
  if (folder < 0) Fatal(DosErrorOfOpen(error, true), Place(kAction, file.name));
  g_files.folder = folder;
  g_pending_folder = folder;
  g_files.log_name = host_path;
  const OsLook old = LookAtName(file, kAction);
  CheckReplaceable(file, kAction, old);
  MakeFresh(file, kAction);
}

void WriteOutputBytes(OutputFile& file, std::string_view bytes) {
  if (file.handle < 0) Fatal(kDosFileNotOpen, Place("writing", file.name));
  int error = 0;
  if (!Os().files.write_all(file.handle, bytes.data(), bytes.size(), &error)) {
    Fatal(DosErrorOfWrite(error), Place("writing", file.name));
  }
}

void ResetFiles() {
  g_files = FilesState{};
  for (PendingSlot& slot : g_pending) slot.used = 0;
  g_pending_folder = -1;
  SetFatalCleanup(RemovePendingFiles);
}

}  // namespace vornex
