// The parts of the summary's page that look beyond the period's days one by
// one: its totals against the period before's, its busiest day, and its top
// ten links by time on line and by bytes.
#ifndef VORNEX_SUMMARY_PAGE_COMPARE_H_
#define VORNEX_SUMMARY_PAGE_COMPARE_H_

#include <string>

#include "summary/formats.h"

namespace vornex {

// Its heading, the period before's dates, and the table of the totals
// against it; or, where the log does not reach it, which days the log covers.
std::string ComparisonSection(const Summary& summary);
// The day with the most time on line and its figures, linked to its page
// where there is one.
std::string BusiestDayLine(const Summary& summary, const PageLinks& links);
// The links with the most time on line, and those with the most bytes
// received and sent: a bar for each.
std::string TopTimeChart(const Summary& summary);
std::string TopBytesChart(const Summary& summary);

}  // namespace vornex

#endif  // VORNEX_SUMMARY_PAGE_COMPARE_H_
