/*
 * Carries the report from creation to its final name: CreateReport comes first, the sections and
 * the footer pass through WriteReportLine, and CloseReport comes last.
 */
#include "report/report_file.h"

#include "version.h"

namespace vornex {

void CreateReport(Report& report, const Text& log_dir, const Text& log_base_name) {
  report.ReportName = log_dir + log_base_name + ".VRX";
  CreateOutput(report.ReportFile, report.ReportName);
}

void WriteReportLine(Report& report, std::string_view line) { WriteOutputLine(report.ReportFile, line); }

void WriteReportFooter(Report& report, bool dated, const RunDate& run_date) {
  Text footer;
  if (dated) {
    footer.Append("  ").Append(ZeroPadByte(static_cast<uint8_t>(run_date.Day), 2)).Append('/');
    footer.Append(ZeroPadByte(static_cast<uint8_t>(run_date.Month), 2)).Append('/');
    footer.Append(ZeroPadByte(static_cast<uint8_t>(run_date.Year % 100), 2));
  } else {
    // Ten blanks, as wide as the dated form's two blanks and DD/MM/YY ("  05/03/26"), so the
    // version starts in the same column either way.
    footer.Append("          ");
  }
  footer.Append(std::string_view("                                               "))
      .Append("Vornex ")
      .Append(kVersion);
  WriteReportLine(report, footer);
}

void CloseReport(Report& report) {
  SyncOutput(report.ReportFile);
  CloseOutputIntoPlace(report.ReportFile);
}

}  // namespace vornex
