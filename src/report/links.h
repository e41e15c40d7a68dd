// The links statistics: one row per remote node of the day's mail sessions,
// sorted by address, with time on line, bytes and transfer rates.
#ifndef VORNEX_REPORT_LINKS_H_
#define VORNEX_REPORT_LINKS_H_

#include <cstdint>

#include "day/links.h"
#include "log/sessions.h"
#include "report/report_file.h"

namespace vornex {

// Builds the links from the sessions, writes the section and gives its
// LinkCount: the link rows written.
uint32_t MakeLinksStatistics(Report& report, const SessionList& list);

}  // namespace vornex

#endif  // VORNEX_REPORT_LINKS_H_
