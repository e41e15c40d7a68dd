// The logs a summary reads, as one: a live log and its rotated predecessors,
// any of them compressed with gzip, oldest first by the time each was last
// written (a rotated log's is when it was rotated; ties by name), standard
// input ("-") last. Each is read to its own end: a code 26 or a last line
// without its line end ends that log, not the set, so that its last line is
// never run together with the next log's first.
#ifndef VORNEX_SUMMARY_LOG_SET_H_
#define VORNEX_SUMMARY_LOG_SET_H_

#include <memory>
#include <string>
#include <vector>

#include "log/reader.h"

namespace vornex {

struct LogMember;

struct LogSet {
  std::vector<std::unique_ptr<LogMember>> members;  // in the order they are read
  std::size_t at = 0;
  std::string names;  // "A, B, C": how the set is named to the sysop
  LogSet();
  LogSet(const LogSet&) = delete;
  LogSet& operator=(const LogSet&) = delete;
  ~LogSet();
};

// The logs named (none: T-MAIL.LOG here, matched in any case), opened and put
// in order; false with "NAME: why" in error when one cannot be opened.
bool OpenLogSet(LogSet& set, const std::vector<std::string>& names, std::string& error);
// A source of the set's bytes for the reader. A gzip stream that is corrupt
// or cut off ends the program with status 2 and a message naming its log.
LogSource SourceOf(LogSet& set);
void CloseLogSet(LogSet& set);

}  // namespace vornex

#endif  // VORNEX_SUMMARY_LOG_SET_H_
