// What a run must leave behind whatever its input: the console, the report and
// the debug log in the shapes the program promises, with figures that agree
// with each other. Each check returns the empty string when all is well, else a
// description of the first thing that is wrong.
#ifndef VORNEX_FUZZ_CHECK_H_
#define VORNEX_FUZZ_CHECK_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vornex::fuzz {

// How the console says a run ended.
enum class ConsoleKind { kVersion, kUsage, kInvalidKey, kLogNotFound, kRun };

struct ConsoleFacts {
  ConsoleKind kind = ConsoleKind::kRun;
  bool complete = false;  // the run got to its last console line
  std::string log_name;   // "Using log" or the name of the missing log
  std::string report_name;
  std::string debug_name;  // empty without a "Debug info" line
  bool debug_append = false;
  bool histogram = false;
  bool sessions = false;
  bool links = false;
  int64_t lines = -1;  // the final "Processing" count
  uint32_t busy_percent = 0;
  uint32_t session_count = 0;
  uint32_t link_count = 0;
};

// The console of one run. fatal_message is the fatal stop's message when the
// run ended with one (it must be the console's last line), else empty.
std::string CheckConsole(std::string_view console, const std::string& fatal_message, ConsoleFacts& facts);

struct ReportFacts {
  bool busy_seconds_known = false;
  int32_t busy_seconds = 0;
  std::string panel_date;     // the histogram's date field, line 2 from position 63
  uint32_t session_rows = 0;  // rows actually written
  uint32_t link_rows = 0;
  std::vector<std::string> link_stations;  // in report order
};

// A report written by a run that completed, with the sections the console
// names.
std::string CheckReport(std::string_view report, const ConsoleFacts& console, ReportFacts& facts);

struct DebugFacts {
  std::string target_date;  // from the header
  uint32_t session_entries = 0;
  // Of them, those since the heap was last given back whole: a later year of
  // the target day drops the sessions gathered (their entries stay), so the
  // sessions listed are these, or none when the drop came after the last.
  uint32_t session_entries_kept = 0;
  uint32_t link_entries = 0;
  bool end_of_file_entry = false;  // "End of file detected", and its line count
  int64_t end_of_file_count = -1;
};

// One run's block of the debug log (from its header on). arena_bytes is the
// free heap before the run's first record. complete: the run ended normally
// (the block must then be whole); otherwise a fatal stop may cut it anywhere.
std::string CheckDebugBlock(std::string_view block, const ConsoleFacts& console, const ReportFacts* report,
                            int32_t arena_bytes, bool complete, DebugFacts& facts);

// The exit status a completed run must give for what its report holds.
bool ExpectedStatus(const ConsoleFacts& console, const ReportFacts& report, uint16_t& status);

// How many lines the reader must count in this log, and whether it must note
// that the last line has no line end: an independent model of the line rules.
void ExpectedLineCount(std::string_view log, int64_t& lines, bool& unterminated_last_line);

}  // namespace vornex::fuzz

#endif  // VORNEX_FUZZ_CHECK_H_
