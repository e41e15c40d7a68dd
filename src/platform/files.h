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

namespace vornex {

// Upper case as DOS makes it for names and keys: only a to z change.
inline char DosUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The host path that a DOS-style name stands for.
std::string MapDosPath(std::string_view dos_path);

struct InputFile {
  int handle = -1;
  std::string name;  // the DOS name, for messages
  // The stretch ViewInput lent last, and whether the file cannot be lent.
  const char* map = nullptr;
  std::size_t map_size = 0;
  bool not_mappable = false;
};

// The tested opening: false when the file cannot be opened for reading (it is
// missing, or it is a directory, which DOS cannot open either).
bool OpenInput(InputFile& file, std::string_view dos_path);
// Up to capacity bytes; 0 at the physical end.
std::size_t ReadInput(InputFile& file, char* into, std::size_t capacity);
// Up to `want` bytes of the file from offset on, lent in place (*size of
// them) where the host can map the file, valid until a later call lends
// others or the file is closed. ReadInput goes on after the last byte lent,
// from offset when nothing is (nullptr: at the end of the file, or it cannot
// be mapped, and then it never is).
const char* ViewInput(InputFile& file, uint64_t offset, std::size_t want, std::size_t* size);
void CloseInput(InputFile& file);

// The file the run reads: creating or appending to it (under any spelling) is
// refused with "access denied", so that a report or debug log never
// overwrites the log it is made from.
void ProtectFromWriting(std::string_view dos_path);

// A new run protects nothing yet.
void ProtectNothing();

// One run at a time over a folder: held from before the run touches a file to
// its end. A folder that another run holds stops this one with "access
// denied" before it touches anything; a folder that does not exist needs no
// lock (nothing can be written there).
void LockFolder(std::string_view dos_dir, std::string_view log_name);
// Puts the folder's new entries on the device and lets the next run in.
void UnlockFolder();

// The report and the debug log. Every opening of one, the first and every
// reopening, takes only a plain file with one name (see OsOpenFile) that is
// not the log, not the other output, and, once the run has opened a file
// under this name, that same file; anything else is "access denied" before a
// byte is written.
struct OutputFile {
  int handle = -1;
  std::string name;       // the DOS name, for messages
  std::string host_path;  // where it was found or created, for reopening
  std::string line;       // the line being written with its line end
  bool opened = false;    // device and inode of the file first opened under the name
  uint64_t device = 0;
  uint64_t inode = 0;
};

// Create (or empty) the file for writing at its start.
void CreateOutput(OutputFile& file, std::string_view dos_path);
// Open an existing file for writing at its end.
void AppendOutput(OutputFile& file, std::string_view dos_path);
// Close and open again for appending: everything written so far is on disk.
void CommitOutput(OutputFile& file);
// Open a file that was created or appended to before, again for appending.
void ReopenForAppend(OutputFile& file);
// Everything written so far is on the device (once, before a run ends).
void SyncOutput(OutputFile& file);
// The bytes and CR LF, the line end of every file the program writes.
void WriteOutputLine(OutputFile& file, std::string_view bytes);
void CloseOutput(OutputFile& file);

// Whether anything but a folder is at the name, readable or not, a link
// included: what decides between adding to a debug log and creating it.
bool OutputExists(std::string_view dos_path);

}  // namespace vornex

#endif  // VORNEX_PLATFORM_FILES_H_
