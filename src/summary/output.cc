// Implementation details: the folder is opened once and every later step is
// made relative to its handle, so that a folder renamed or replaced during the
// run cannot send the file elsewhere. The check of what stands at the name is
// made with the fresh file complete, just before the rename; the rename
// replaces the name itself and never follows what it names, so a link planted
// after the check is replaced, not written through. The fresh file takes the
// permission bits of the file it replaces.
#include "summary/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vornex {

namespace {

// 16 hexadecimal digits from the host's random source.
bool RandomName(std::string& name) {
  unsigned char bytes[8] = {};
#ifdef _WIN32
  HCRYPTPROV provider = 0;
  // CRYPT_VERIFYCONTEXT asks for a provider without a stored key container, which is enough for
  // drawing random bytes.
  bool ok = CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT) &&
            CryptGenRandom(provider, sizeof bytes, bytes);
  if (provider != 0) CryptReleaseContext(provider, 0);
  if (!ok) return false;
#else
  int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t got = read(fd, bytes, sizeof bytes);
  close(fd);
  // A short read counts as failure; otherwise the rest of the name would be the zeros the array
  // began with.
  if (got != static_cast<ssize_t>(sizeof bytes)) return false;
#endif
  // Sixteen digits and the terminator. Each call writes two digits and a terminator at 2 * i, and
  // the next call overwrites that terminator.
  char hex[17];
  for (std::size_t i = 0; i < sizeof bytes; ++i) std::snprintf(hex + 2 * i, 3, "%02x", unsigned{bytes[i]});
  name = std::string(".vornex-summary-") + hex + ".tmp";
  return true;
}

// The folder keeps its separator so that a name can be appended directly: "out/day.txt" gives
// "out/" and "day.txt", while a bare "day.txt" gives "." as its folder. A path ending in a
// separator gives an empty name, which the callers refuse.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
#ifdef _WIN32
  std::size_t cut = path.find_last_of("\\/:");
#else
  std::size_t cut = path.rfind('/');
#endif
  if (cut == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    folder = cut == 0 ? std::string("/") : path.substr(0, cut + 1);
    name = path.substr(cut + 1);
  }
}

std::string HostError(int number) { return std::strerror(number); }

}  // namespace

#ifndef _WIN32

// Writes the fresh file, looks at the target, syncs, then renames. Each failure after the fresh
// file exists must remove it and close the folder handle.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error) {
  std::string folder_path, name;
  SplitPath(path, folder_path, name);
  if (name.empty() || name == "." || name == "..") {
    error = "not a file name";
    return false;
  }
  int folder = open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    error = HostError(errno);
    return false;
  }
  std::string temp;
  int fd = -1;
  // Only a name already taken is worth another try, up to eight in all; a different error would
  // come back each time, so it ends the loop with errno intact for the message below.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    if (!RandomName(temp)) {
      error = "no random name for the fresh file";
      close(folder);
      return false;
    }
    // O_EXCL makes creation fail rather than open something already there. The mode 0666 is
    // narrowed by the process umask, and that result stands when there is no older file to copy
    // from.
    fd = openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = HostError(errno);
    close(folder);
    return false;
  }
  // The reason arrives as finished text, so errno has been read before close and unlinkat can
  // change it.
  auto fail = [&](const std::string& why) {
    error = why;
    close(fd);
    unlinkat(folder, temp.c_str(), 0);
    close(folder);
    return false;
  };
  // write may take fewer bytes than asked, so the loop goes on from where it stopped. An
  // interrupted call is repeated, and a return of 0 is reported as a full disk so that the loop
  // cannot spin. Empty bytes skip the loop and give an empty file.
  for (std::size_t at = 0; at < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(HostError(n < 0 ? errno : ENOSPC));
    at += static_cast<std::size_t>(n);
  }
  struct stat there;
  // AT_SYMLINK_NOFOLLOW describes the link itself; without it the link test below could never be
  // true.
  if (fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(there.st_mode)) return fail("a symbolic link stands at the name; it is left as it is");
    if (!S_ISREG(there.st_mode)) return fail("not a plain file; it is left as it is");
    if (there.st_nlink > 1) return fail("a file with more than one link; it is left as it is");
    if (fchmod(fd, there.st_mode & 0777) != 0) return fail(HostError(errno));  // never a set-id bit
  } else if (errno != ENOENT) {
    // A name that does not exist yet is the normal case of a new file; other errors mean the
    // target could not be judged, so nothing is replaced.
    return fail(HostError(errno));
  }
  // Synced before the rename, so that the name does not come to stand for contents that have not
  // reached the disk.
  if (fsync(fd) != 0) return fail(HostError(errno));
  // close can still report a write error. The cleanup is spelled out here because fail would close
  // the descriptor a second time.
  if (close(fd) != 0) {
    fd = -1;
    error = HostError(errno);
    unlinkat(folder, temp.c_str(), 0);
    close(folder);
    return false;
  }
  if (renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
    error = HostError(errno);
    unlinkat(folder, temp.c_str(), 0);
    close(folder);
    return false;
  }
  // The rename changes the folder, not the file, so the folder is synced as well to make the new
  // entry last.
  fsync(folder);
  close(folder);
  return true;
}

#else

bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error) {
  std::string folder, name;
  SplitPath(path, folder, name);
  if (name.empty()) {
    error = "not a file name";
    return false;
  }
  std::string temp, temp_path;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    if (!RandomName(temp)) {
      error = "no random name for the fresh file";
      return false;
    }
    // For a bare name the "." is dropped, since it has no separator to join with; other folders
    // from SplitPath already end in one.
    temp_path = (folder == "." ? std::string() : folder) + temp;
    // _O_BINARY keeps the bytes as given; in text mode each LF would gain a CR, turning the CR LF
    // of the text posting into CR CR LF.
    fd = _open(temp_path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = HostError(errno);
    return false;
  }
  for (std::size_t at = 0; at < bytes.size();) {
    int n = _write(fd, bytes.data() + at, static_cast<unsigned>(bytes.size() - at));
    if (n <= 0) {
      error = HostError(n < 0 ? errno : ENOSPC);
      _close(fd);
      _unlink(temp_path.c_str());
      return false;
    }
    at += static_cast<std::size_t>(n);
  }
  _commit(fd);
  _close(fd);
  // What stands at the name, looked at without opening it for reading or
  // writing and without following a link.
  HANDLE there =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (there != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileInformationByHandle(there, &info) != 0;
    CloseHandle(there);
    // The link test comes before the folder test because a link to a folder carries both
    // attributes and should get the message about links.
    const char* refused = nullptr;
    if (!known) {
      refused = "what stands at the name cannot be looked at; it is left as it is";
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      refused = "a link stands at the name; it is left as it is";
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      refused = "not a plain file; it is left as it is";
    } else if (info.nNumberOfLinks > 1) {
      refused = "a file with more than one link; it is left as it is";
    }
    if (refused != nullptr) {
      error = refused;
      _unlink(temp_path.c_str());
      return false;
    }
  }
  // Without MOVEFILE_REPLACE_EXISTING the move would fail whenever an older file stands at the
  // name.
  if (!MoveFileExA(temp_path.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = "cannot replace the file (Windows error " + std::to_string(GetLastError()) + ")";
    _unlink(temp_path.c_str());
    return false;
  }
  return true;
}

#endif

}  // namespace vornex
