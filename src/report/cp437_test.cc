#include "report/cp437.h"

#include <gtest/gtest.h>

#include <string>

#include "report/report_test_support.h"

namespace vornex {
namespace {

// Bytes 128 to 255 of code page 437, sixteen a row, as `iconv -f CP437 -t UTF-8`
// renders them (the last one is a no-break space).
const char* const kIconvHigh[8] = {
    "ÇüéâäàåçêëèïîìÄÅ",       // 80
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",       // 90
    "áíóúñÑªº¿⌐¬½¼¡«»",       // A0
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",       // B0
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧",       // C0
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",       // D0
    "αßΓπΣσµτΦΘΩδ∞φε∩",       // E0
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0",  // F0
};

TEST(Cp437Test, HighHalfMatchesIconv) {
  for (int row = 0; row < 8; ++row) {
    std::string decoded;
    for (int col = 0; col < 16; ++col) decoded += Utf8(kCp437High[row * 16 + col]);
    EXPECT_EQ(decoded, kIconvHigh[row]) << "bytes 0x" << std::hex << (0x80 + row * 16);
  }
}

// Every glyph the report's tables, histogram and panel are drawn with.
TEST(Cp437Test, ReportGlyphsMapToTheirBytes) {
  struct Case {
    char32_t glyph;
    unsigned char byte;
  };
  const Case cases[] = {
      {U'╔', 0xC9}, {U'═', 0xCD}, {U'╤', 0xD1}, {U'╗', 0xBB}, {U'║', 0xBA}, {U'│', 0xB3},
      {U'╠', 0xCC}, {U'╪', 0xD8}, {U'╣', 0xB9}, {U'╟', 0xC7}, {U'─', 0xC4}, {U'┴', 0xC1},
      {U'┼', 0xC5}, {U'╢', 0xB6}, {U'╚', 0xC8}, {U'╧', 0xCF}, {U'╝', 0xBC}, {U'█', 0xDB},
      {U'░', 0xB0}, {U'▓', 0xB2}, {U'┬', 0xC2}, {U'♦', 0x04}, {U'■', 0xFE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<unsigned char>(Cp437Byte(c.glyph)), c.byte) << "glyph U+" << std::hex << c.glyph;
  }
}

// The glyphs a DOS screen shows for the control bytes 1 to 31 and 127, which
// iconv leaves as control characters.
TEST(Cp437Test, ControlBytesShowTheirScreenGlyphs) {
  std::string decoded;
  for (unsigned char b = 1; b < 32; ++b) decoded += Utf8(Cp437Glyph(b));
  decoded += Utf8(Cp437Glyph(0x7F));
  EXPECT_EQ(decoded, "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂");
  EXPECT_EQ(Cp437Glyph('A'), U'A');
  EXPECT_EQ(Cp437Glyph(0xB0), U'░');
  // Each glyph that is not ASCII is the encoder's way back to its byte.
  for (int b = 128; b < 256; ++b) {
    EXPECT_EQ(static_cast<unsigned char>(Cp437Byte(Cp437Glyph(static_cast<unsigned char>(b)))), b) << b;
  }
}

TEST(Cp437Test, AsciiPassesThrough) {
  for (char32_t c = 0; c < 0x80; ++c) EXPECT_EQ(Cp437Byte(c), static_cast<char>(c)) << c;
  constexpr auto text = Cp437("100% ~ *** Links Statistics ***");
  EXPECT_EQ(text.view(), "100% ~ *** Links Statistics ***");
}

TEST(Cp437Test, LineOfMixedGlyphsEncodesEachCharacterToOneByte) {
  constexpr auto line = Cp437("║ ♦ 1:2/3 ░▓█ ╢");
  EXPECT_EQ(line.view(), std::string_view("\xBA \x04 1:2/3 \xB0\xB2\xDB \xB6", 15));
  // The whole high half, written as glyphs, comes back as bytes 128 to 255 in order.
  constexpr auto high = Cp437(
      "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
      "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0");
  ASSERT_EQ(high.size, 128u);
  for (std::size_t i = 0; i < 128; ++i) EXPECT_EQ(static_cast<unsigned char>(high.bytes[i]), 0x80 + i) << i;
}

}  // namespace
}  // namespace vornex
