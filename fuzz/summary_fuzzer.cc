// Any bytes as vornex-summary's command line and the log it reads: the bytes
// up to the first line feed are the arguments (split at blanks), the rest is
// the log; today is 15/03/2026. The options must be read or refused with a
// message; a period that resolves must be 1 to 366 days not past today, and
// the period before it 1 to 366 days, ending before it; the summary
// built from the log must hold each day of the period once and in order,
// give each day's time as the sum of its directions, totals that are the
// sums of the days, links in strict address order whose sessions are the
// period's mail sessions, and the period before's failed calls among its
// calls; and every format must come out well formed. With --index the rest
// is a month's days table instead: read as one of 1 to 28 days (of 2026-02)
// or refused with its reason, and its index page holding the one script.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/heap.h"
#include "platform/run.h"
#include "summary/archive.h"
#include "summary/formats.h"
#include "summary/options.h"
#include "summary/summary.h"

namespace vornex {
namespace {

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "summary fuzzer: %s\n", what.c_str());
  std::abort();
}

struct MemoryLog {
  std::string_view bytes;
};

std::size_t ReadMemory(void* context, char* into, std::size_t capacity) {
  auto* log = static_cast<MemoryLog*>(context);
  std::size_t n = std::min(capacity, log->bytes.size());
  log->bytes.copy(into, n);
  log->bytes.remove_prefix(n);
  return n;
}

std::size_t CountOf(const std::string& text, const char* what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

void CheckLines(const std::string& text, const char* format) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t lf = text.find('\n', at);
    if (lf == std::string::npos) Fault(std::string(format) + ": a last line without its end");
    if (lf == at || text[lf - 1] != '\r') Fault(std::string(format) + ": a line that does not end CR LF");
    at = lf + 1;
  }
}

void CheckPrevious(const Summary& s, const Period& period, const Period& before) {
  if (before.last >= period.first || before.last < before.first ||
      before.last - before.first >= kMaxPeriodDays)
    Fault("a period before that is not before the period, or of more than 366 days");
  const PreviousPeriodFigures& p = s.previous;
  if (DayNumber(p.from) != before.first || DayNumber(p.to) != before.last ||
      p.days != before.last - before.first + 1)
    Fault("the period before's dates are not its own");
  if (p.reached &&
      (!s.dated || DayNumber(s.first_line) > before.first || DayNumber(s.last_line) < before.last))
    Fault("a period before reached that the log's lines do not run over");
  const PeriodTotals& t = p.totals;
  if (t.failed_in > t.calls_in || t.failed_out > t.calls_out || t.failed_calls != t.failed_in + t.failed_out)
    Fault("the period before's failed calls are not among its calls");
}

void CheckSummary(const Summary& s, const Period& period) {
  if (static_cast<int64_t>(s.days.size()) != period.last - period.first + 1) Fault("not one entry per day");
  int64_t calls = 0, seconds = 0, mail = 0;
  for (std::size_t i = 0; i < s.days.size(); ++i) {
    const DayFigures& d = s.days[i];
    if (DayNumber(d.date) != period.first + static_cast<int64_t>(i)) Fault("a day out of order");
    if (d.seconds_total != AddWrap(AddWrap(d.seconds_in, d.seconds_terminal), d.seconds_out)) {
      Fault("a day's time is not the sum of its directions");
    }
    // Each call is of one kind and fails at most once, on the day it began.
    if (d.failed_in > d.calls_in || d.failed_out > d.calls_out ||
        d.failed_calls != d.failed_in + d.failed_out) {
      Fault("a day's failed calls are not among its calls");
    }
    calls += d.calls_in;
    seconds += d.seconds_total;
    for (const SessionNode* n = d.sessions_list.SessionHead; n != nullptr; n = n->Next) {
      if (n->Record.Direction != HumanCaller) ++mail;
    }
  }
  PeriodTotals t = TotalsOf(s);
  if (static_cast<int64_t>(t.calls_in) != calls || t.seconds_total != seconds)
    Fault("totals are not the sums");
  int64_t link_sessions = 0;
  uint64_t link_failures = 0;
  for (std::size_t i = 0; i < s.links.size(); ++i) {
    const PeriodLink& link = s.links[i];
    if (i > 0 && AddressNotAfter(link.address, s.links[i - 1].address)) Fault("links out of address order");
    // A link is of the days of its sessions, or of failed calls to it alone.
    if ((link.days == 0 && link.failed_calls == 0) || link.days > s.days.size()) {
      Fault("a link seen on no day or too many");
    }
    link_sessions += link.sessions;
    link_failures += link.failed_calls;
  }
  if (link_sessions != mail) Fault("the links' sessions are not the mail sessions");
  if (link_failures > t.failed_out) Fault("more failed calls to links than outgoing calls that failed");
}

}  // namespace
}  // namespace vornex

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vornex;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t lf = input.find('\n');
  std::string_view line = input.substr(0, lf == std::string_view::npos ? input.size() : lf);
  std::string_view log = lf == std::string_view::npos ? std::string_view() : input.substr(lf + 1);
  std::vector<std::string> arguments;
  for (std::size_t at = 0; at < line.size();) {
    std::size_t blank = line.find(' ', at);
    if (blank == std::string_view::npos) blank = line.size();
    if (blank > at) arguments.emplace_back(line.substr(at, blank - at));
    at = blank + 1;
  }

  SummaryOptions options;
  std::string error;
  if (!ReadSummaryOptions(arguments, options, error)) {
    if (error.empty() || error.find('\n') != std::string::npos) Fault("a refusal without its one line");
    return 0;
  }
  if (!options.index.empty()) {
    IndexMonth month{2026, 2};
    std::string why;
    if (!ReadMonthCsv(log, month, why)) {
      if (why.empty()) Fault("a days table refused without a reason");
      return 0;
    }
    if (month.days < 1 || month.days > 28) Fault("a month of February of more than 28 days or none");
    if (CountOf(IndexHtml({month}), "<script") != 1) Fault("the index holds a script of the table's");
    return 0;
  }
  const CivilDate today{2026, 3, 15};
  Period period;
  if (!ResolvePeriod(options.period, today, period, error)) {
    if (error.empty()) Fault("a period refused without a message");
    return 0;
  }
  if (period.last < period.first || period.last - period.first + 1 > kMaxPeriodDays ||
      period.last > DayNumber(today)) {
    Fault("a period of no days, of more than 366 or past today");
  }
  StartRun(RunSetup{});
  MemoryLog memory{log};
  Summary summary;
  summary.log_name = "T-MAIL.LOG";
  const Period before = PreviousPeriod(options.period.kind, period);
  BuildSummary(LogSource{ReadMemory, &memory}, period, before, today, summary);
  CheckSummary(summary, period);
  CheckPrevious(summary, period, before);
  // The output the command line asks for, as the program writes it: one
  // format a run, so that a run costs what the program's does.
  switch (options.format) {
    case SummaryFormat::kText:
      if (options.utf8) {
        const std::string utf8 = SummaryTextUtf8(summary);
        if (utf8.compare(0, 3, "\xEF\xBB\xBF") != 0) Fault("--utf8 without its byte order mark");
        CheckLines(utf8.substr(3), "text in UTF-8");
      } else {
        CheckLines(SummaryText(summary), "text");
      }
      break;
    case SummaryFormat::kCsv: {
      std::string csv = SummaryCsv(summary, options.table);
      CheckLines(csv, "csv");
      if (csv.find('"') != std::string::npos) Fault("a CSV field that needed quotes");
      break;
    }
    case SummaryFormat::kJson: {
      std::string json = SummaryJson(summary);
      for (char c : json) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n') Fault("a control byte in the JSON");
      }
      break;
    }
    case SummaryFormat::kHtml: {
      PageLinks links;
      if (options.links)
        links = PageLinks{true, "2026-02.html", "2026-04.html", std::vector<bool>(summary.days.size(), true)};
      if (CountOf(SummaryHtml(summary, links), "<script") != 1) Fault("the page holds a script of the log's");
      break;
    }
  }
  return 0;
}
