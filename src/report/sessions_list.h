// The sessions list: one row per session of the day in log order, and a
// totals row.
#ifndef VORNEX_REPORT_SESSIONS_LIST_H_
#define VORNEX_REPORT_SESSIONS_LIST_H_

#include <cstdint>

#include "log/sessions.h"
#include "report/report_file.h"

namespace vornex {

void MakeSessionsList(Report& report, const SessionList& list, uint32_t& SessionCount);

// Right-aligned decimal fields of the tables; a longer number widens the field.
Text NumberField(int32_t value, std::size_t width);

}  // namespace vornex

#endif  // VORNEX_REPORT_SESSIONS_LIST_H_
