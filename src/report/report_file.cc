#include "report/report_file.h"

namespace vornex {

void CreateReport(Report& report, const Text& log_dir, const Text& log_base_name) {
  report.ReportName = log_dir + log_base_name + ".VRX";
  CreateOutput(report.ReportFile, report.ReportName);
}

void CommitReport(Report& report) { CommitOutput(report.ReportFile); }

void WriteReportLine(Report& report, std::string_view line) { WriteOutputLine(report.ReportFile, line); }

void WriteReportFooter(Report& report, const RunOptions& options, const RunDate& run_date) {
  Text footer;
  if (options.SessionsOn || options.LinksOn) {
    footer.Append("  ").Append(ZeroPadByte(static_cast<uint8_t>(run_date.Day), 2)).Append('/');
    footer.Append(ZeroPadByte(static_cast<uint8_t>(run_date.Month), 2)).Append('/');
    footer.Append(ZeroPadByte(static_cast<uint8_t>(run_date.Year % 100), 2));
  } else {
    footer.Append("          ");
  }
  footer.Append(std::string_view("                                               ")).Append("Vornex ").Append(kVersion);
  WriteReportLine(report, footer);
}

void CloseReport(Report& report) {
  SyncOutput(report.ReportFile);
  CloseOutput(report.ReportFile);
}

}  // namespace vornex
