// The summary written out: the text posting (code page 437, CR LF, in the
// house style of the day report), one CSV table, the JSON document and the
// web page.
#ifndef VORNEX_SUMMARY_FORMATS_H_
#define VORNEX_SUMMARY_FORMATS_H_

#include <string>
#include <string_view>

#include "summary/summary.h"

namespace vornex {

enum class CsvTable : uint8_t { kDays, kLinks, kSessions };

std::string SummaryText(const Summary& summary);
std::string SummaryCsv(const Summary& summary, CsvTable table);
std::string SummaryJson(const Summary& summary);
std::string SummaryHtml(const Summary& summary);

// Seconds as h:mm:ss, the hours as many digits as they take, a minus in
// front of a negative time: a period's times outgrow the day report's field.
std::string PlainDuration(int64_t seconds);

// Code page 437 bytes as UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);

// The links by time on line, most first (ties by address), at most count.
std::vector<const PeriodLink*> TopLinks(const Summary& summary, std::size_t count);

// The day's share of the day report's words for direction and password.
const char* DirectionName(uint8_t direction);
const char* PasswordName(uint8_t password);

}  // namespace vornex

#endif  // VORNEX_SUMMARY_FORMATS_H_
