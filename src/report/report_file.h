// The report beside the log (its name with the extension .VRX): the histogram,
// the sessions list and the links statistics, each only when it is on, and a
// footer line. Lines end with CR LF; the bytes are code page 437.
#ifndef VORNEX_REPORT_REPORT_FILE_H_
#define VORNEX_REPORT_REPORT_FILE_H_

#include <string_view>

#include "log/fields.h"
#include "main/run_options.h"
#include "platform/files.h"

namespace vornex {

struct Report {
  Text ReportName;
  OutputFile ReportFile;
};

void CreateReport(Report& report, const Text& log_dir, const Text& log_base_name);
// Everything written so far goes to disk; writing goes on at the end.
void CommitReport(Report& report);
void WriteReportLine(Report& report, std::string_view line);
void WriteReportFooter(Report& report, const RunOptions& options, const RunDate& run_date);
// The end of the report: all of it is on the device.
void CloseReport(Report& report);

}  // namespace vornex

#endif  // VORNEX_REPORT_REPORT_FILE_H_
