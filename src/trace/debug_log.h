// The debug log VORNEX.DBG beside the mailer's log: what a run did, one entry a
// line. The file is made fresh for the run and kept open to its end; each entry
// goes to the host the moment it is written. Without -D or -D+ nothing here
// touches it.
#ifndef VORNEX_TRACE_DEBUG_LOG_H_
#define VORNEX_TRACE_DEBUG_LOG_H_

#include <string_view>

#include "fields/fields.h"
#include "fields/run_date.h"

namespace vornex {

// Starts the debug log for this run (afresh, or with a copy of the old
// content first when append is on), writes its header and reads the date of
// the run into run_date.
void OpenDebugLog(const Text& log_dir, bool append, const Text& target_date, RunDate& run_date);
// One entry; nothing at all while the debug log is off.
void WriteDebugLine(std::string_view text);
// Whether entries are written: a caller that makes many can skip making them.
bool DebugLogOn();
// At the end of a run: every entry is on the device, and the file closed.
void FinishDebugLog();
const Text& DebugName();
// The heap figures of a debug entry: the free heap and, in parentheses, the
// largest free block, each with at least six digits.
Text DebugHeapFigures();
// Back to the state of a run without -D, forgetting the file (a new run's
// start has closed every file of the one before). Only StartRun calls it.
void ResetDebugLog();

}  // namespace vornex

#endif  // VORNEX_TRACE_DEBUG_LOG_H_
