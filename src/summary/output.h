// The summary's output file, written safely: a fresh file of the program's own,
// created exclusively under an unguessable name in the target's folder, written,
// synced and then renamed over the name. What stands at the name is never opened:
// a symbolic link, a FIFO or any other file that is not a plain file, or a plain
// file with more than one link, is refused and left as it is.
#ifndef VORNEX_SUMMARY_OUTPUT_H_
#define VORNEX_SUMMARY_OUTPUT_H_

#include <string>
#include <string_view>

namespace vornex {

// True when the file holds exactly bytes; else false and the reason in error
// (the host's own words), with nothing at the name changed.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace vornex

#endif  // VORNEX_SUMMARY_OUTPUT_H_
