// What the summary's page and the archive's index share: the look (a light
// and a dark theme by the reader's setting, tables and charts that scroll
// in their own boxes on a narrow screen), the head of a page that fetches
// nothing, the sorting script, and figures as cells.
#ifndef VORNEX_SUMMARY_PAGE_PARTS_H_
#define VORNEX_SUMMARY_PAGE_PARTS_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "log/address.h"

namespace vornex {

std::string HtmlEscape(std::string_view utf8);
// 1 234 567: narrow no-break spaces between the thousands.
std::string Grouped(int64_t value);

// <!DOCTYPE html> to <body>: the title (HTML already) and the page's style.
std::string PageStart(const std::string& title);
// The sorting script and the end of the page.
std::string PageEnd();

// Table cells, right-aligned, that sort by data-v: a count, a duration, and
// bytes in KB, MB or GB with the exact number on hover.
std::string NumberCell(int64_t value);
std::string DurationCell(int64_t seconds);
std::string ByteCell(int64_t bytes);
// Bytes as text, the exact number on hover.
std::string ByteFigure(int64_t bytes);

// ---- charts ------------------------------------------------------------------

// The Okabe-Ito colours of the three directions.
inline constexpr const char* kIncomingColour = "#0072B2";
inline constexpr const char* kTerminalColour = "#E69F00";
inline constexpr const char* kOutgoingColour = "#009E73";

// A number to decimals places, for the coordinates of a chart.
std::string Fixed(double value, int decimals);
// An SVG's start tag, of the width and height, and its title.
std::string SvgStart(const char* id, double width, double height, const char* title);
// A legend of coloured squares: each colour with its name.
std::string Legend(std::initializer_list<std::pair<const char*, const char*>> colours);
// The address, or "Undefined node", as HTML.
std::string StationHtml(const NodeAddress& address);

// A chart in a box of its own, never drawn so small that its labels (11
// units) come below 10 pixels: narrower than that, the box scrolls.
std::string ChartBox(const std::string& svg, double width);

}  // namespace vornex

#endif  // VORNEX_SUMMARY_PAGE_PARTS_H_
