// The report as a person reads it: code page 437 bytes turned into UTF-8 text
// with the glyphs a DOS screen shows, or into one web page.
#ifndef VORNEX_VIEW_VIEW_H_
#define VORNEX_VIEW_VIEW_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace vornex {

// Where a report's bytes hold a NUL, which no text written by the program
// does, or std::string_view::npos.
std::size_t FindNul(std::string_view report);

// Each byte as the glyph code page 437 shows for it (bytes 1 to 31 and 127
// included), in UTF-8; CR LF, and a bare LF, end a line as "\n".
std::string ReportToText(std::string_view report);

// The day of the report as the histogram's panel shows it between its two
// diamonds ("14/03/26"); empty without a histogram.
std::string ReportDateLabel(std::string_view report);

// One self-contained HTML5 page: the text in a <pre>, the histogram's three
// shades coloured with a legend, the title from the date label; no script, no
// style or font fetched from elsewhere.
std::string ReportToHtml(std::string_view report);

}  // namespace vornex

#endif  // VORNEX_VIEW_VIEW_H_
