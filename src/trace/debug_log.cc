/*
 * Keeps the run's debug log in one shared state, whose flag decides whether an entry is written or
 * dropped. OpenDebugLog must come first; FinishDebugLog clears the flag, and ResetDebugLog puts
 * the whole state back to its defaults.
 */
#include "trace/debug_log.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/run.h"
#include "version.h"

namespace vornex {

namespace {

struct DebugLogState {
  bool DebugOn = false;
  Text DebugName;
  OutputFile file;
};
DebugLogState g_debug;

// A run starts without a debug log (StartRun); a new process's is the same.
const bool kResetByEachRun = AddRunReset(ResetDebugLog);

}  // namespace

void OpenDebugLog(const Text& log_dir, bool append, const Text& target_date, RunDate& run_date) {
  g_debug.DebugName = log_dir + "VORNEX.DBG";
  OutputFile& file = g_debug.file;
  if (append) {
    CreateOutputAfterOld(file, g_debug.DebugName);
  } else {
    CreateOutput(file, g_debug.DebugName);
  }
  // The record of the run, of one that stops too: at its name at once.
  PlaceOutput(file);
  GetSystemDate(run_date.Year, run_date.Month, run_date.Day);
  Text header = Text("------ Vornex ") + kVersion + " Debug log of " + target_date + " generated at ";
  // Day before month, each padded to two digits: 5 March gives 05/03/ and then the year.
  header.Append(ZeroPadByte(static_cast<uint8_t>(run_date.Day), 2)).Append('/');
  header.Append(ZeroPadByte(static_cast<uint8_t>(run_date.Month), 2)).Append('/');
  header.Append(WordToText(run_date.Year));
  WriteOutputLine(file, header);
  WriteOutputLine(file, "");
  // Set last, so that no entry of WriteDebugLine can come before the header.
  g_debug.DebugOn = true;
}

void WriteDebugLine(std::string_view text) {
  if (g_debug.DebugOn) WriteOutputLine(g_debug.file, text);
}

bool DebugLogOn() { return g_debug.DebugOn; }

void FinishDebugLog() {
  // A second call ends here, so the file is not closed twice.
  if (!g_debug.DebugOn) return;
  SyncOutput(g_debug.file);
  CloseOutput(g_debug.file);
  g_debug.DebugOn = false;
}

// Keeps the name after FinishDebugLog, until ResetDebugLog.
const Text& DebugName() { return g_debug.DebugName; }

Text DebugHeapFigures() {
  // With 99992 bytes free in one block: 099992(099992).
  return ZeroPadLong(HeapFreeBytes(), 6) + "(" + ZeroPadLong(HeapLargestBlock(), 6) + ")";
}

void ResetDebugLog() { g_debug = DebugLogState{}; }

}  // namespace vornex
