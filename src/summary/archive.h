// The nightly job's archive as the summary's pages see it: the files that
// stand beside a page (--links), and its twelve-month index (--index) made
// from the days table of each month that the job keeps as YYYY-MM.csv.
#ifndef VORNEX_SUMMARY_ARCHIVE_H_
#define VORNEX_SUMMARY_ARCHIVE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "summary/formats.h"
#include "summary/summary.h"

namespace vornex {

// What the page of the summary links (--links): the index; for a month, the
// month before (with an output file, when its page stands beside it) and the
// month after (once it has begun); each day whose page stands beside the
// output file (with standard output, none).
PageLinks ArchiveLinks(const Summary& summary, bool month, const CivilDate& today, const std::string& output);

// One month of the index: its days table added up.
struct IndexMonth {
  int32_t year = 0, month = 0;
  int64_t days = 0, sessions = 0, seconds = 0, bytes_received = 0, bytes_sent = 0;
};

// The days table of the month that --format csv --table days writes, read
// and added up; false with why ("line 3: ...") when it is not that table of
// that month: another heading, a field that is no whole number, a date not
// of the month or not after the one before, no day at all.
bool ReadMonthCsv(std::string_view text, IndexMonth& month, std::string& why);

// The newest twelve months of which folder holds YYYY-MM.csv, newest first,
// of January 1980 to today's month; false with "NAME: why" in error when the
// folder or one of them cannot be read or is not a month's days table.
bool ReadArchiveIndex(const std::string& folder, const CivilDate& today, std::vector<IndexMonth>& months,
                      std::string& error);

// The index page: a row for each month, linking its page and its posting.
std::string IndexHtml(const std::vector<IndexMonth>& months);

}  // namespace vornex

#endif  // VORNEX_SUMMARY_ARCHIVE_H_
