// What the summary's page and the archive's index share: the look (a light
// and a dark theme by the reader's setting, tables and charts that scroll
// in their own boxes on a narrow screen), the head of a page that fetches
// nothing, the sorting script, and figures as cells.
#ifndef VORNEX_SUMMARY_PAGE_PARTS_H_
#define VORNEX_SUMMARY_PAGE_PARTS_H_

#include <cstdint>
#include <string>
#include <string_view>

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

// A chart in a box of its own, never drawn so small that its labels (11
// units) come below 10 pixels: narrower than that, the box scrolls.
std::string ChartBox(const std::string& svg, double width);

}  // namespace vornex

#endif  // VORNEX_SUMMARY_PAGE_PARTS_H_
