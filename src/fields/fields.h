// Texts and the conversions between log text and numbers.
//
// A Text holds at most 255 characters, like every text of the program: an
// append that would make it longer keeps the first 255, and taking characters
// beyond its end yields only what is there. Positions count from 1.
#ifndef VORNEX_FIELDS_FIELDS_H_
#define VORNEX_FIELDS_FIELDS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vornex {

class Text {
 public:
  static constexpr std::size_t kMax = 255;

  Text() = default;
  Text(std::string_view s) { Append(s); }             // NOLINT: texts convert freely
  Text(const char* s) : Text(std::string_view(s)) {}  // NOLINT

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  const char* data() const { return chars_; }
  char operator[](std::size_t i) const { return chars_[i]; }
  std::string_view view() const { return {chars_, length_}; }
  operator std::string_view() const { return view(); }  // NOLINT

  Text& Append(std::string_view s) {
    std::size_t room = kMax - length_;
    std::size_t n = s.size() < room ? s.size() : room;
    if (n > 0) std::memcpy(chars_ + length_, s.data(), n);
    length_ = static_cast<uint8_t>(length_ + n);
    return *this;
  }
  Text& Append(char c) { return Append(std::string_view(&c, 1)); }
  Text& operator+=(std::string_view s) { return Append(s); }

  void Clear() { length_ = 0; }
  // Keep only the first n characters.
  void Truncate(std::size_t n) {
    if (n < length_) length_ = static_cast<uint8_t>(n);
  }

 private:
  uint8_t length_ = 0;
  char chars_[kMax] = {};
};

inline Text operator+(Text a, std::string_view b) { return a.Append(b); }
inline bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
inline bool operator!=(const Text& a, const Text& b) { return !(a == b); }

// Up to count characters from position pos (1-based); empty past the end.
std::string_view Copy(std::string_view text, std::size_t pos, std::size_t count);
// Position (1-based) of the first occurrence of needle, 0 when there is none.
std::size_t Pos(std::string_view needle, std::string_view text);

// The one conversion of text to number: optional leading blanks, an optional
// sign, then decimal digits or "$" and hex digits, to the end of the text.
// Anything else gives 0 (and *ok false).
int32_t TextToNumber(std::string_view text, bool* ok = nullptr);
// The low 8 bits of the number in the field at pos of length len.
uint8_t ReadByteField(std::string_view text, std::size_t pos, std::size_t len);
Text WordToText(uint16_t value);
// A 32-bit count, unsigned.
Text CountToText(uint32_t value);
Text LongToText(int32_t value);
// LongToText's characters (at most 11) written so that they end just before
// end, without a Text: where they begin.
char* LongDigitsBefore(int32_t value, char* end);
Text ZeroPadByte(uint8_t value, uint8_t width);
Text ZeroPadLong(int32_t value, uint8_t width);
// Two numbers of two digits each and a separator between them: "10:15", "05/03".
Text TwoDigitPair(uint8_t first, char separator, uint8_t second);
// h:mm:ss read by its fixed positions 1, 3-4 and 6-7; hh:mm:ss (two digits
// and a colon first) by 1-2, 4-5 and 7-8.
int32_t DurationToSeconds(std::string_view text);
// Hours right-aligned in two places, then :mm:ss. A negative total has its
// sign in front of the hours.
Text SecondsToTimeText(int32_t seconds);
// The decimal text, blanks in front up to width (a longer text is kept whole).
Text RightAligned(std::string_view digits, std::size_t width);

// The low 16 bits, as a 16-bit field keeps a number.
inline uint16_t Low16(int32_t value) { return static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFFu); }

// Wrapping 32-bit arithmetic, as on the original platform; never undefined.
inline int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }
inline int32_t AddWrap(int32_t a, int32_t b) {
  return Wrap(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t SubWrap(int32_t a, int32_t b) {
  return Wrap(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t MulWrap(int32_t a, int32_t b) {
  return Wrap(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Truncating division; the one quotient that overflows wraps like the rest.
inline int32_t DivWrap(int32_t a, int32_t b) {
  if (b == -1) return SubWrap(0, a);
  return a / b;
}

}  // namespace vornex

#endif  // VORNEX_FIELDS_FIELDS_H_
