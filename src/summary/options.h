// The command line of vornex-summary, read without looking at anything else.
#ifndef VORNEX_SUMMARY_OPTIONS_H_
#define VORNEX_SUMMARY_OPTIONS_H_

#include <string>
#include <vector>

#include "summary/formats.h"
#include "summary/period.h"

namespace vornex {

enum class SummaryFormat : uint8_t { kText, kCsv, kJson, kHtml };

struct SummaryOptions {
  bool help = false;
  bool version = false;
  PeriodRequest period;
  SummaryFormat format = SummaryFormat::kText;
  CsvTable table = CsvTable::kDays;
  bool table_given = false;
  bool format_given = false;
  bool utf8 = false;              // --utf8: the text posting in UTF-8
  bool links = false;             // --links: the page links the archive around it
  std::string index;              // --index FOLDER: the archive's twelve-month index, no log read
  std::string output;             // -o; empty: standard output
  std::vector<std::string> logs;  // none: T-MAIL.LOG in the current folder
};

// False with a one-line message in error for a command line that asks for
// nothing that can be done.
bool ReadSummaryOptions(const std::vector<std::string>& arguments, SummaryOptions& options,
                        std::string& error);

extern const std::string kSummaryUsage;

}  // namespace vornex

#endif  // VORNEX_SUMMARY_OPTIONS_H_
