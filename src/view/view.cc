/*
 * Turns a report's code page 437 bytes into UTF-8 text or a single HTML page. ReportDateLabel cuts
 * the date out of the raw bytes and converts it with ReportToText. ReportToHtml puts that label in
 * the title, then splits the raw report into runs of one shade or of plain text, converting and
 * escaping each run on its own. The functions keep no state between calls.
 */
#include "view/view.h"

#include <algorithm>
#include <iterator>

#include "report/cp437.h"
#include "report/html_text.h"

namespace vornex {

namespace {

constexpr char kDiamondByte = 4;

// The histogram's three shades, as the panel names them, and their class in
// the page.
struct Shade {
  char byte;
  const char* css_class;
  const char* name;
};
// The legend follows this order. Each css_class needs its rule in kPageStyle, or the shade shows
// uncoloured.
constexpr Shade kShades[] = {
    {Cp437Byte(U'█'), "out", "outgoing"},
    {Cp437Byte(U'░'), "in", "incoming"},
    {Cp437Byte(U'▓'), "term", "terminal"},
};

// The result points into kShades, or is nullptr for any other byte, so comparing two results tells
// whether two bytes belong to the same run.
const Shade* ShadeOf(char byte) {
  const Shade* shade =
      std::find_if(std::begin(kShades), std::end(kShades), [byte](const Shade& s) { return s.byte == byte; });
  return shade == std::end(kShades) ? nullptr : shade;
}

constexpr std::string_view kPageHead =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta name=\"generator\" content=\"vornex-view\">\n"
    "<title>";

// Box-drawing characters join up only in a font that draws them itself at
// the width of every other character; these do, on the systems a node's
// visitors use. The line height is the font's own, so that the vertical lines
// meet.
constexpr std::string_view kPageStyle =
    "</title>\n"
    "<style>\n"
    "body { margin: 1.5em; background: #fdfdf8; color: #1c1c1c; }\n"
    "pre, .legend { font-family: \"DejaVu Sans Mono\", \"Cascadia Mono\", Consolas, \"Lucida Console\",\n"
    "  Menlo, \"Liberation Mono\", \"Noto Sans Mono\", monospace; font-size: 15px; }\n"
    "pre { line-height: normal; margin: 0; }\n"
    ".out { color: #1f5fbf; }\n"
    ".in { color: #2e8b3a; }\n"
    ".term { color: #c0561b; }\n"
    ".legend { margin-top: 1em; }\n"
    ".legend span { margin-right: 0.3em; }\n"
    "</style>\n"
    "</head>\n"
    "<body>\n";

}  // namespace

std::size_t FindNul(std::string_view report) { return report.find('\0'); }

std::string ReportToText(std::string_view report) {
  std::string out;
  // A code page 437 glyph takes at most three bytes in UTF-8, so the string need not grow in the
  // loop.
  out.reserve(report.size() * 3);
  for (std::size_t i = 0; i < report.size(); ++i) {
    char c = report[i];
    // A CR counts as a line end only with an LF right after it; in CR CR LF the first is drawn as
    // a glyph and the second pairs with the LF. The bounds test keeps a CR at the very end from
    // reading past the report.
    if (c == '\n' || (c == '\r' && i + 1 < report.size() && report[i + 1] == '\n')) {
      if (c == '\r') ++i;
      out += '\n';
      continue;
    }
    AppendUtf8(out, Cp437Glyph(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string ReportDateLabel(std::string_view report) {
  std::size_t first = report.find(kDiamondByte);
  if (first == std::string_view::npos) return "";
  std::size_t second = report.find(kDiamondByte, first + 1);
  if (second == std::string_view::npos) return "";
  std::string_view label = report.substr(first + 1, second - first - 1);
  // Diamonds on different lines do not enclose a label.
  if (label.find_first_of("\r\n") != std::string_view::npos) return "";
  std::size_t begin = label.find_first_not_of(' ');
  if (begin == std::string_view::npos) return "";
  // With two blanks on each side of 14/03/26, begin is 2 and the last non-blank is at 9, which
  // leaves 8 characters.
  label = label.substr(begin, label.find_last_not_of(' ') - begin + 1);
  return ReportToText(label);
}

std::string ReportToHtml(std::string_view report) {
  std::string label = ReportDateLabel(report);
  std::string page(kPageHead);
  AppendHtmlText(page, label.empty() ? "Vornex report" : "Vornex report of " + label);
  page += kPageStyle;
  page += "<pre>";
  std::size_t i = 0;
  while (i < report.size()) {
    const Shade* shade = ShadeOf(report[i]);
    // Bytes that are no shade all give nullptr, so plain text and its line ends stay in one run
    // and a CR LF pair is never split between two conversions.
    std::size_t end = i + 1;
    while (end < report.size() && ShadeOf(report[end]) == shade) ++end;
    std::string text = ReportToText(report.substr(i, end - i));
    if (shade != nullptr) page += std::string("<span class=\"") + shade->css_class + "\">";
    // Only the report's text is escaped; the span tags are added around it so that they stay
    // markup.
    AppendHtmlText(page, text);
    if (shade != nullptr) page += "</span>";
    i = end;
  }
  page += "</pre>\n<p class=\"legend\">";
  for (const Shade& shade : kShades) {
    page += std::string("<span class=\"") + shade.css_class + "\">";
    AppendUtf8(page, Cp437Glyph(static_cast<unsigned char>(shade.byte)));
    AppendUtf8(page, Cp437Glyph(static_cast<unsigned char>(shade.byte)));
    page += std::string("</span>") + shade.name + " ";
  }
  page += "</p>\n</body>\n</html>\n";
  return page;
}

}  // namespace vornex
