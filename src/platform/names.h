// The names of files: DOS-style paths mapped onto the host, split into the
// folder they name and their last part, and a name matched against those in
// a folder without regard to case, as DOS finds a file. A name such as
// C:\FIDO\T-MAIL.LOG is mapped: "\" and "/" both separate, a leading drive
// is dropped, and each part is matched against what exists (an exact match
// first, else the first match in byte order). On Windows these are the
// system's own rules, and the name goes to it unchanged, drive and all.
#ifndef VORNEX_PLATFORM_NAMES_H_
#define VORNEX_PLATFORM_NAMES_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/os.h"

namespace vornex {

// Upper case as DOS makes it for names and keys: only a to z change.
inline char DosUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b);

// The host path that a DOS-style name stands for.
std::string MapDosPath(std::string_view dos_path);

// A path split into the host folder it names ("" for the current one) and
// its last part as given.
struct FolderAndLeaf {
  std::string folder;
  std::string leaf;
};
// A DOS-style path: the folder mapped by its path, the last part as given,
// to be matched in the folder's handle.
FolderAndLeaf SplitDosPath(std::string_view dos_path);
// A host path, as it stands.
FolderAndLeaf SplitHostPath(const std::string& host_path);

// The name in the folder (a handle) that leaf stands for: itself when
// something stands there, else (where the host tells case apart, and unless
// exact) the first name in byte order that differs only in case, else leaf
// unchanged. *look is what stands at the name found; *failed with *error
// when that cannot be told.
std::string MatchIn(int folder, const std::string& leaf, bool exact, OsLook* look, bool* failed, int* error);

}  // namespace vornex

#endif  // VORNEX_PLATFORM_NAMES_H_
