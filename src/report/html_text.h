// Text on a web page made of a report: the characters HTML gives a meaning
// written as references. For the viewer's page and the summary's.
#ifndef VORNEX_REPORT_HTML_TEXT_H_
#define VORNEX_REPORT_HTML_TEXT_H_

#include <string>
#include <string_view>

namespace vornex {

inline void AppendHtmlText(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace vornex

#endif  // VORNEX_REPORT_HTML_TEXT_H_
