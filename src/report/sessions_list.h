// The sessions list: one row per session of the day in log order, and a
// totals row.
#ifndef VORNEX_REPORT_SESSIONS_LIST_H_
#define VORNEX_REPORT_SESSIONS_LIST_H_

#include <cstdint>

#include "log/sessions.h"
#include "report/report_file.h"

namespace vornex {

// Writes the section and gives its SessionCount: the rows written, terminal
// calls included.
uint32_t MakeSessionsList(Report& report, const SessionList& list);

}  // namespace vornex

#endif  // VORNEX_REPORT_SESSIONS_LIST_H_
