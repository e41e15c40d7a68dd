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
#include <vector>

#include "platform/console.h"
#include "platform/fatal.h"
#include "platform/names.h"
#include "platform/pending_files.h"
#include "platform/start.h"

namespace vornex {

namespace {

std::string Place(const char* action, const std::string& name) { return std::string(action) + " " + name; }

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
  if (file.handle >= 0 && !file.fresh.empty()) NotePending(file.fresh);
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

int64_t InputPlainSize(const InputFile& file) {
  return file.handle < 0 ? -1 : Os().files.plain_size(file.handle);
}

std::size_t ReadInputAt(InputFile& file, char* into, std::size_t capacity, uint64_t offset) {
  if (file.handle < 0) Fatal(kDosFileNotOpen, Place("reading", file.name));
  int error = 0;
  long got = Os().files.read_at(file.handle, into, capacity, offset, &error);
  if (got < 0) Fatal(DosErrorOfRead(error), Place("reading", file.name));
  return static_cast<std::size_t>(got);
}

long TryReadInputAt(const InputFile& file, char* into, std::size_t capacity, uint64_t offset) {
  int error = 0;
  return file.handle < 0 ? -1 : Os().files.read_at(file.handle, into, capacity, offset, &error);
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
  SetPendingFolder(folder);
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
  g_files.log_leaf = MatchIn(folder, where.leaf, false, &look, &failed, &error);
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
  SetPendingFolder(-1);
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
    if (named) NotePending(file.fresh);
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
  ForgetPending(file.fresh);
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
  file.line.assign(bytes).append("\r\n");
  WriteOutputBytes(file, file.line);
}

// A closed output is still the run's to the end (its identity kept): the
// debug log moved over the report's name is not replaced by the report.
void CloseOutput(OutputFile& file) {
  if (file.handle < 0) return;
  if (!file.placed && !file.fresh.empty() && g_files.folder >= 0) {
    Os().folders.remove_at(g_files.folder, file.fresh.c_str());
    ForgetPending(file.fresh);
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
  SetPendingFolder(folder);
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
  ForgetAllPending();
  SetPendingFolder(-1);
  SetFatalCleanup(RemovePendingFiles);
}

}  // namespace vornex
