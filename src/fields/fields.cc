/*
 * Turns fields of text into integers and integers back into decimal, zero-padded or h:mm:ss text.
 * On the way in, Copy cuts a field by position, TextToNumber reads it strictly, and ReadByteField
 * narrows the result for DurationToSeconds. On the way out, the number texts rest on one routine
 * that writes unsigned digits backwards from the end of a buffer. No state is kept between calls.
 */
#include "fields/fields.h"

#include <cstdint>
#include <cstring>

namespace vornex {

std::string_view Copy(std::string_view text, std::size_t pos, std::size_t count) {
  // Position 0 must be caught here: pos - 1 would wrap, and substr throws on a start beyond the
  // text.
  if (pos < 1 || pos > text.size()) return {};
  return text.substr(pos - 1, count);
}

// An empty needle is found at position 1, even in an empty text.
std::size_t Pos(std::string_view needle, std::string_view text) {
  std::size_t at = text.find(needle);
  return at == std::string_view::npos ? 0 : at + 1;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int32_t Failed(bool* ok) {
  if (ok != nullptr) *ok = false;
  return 0;
}

}  // namespace

int32_t TextToNumber(std::string_view text, bool* ok) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  uint32_t value = 0;
  if (i < text.size() && text[i] == '$') {
    ++i;
    if (i == text.size()) return Failed(ok);
    int significant = 0;
    for (; i < text.size(); ++i) {
      int d = HexDigit(text[i]);
      if (d < 0) return Failed(ok);
      // Leading zeros don't count towards the eight digits that fit in 32 bits, so "$0000000001"
      // still reads as 1.
      if (value != 0 || d != 0) ++significant;
      if (significant > 8) return Failed(ok);
      value = value * 16 + static_cast<uint32_t>(d);
    }
  } else {
    if (i == text.size()) return Failed(ok);
    // Magnitudes up to 2^31 fit when negative, up to 2^31 - 1 otherwise.
    uint64_t magnitude = 0;
    // Checking after each digit also keeps the 64-bit magnitude from overflowing, however long the
    // text is.
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    for (; i < text.size(); ++i) {
      char c = text[i];
      if (c < '0' || c > '9') return Failed(ok);
      magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
      if (magnitude > limit) return Failed(ok);
    }
    value = static_cast<uint32_t>(magnitude);
  }
  if (ok != nullptr) *ok = true;
  // Negating as unsigned lets "-2147483648" through without signed overflow; "$FFFFFFFF" comes out
  // as -1.
  return Wrap(negative ? 0u - value : value);
}

// Numbers outside a byte wrap: "300" gives 44 and "-1" gives 255. An unreadable field gives 0.
uint8_t ReadByteField(std::string_view text, std::size_t pos, std::size_t len) {
  return static_cast<uint8_t>(static_cast<uint32_t>(TextToNumber(Copy(text, pos, len))) & 0xFFu);
}

namespace {

// Two digits at a time: the console's progress line shows a count about a
// million times in a year of log.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Fills the buffer from the right: 12345 puts down "45", then "23", then "1". The caller must
// leave 10 bytes free before end; no terminator is written.
char* UnsignedDigitsBefore(uint32_t value, char* end) {
  char* at = end;
  for (; value >= 100; value /= 100) {
    at -= 2;
    std::memcpy(at, kDigitPairs + 2 * (value % 100), 2);
  }
  if (value >= 10) {
    at -= 2;
    std::memcpy(at, kDigitPairs + 2 * value, 2);
  } else {
    *--at = static_cast<char>('0' + value);
  }
  return at;
}

Text UnsignedDigits(uint32_t value) {
  char digits[10];
  char* end = digits + sizeof digits;
  const char* begin = UnsignedDigitsBefore(value, end);
  return Text(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

Text PadWithZeros(const Text& digits, uint8_t width) {
  Text text;
  for (std::size_t i = digits.size(); i < width; ++i) text.Append('0');
  return text.Append(digits);
}

}  // namespace

Text WordToText(uint16_t value) { return UnsignedDigits(value); }

Text CountToText(uint32_t value) { return UnsignedDigits(value); }

char* LongDigitsBefore(int32_t value, char* end) {
  if (value >= 0) return UnsignedDigitsBefore(static_cast<uint32_t>(value), end);
  // The magnitude is taken as unsigned because that of -2147483648 doesn't fit in an int32_t.
  char* at = UnsignedDigitsBefore(0u - static_cast<uint32_t>(value), end);
  *--at = '-';
  return at;
}

Text LongToText(int32_t value) {
  if (value >= 0) return UnsignedDigits(static_cast<uint32_t>(value));
  return Text("-").Append(UnsignedDigits(0u - static_cast<uint32_t>(value)));
}

Text ZeroPadByte(uint8_t value, uint8_t width) { return PadWithZeros(UnsignedDigits(value), width); }

Text ZeroPadLong(int32_t value, uint8_t width) { return PadWithZeros(LongToText(value), width); }

Text TwoDigitPair(uint8_t first, char separator, uint8_t second) {
  // Two figures of two digits, as a time of day has: put down as they stand.
  if (first < 100 && second < 100) {
    const char pair[5] = {static_cast<char>('0' + first / 10), static_cast<char>('0' + first % 10), separator,
                          static_cast<char>('0' + second / 10), static_cast<char>('0' + second % 10)};
    return Text(std::string_view(pair, sizeof pair));
  }
  // From 100 on a number keeps all three digits, which the fixed five characters can't hold: 100
  // and 5 give "100:05".
  return ZeroPadByte(first, 2).Append(separator).Append(ZeroPadByte(second, 2));
}

int32_t DurationToSeconds(std::string_view text) {
  // A session of ten hours or more has two hour digits, and everything after
  // them stands one place further on.
  auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  // "1:02:03" leaves this 0 and gives 3723; "12:34:56" shifts the later fields by one and gives
  // 45296.
  std::size_t wide = digit(0) && digit(1) && text.size() > 2 && text[2] == ':' ? 1 : 0;
  int32_t hours = ReadByteField(text, 1, 1 + wide);
  int32_t minutes = ReadByteField(text, 3 + wide, 2);
  int32_t seconds = ReadByteField(text, 6 + wide, 2);
  return hours * 3600 + minutes * 60 + seconds;
}

Text RightAligned(std::string_view digits, std::size_t width) {
  Text text;
  for (std::size_t i = digits.size(); i < width; ++i) text.Append(' ');
  return text.Append(digits);
}

Text SecondsToTimeText(int32_t seconds) {
  bool negative = seconds < 0;
  uint32_t total = negative ? 0u - static_cast<uint32_t>(seconds) : static_cast<uint32_t>(seconds);
  uint32_t hours = total / 3600;
  uint32_t rest = total - hours * 3600;
  uint32_t minutes = rest / 60;
  // The sign joins the hours before they are aligned, so it takes one of the two places: -3661
  // gives "-1:01:01", while 5 gives " 0:00:05".
  Text hour_text = negative ? Text("-").Append(UnsignedDigits(hours)) : UnsignedDigits(hours);
  Text text = RightAligned(hour_text, 2);
  text.Append(':').Append(ZeroPadByte(static_cast<uint8_t>(minutes), 2));
  text.Append(':').Append(ZeroPadByte(static_cast<uint8_t>(rest - minutes * 60), 2));
  return text;
}

}  // namespace vornex
