// The report beside the log (its name with the extension .VRX): the histogram,
// the sessions list and the links statistics, each only when it is on, and a
// footer line. Lines end with CR LF; the bytes are code page 437. The report
// is a fresh file kept open to the end of the run, each line handed to the
// host as it is written, and it takes the report's name only when it is
// whole: a run that stops on the way leaves the old report as it was. (On
// DOS a file's lines reached the disk when it was closed, so the sections
// closed and reopened it at their milestones; here that would add nothing
// but another opening of the name.)
#ifndef VORNEX_REPORT_REPORT_FILE_H_
#define VORNEX_REPORT_REPORT_FILE_H_

#include <string_view>

#include "fields/fields.h"
#include "fields/run_date.h"
#include "platform/files.h"

namespace vornex {

struct Report {
  Text ReportName;
  OutputFile ReportFile;
};

void CreateReport(Report& report, const Text& log_dir, const Text& log_base_name);
void WriteReportLine(Report& report, std::string_view line);
// The footer: the date of the run when the sessions list or the links
// statistics are in the report (dated), and the version.
void WriteReportFooter(Report& report, bool dated, const RunDate& run_date);
// The end of the report: all of it is on the device, and then at the
// report's name in place of the old one.
void CloseReport(Report& report);

}  // namespace vornex

#endif  // VORNEX_REPORT_REPORT_FILE_H_
