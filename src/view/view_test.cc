/*
 * Checks the text conversion, the search for a NUL, the date label and the HTML page.
 * kHistogramLines is the shared sample where a histogram is needed, while the tables of cases try
 * single rules and their edges, each with a description printed on failure. The page tests look
 * for fragments instead of comparing the whole page, so the style rules can change without
 * breaking them.
 */
#include "view/view.h"

#include <gtest/gtest.h>

#include <string>

namespace vornex {
namespace {

// Two lines of a histogram in code page 437: a bar of each shade, and the
// panel's date label between its diamonds.
const std::string kHistogramLines =
    "     \xB3  \xB0\xB0 \xDB \xB2\xB2\xB2    \xBA \x04  14/03/26  \x04 \xBA\r\n"
    "   \xC4\xC4\xC5\xC4\xC2\xC4\r\n";

// The control-byte case leaves out 4, 10 and 13: the diamond has its own case, an LF ends a line,
// and a bare CR is tried separately. Byte 0xFF becomes U+00A0, a no-break space, which is easily
// mistaken for an ordinary one in a failure message.
TEST(ViewTextTest, BytesShowAsTheCodePageGlyphs) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"the date label's diamonds", "\x04 14/03 \x04", "♦ 14/03 ♦"},
      {"control bytes 1 to 31 and 127",
       std::string("\x01\x02\x03\x05\x06\x07\x08\x09\x0B\x0C\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19"
                   "\x1A\x1B\x1C\x1D\x1E\x1F\x7F"),
       "☺☻♥♣♠•◘○♂♀♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂"},
      {"box and shade bytes", "\xC9\xCD\xD1\xBB \xB0\xB2\xDB", "╔═╤╗ ░▓█"},
      {"CR LF and a bare LF end lines", "a\r\nb\nc\r\n", "a\nb\nc\n"},
      {"a bare CR is shown, not obeyed", "a\rb", "a♪b"},
      {"CR CR LF keeps the first CR", "a\r\r\n", "a♪\n"},
      {"ASCII stays", "  Total ....... 27 | 1:53:02", "  Total ....... 27 | 1:53:02"},
      {"the high half's ends", "\x80\xFF", "Ç\u00A0"},
      {"nothing", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportToText(c.bytes), c.text) << c.what;
}

TEST(ViewTextTest, NulIsFoundWhereverItIs) {
  EXPECT_EQ(FindNul(kHistogramLines), std::string_view::npos);
  // The length is passed because a string built from the literal alone would stop at the NUL.
  EXPECT_EQ(FindNul(std::string("ab\0c", 4)), 2u);
  EXPECT_EQ(FindNul(std::string("\0", 1)), 0u);
}

// A label needs two diamonds on one line with more than blanks between them, and each empty result
// comes from breaking one of these conditions. The case without a histogram does hold a date,
// which must not be picked up from ordinary text.
TEST(ViewPageTest, DateLabelIsBetweenThePanelsDiamonds) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string label;
  };
  const Case cases[] = {
      {"a histogram", kHistogramLines, "14/03/26"},
      {"no histogram (-H)", "\xC9\xCD\xBB\r\n  14/03/26   Vornex\r\n", ""},
      {"one diamond only", "\x04 14/03/26\r\n", ""},
      {"diamonds on two lines", "\x04 14/03\r\n\x04", ""},
      {"nothing between them", "\x04   \x04", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportDateLabel(c.bytes), c.label) << c.what;
}

TEST(ViewPageTest, PageHoldsTheTextWithShadesColouredAndTheTitle) {
  std::string page = ReportToHtml(kHistogramLines);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("<title>Vornex report of 14/03/26</title>"), std::string::npos);
  // The blanks between the bars stay outside the spans, and each CR LF of the sample has become a
  // single newline.
  EXPECT_NE(page.find("<pre>     │  <span class=\"in\">░░</span> <span class=\"out\">█</span> "
                      "<span class=\"term\">▓▓▓</span>    ║ ♦  14/03/26  ♦ ║\n   ──┼─┬─\n</pre>"),
            std::string::npos);
  // The legend names each shade once, in its colour.
  for (const char* entry : {"<span class=\"out\">██</span>outgoing", "<span class=\"in\">░░</span>incoming",
                            "<span class=\"term\">▓▓</span>terminal"}) {
    EXPECT_NE(page.find(entry), std::string::npos) << entry;
  }
  // The two closing tags have 7 characters each and a newline after each, 16 in all.
  EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");
}

TEST(ViewPageTest, PageIsSelfContainedAndEscapesTheText) {
  std::string page = ReportToHtml("<script src=\"http://x/\">&amp;</script>\r\n");
  EXPECT_NE(page.find("<pre>&lt;script src=&quot;http://x/&quot;&gt;&amp;amp;&lt;/script&gt;\n</pre>"),
            std::string::npos);
  EXPECT_NE(page.find("<title>Vornex report</title>"), std::string::npos);
  // Nothing in the page but the text itself loads or runs anything.
  std::string outside = page.substr(0, page.find("<pre>")) + page.substr(page.find("</pre>"));
  // Escaping leaves src= and :// in the report's own text as they are, so this search would fail
  // if the pre element had not been cut out first.
  for (const char* fetch : {"<script", "<link", "src=", "href=", "url(", "@import", "://"}) {
    EXPECT_EQ(outside.find(fetch), std::string::npos) << fetch;
  }
}

}  // namespace
}  // namespace vornex
