// One run: the command line, the day to report, the reading of the log, the
// report's sections and the exit status that tells a batch job what the day
// held.
#ifndef VORNEX_MAIN_DRIVER_H_
#define VORNEX_MAIN_DRIVER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fields/fields.h"
#include "main/run_options.h"

namespace vornex {

enum ExitStatus : uint16_t {
  kExitNormal = 0,
  kExitUsage = 1,
  kExitLogNotFound = 2,
  kExitNoBusyTime = 3,
  kExitNoSessions = 4,
  kExitNoLinks = 5,
};

// "--help" shows the usage text, "--version" the banner alone; no run.
enum class InfoRequest { kNone, kHelp, kVersion };

// What the command line asks for, read without looking at anything else.
struct Arguments {
  InfoRequest info = InfoRequest::kNone;
  RunOptions options;
  Text target_date;  // of the last -T
  Text path;         // the last argument that is no key
  bool path_given = false;
  bool invalid = false;  // an invalid key: the run shows it and stops
  Text invalid_key;      // its second character; empty for a lone "-"
};
Arguments ReadArguments(const std::vector<std::string>& arguments);

// The whole run; returns the exit status. Fatal stops do not return.
uint16_t RunVornex(const std::vector<std::string>& arguments);

// The day of -T from the key's text after its first two characters.
Text TargetDateOfKey(std::string_view rest);

struct LogPath {
  Text LogDir;
  Text LogBaseName;
  Text LogExt;
  Text LogName;
};
// Completed and normalised: T-MAIL.LOG by default, upper case, the default
// name and extension; nothing cut, the extension from the last full stop.
LogPath NormaliseLogPath(std::string_view path);

// The day before, with leap years.
void StepBackOneDay(RunDate& date);

}  // namespace vornex

#endif  // VORNEX_MAIN_DRIVER_H_
