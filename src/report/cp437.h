// Code page 437 from the glyphs themselves. The report's fixed lines are
// written in the source as the characters they show ("╔═══╤") and turned into
// code page 437 bytes here, at compile time; this is the only place that knows
// the byte values. A glyph code page 437 lacks stops the build. The viewer
// reads the same table the other way, from byte to glyph.
#ifndef VORNEX_REPORT_CP437_H_
#define VORNEX_REPORT_CP437_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vornex {

// Unicode of the glyphs the code page shows for the control bytes 0 to 31
// (0 is a blank); byte 127 shows as kCp437Delete, 32 to 126 as ASCII.
inline constexpr char32_t kCp437Control[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
};
inline constexpr char32_t kCp437Delete = 0x2302;

// Unicode of the code page's bytes 128 to 255.
inline constexpr char32_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// The glyph the code page shows for one byte.
constexpr char32_t Cp437Glyph(unsigned char byte) {
  if (byte < 0x20) return kCp437Control[byte];
  if (byte == 0x7F) return kCp437Delete;
  if (byte < 0x80) return byte;
  return kCp437High[byte - 0x80];
}

// A glyph of the code page (all within the Basic Multilingual Plane) as the
// two or three bytes of its UTF-8, added to out: for the viewer and for what
// the programs write as UTF-8.
inline void AppendUtf8(std::string& out, char32_t glyph) {
  if (glyph < 0x80) {
    out += static_cast<char>(glyph);
  } else if (glyph < 0x800) {
    out += static_cast<char>(0xC0 | (glyph >> 6));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (glyph >> 12));
    out += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (glyph & 0x3F));
  }
}

// The diamond that code page 437 shows for the control byte 4.
inline constexpr char32_t kDiamond = kCp437Control[4];

// The byte of a glyph; ASCII (controls included) stands for itself.
constexpr char Cp437Byte(char32_t glyph) {
  if (glyph < 0x80) return static_cast<char>(glyph);
  for (int byte = 1; byte < 256; ++byte) {
    if (Cp437Glyph(static_cast<unsigned char>(byte)) == glyph) return static_cast<char>(byte);
  }
  throw "not a code page 437 glyph";  // at compile time: an error
}

// The byte of a glyph at run time, or fallback for a glyph the code page
// lacks: the high half looked up in a table sorted by glyph, made once.
inline char Cp437ByteOr(char32_t glyph, char fallback) {
  if (glyph < 0x80) return static_cast<char>(glyph);
  struct Entry {
    char32_t glyph;
    unsigned char byte;
  };
  static const std::array<Entry, 128> kByGlyph = [] {
    std::array<Entry, 128> table{};
    for (int b = 0x80; b < 0x100; ++b) {
      table[static_cast<std::size_t>(b - 0x80)] =
          Entry{Cp437Glyph(static_cast<unsigned char>(b)), static_cast<unsigned char>(b)};
    }
    std::sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) { return a.glyph < b.glyph; });
    return table;
  }();
  auto at = std::lower_bound(kByGlyph.begin(), kByGlyph.end(), glyph,
                             [](const Entry& e, char32_t g) { return e.glyph < g; });
  return at != kByGlyph.end() && at->glyph == glyph ? static_cast<char>(at->byte) : fallback;
}

// One line of code page 437 bytes.
struct Cp437Text {
  char bytes[256] = {};
  std::size_t size = 0;
  constexpr std::string_view view() const { return {bytes, size}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT
};

// The UTF-8 text (a string literal) as code page 437 bytes.
template <std::size_t N>
constexpr Cp437Text Cp437(const char (&utf8)[N]) {
  Cp437Text out;
  std::size_t i = 0;
  while (i + 1 < N) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    char32_t glyph = byte;
    std::size_t extra = 0;
    if (byte >= 0xF0) {
      glyph = byte & 0x07u;
      extra = 3;
    } else if (byte >= 0xE0) {
      glyph = byte & 0x0Fu;
      extra = 2;
    } else if (byte >= 0xC0) {
      glyph = byte & 0x1Fu;
      extra = 1;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
      glyph = (glyph << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    i += extra + 1;
    if (out.size == sizeof out.bytes) throw "line too long";
    out.bytes[out.size++] = Cp437Byte(glyph);
  }
  return out;
}

}  // namespace vornex

#endif  // VORNEX_REPORT_CP437_H_
