// Text files named by DOS-style paths. A name such as C:\FIDO\T-MAIL.LOG is
// mapped onto the host: "\" and "/" both separate, a leading drive is dropped,
// and each part is matched against what exists without regard to case (an
// exact match first, else the first match in byte order). A file that does not
// exist yet is created under the name as given. On Windows these are the
// system's own rules, and the name goes to it unchanged, drive and all.
//
// Every failure but the one tested opening of an input file is a fatal stop
// with its DOS error number; the place names the operation and the DOS name.
#ifndef VORNEX_PLATFORM_FILES_H_
#define VORNEX_PLATFORM_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os.h"

namespace vornex {

// Upper case as DOS makes it for names and keys: only a to z change.
inline char DosUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The host path that a DOS-style name stands for.
std::string MapDosPath(std::string_view dos_path);

struct InputFile {
  int handle = -1;
  std::string name;  // the DOS name, for messages
};

// The tested opening: false when the file cannot be opened for reading (it is
// missing, or it is a directory, which DOS cannot open either).
bool OpenInput(InputFile& file, std::string_view dos_path);
// Up to capacity bytes; 0 at the physical end.
std::size_t ReadInput(InputFile& file, char* into, std::size_t capacity);
void CloseInput(InputFile& file);

// The file the run reads: an output under its name or that is its file (under
// any name) is refused with "access denied", so that a report or debug log
// never replaces the log it is made from.
void ProtectFromWriting(std::string_view dos_path);

// The folder of the log, where the outputs are made: opened once, and locked
// for one run at a time from before the run touches a file to its end. A
// folder that another run holds stops this one with "access denied" before it
// touches anything; a folder that does not exist needs no lock (nothing can
// be made in it), and one on a file system without locks goes on unlocked.
void LockFolder(std::string_view dos_log_name);
// Puts the folder's new entries on the device and lets the next run in.
void UnlockFolder();

// The report and the debug log. Each is a fresh file of the run's own, made
// under a name nobody can guess in the log's folder and then renamed over
// its name, and kept open to the end of the run. What stood at the name must
// have been nothing or a plain file of one name that is neither the log nor
// the run's other output (not a folder, a link, a FIFO, a socket or a
// device); anything else is "access denied" and nothing is replaced. The
// fresh file takes the permission bits of the one it replaces.
struct OutputFile {
  int handle = -1;
  std::string name;   // the DOS name, for messages
  std::string leaf;   // its name in the folder
  std::string fresh;  // the fresh file's name until it has the output's
  std::string line;   // the line being written with its line end
  OsFileId id;
};

// A fresh file at the name, empty.
void CreateOutput(OutputFile& file, std::string_view dos_path);
// A fresh file at the name that begins with the bytes of the file it
// replaces (a missing file has none): the old bytes are copied before the
// rename, so that a failure on the way leaves the old file as it was.
void CreateOutputAfterOld(OutputFile& file, std::string_view dos_path);
// The bytes and CR LF, the line end of every file the program writes.
void WriteOutputLine(OutputFile& file, std::string_view bytes);
// Everything written so far is on the device (once, before a run ends).
void SyncOutput(OutputFile& file);
void CloseOutput(OutputFile& file);

// A new run: no file protected, no folder held, no output made, the console
// not yet pushed out before a file.
void ResetFiles();

}  // namespace vornex

#endif  // VORNEX_PLATFORM_FILES_H_
