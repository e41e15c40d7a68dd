// Text files named by DOS-style paths (their names as names.h maps them). A
// file that does not exist yet is created under the name as given.
//
// Every failure but the one tested opening of an input file is a fatal stop
// with its DOS error number; the place names the operation and the DOS name.
#ifndef VORNEX_PLATFORM_FILES_H_
#define VORNEX_PLATFORM_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/names.h"
#include "platform/os.h"

namespace vornex {

struct InputFile {
  int handle = -1;
  std::string name;  // the DOS name, for messages
};

// The folder of the log, where the outputs are made: opened once, and locked
// for one run at a time from before the run touches a file to its end. A
// folder that another run holds stops this one with "access denied" before it
// touches anything; a folder that does not exist needs no lock (nothing can
// be made in it, and the log is missing), and one on a file system without
// locks goes on unlocked. The log is found in the folder held, and is
// protected from then on: an output under its name or that is its file
// (under any name) is refused with "access denied", so that a report or
// debug log never replaces the log it is made from.
void LockFolder(std::string_view dos_log_name);
// Puts the folder's new entries on the device and lets the next run in.
void UnlockFolder();

// The tested opening of the log named to LockFolder, in the folder held:
// false when it cannot be opened for reading (it is missing, or it is a
// directory, which DOS cannot open either).
bool OpenLog(InputFile& file);
// Up to capacity bytes; 0 at the physical end.
std::size_t ReadInput(InputFile& file, char* into, std::size_t capacity);
// A plain file's size where it can be read at any place (ReadInputAt), from
// several threads at once (TryReadInputAt); -1 for a FIFO, a device or
// standard input, which are read in turn.
int64_t InputPlainSize(const InputFile& file);
// Up to capacity bytes at offset; 0 at the physical end. A failure is the
// fatal stop of ReadInput.
std::size_t ReadInputAt(InputFile& file, char* into, std::size_t capacity, uint64_t offset);
// The same from any thread: -1 when the read fails, and nothing stopped.
long TryReadInputAt(const InputFile& file, char* into, std::size_t capacity, uint64_t offset);
void CloseInput(InputFile& file);

// The report and the debug log. Each is a fresh file of the run's own in the
// log's folder, readable by its owner only while it is written, that takes
// the output's name with PlaceOutput, and is kept open to the end of the run.
// What stands at the name, when the fresh file is made and again when it
// takes the name, must be nothing or a plain file of one name that is neither
// the log nor the run's other output (not a folder, a link, a FIFO, a socket
// or a device); anything else is "access denied" and nothing is replaced.
// Placed, the file takes the permission bits of the one it replaces.
struct OutputFile {
  int handle = -1;
  std::string name;                 // the DOS name, for messages
  std::string leaf;                 // its name in the folder
  std::string fresh;                // the fresh file's name until it has the output's ("" for none)
  std::string line;                 // the line being written with its line end
  const char* action = "creating";  // what a failure names
  bool exact = false;               // the name as given, never another that differs only in case
  bool placed = false;
  OsFileId id;
};

// A fresh file for the name, empty.
void CreateOutput(OutputFile& file, std::string_view dos_path);
// A fresh file for the name that begins with the bytes of the file it is to
// replace (a missing file has none): the old bytes are copied into it, so
// that a failure before it is placed leaves the old file as it was.
void CreateOutputAfterOld(OutputFile& file, std::string_view dos_path);
// The fresh file takes the output's name, in place of the old file, and
// stays open.
void PlaceOutput(OutputFile& file);
// The same for a file that is complete: closed, then given the name.
void CloseOutputIntoPlace(OutputFile& file);
// The bytes and CR LF, the line end of every file the program writes.
void WriteOutputLine(OutputFile& file, std::string_view bytes);
// Everything written so far is on the device (once, before a run ends).
void SyncOutput(OutputFile& file);
// A file that was never placed is given up: it leaves no trace.
void CloseOutput(OutputFile& file);

// For the programs of the host (vornex-summary), whose names are host paths
// used as given. The file they read: opened through its folder (a link
// followed, a FIFO without waiting for a writer; with ignore_case, the last
// part matched as the day report matches its log), and protected as the log
// is; "-" is standard input. False with *why, the host's words, when it
// cannot be opened.
bool OpenHostInput(InputFile& file, const std::string& host_path, bool ignore_case, std::string* why);
// When the file read was last changed (0 when that cannot be told), for
// putting a set of logs in the order they were written.
int64_t InputModified(const InputFile& file);

// Their output: the folder of the path opened once (not locked) and a fresh
// file made there for the name exactly as given, which PlaceOutput or
// CloseOutputIntoPlace put in place; UnlockFolder closes the folder. Every
// failure, and a name that is the file read, is a fatal stop.
void CreateHostOutput(OutputFile& file, const std::string& host_path);
// Bytes as they are, in one write.
void WriteOutputBytes(OutputFile& file, std::string_view bytes);

// A new run: no file protected, no folder held, no output made, the console
// not yet pushed out before a file.
void ResetFiles();

}  // namespace vornex

#endif  // VORNEX_PLATFORM_FILES_H_
