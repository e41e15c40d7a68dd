/*
 * Checks the number conversions, the bounded Text and the wrapping arithmetic, mostly by tables of
 * inputs with their exact results. A loop runs the function on each row, and a trace names the row
 * when a check fails; the checks do not stop the loop, so one run shows every failing row. The
 * tests share just the two int32 limits and can run in any order.
 */
#include "fields/fields.h"

#include <cstdint>
#include <limits>
#include <string>

#include "gtest/gtest.h"

namespace vornex {
namespace {

constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

// Each row fixes both the value and the flag, because a 0 alone does not tell a written zero from
// a text that fails. Decimal and hex differ at the top: 2147483648 is out of range, while
// $80000000 is taken as a bit pattern and gives the smallest int32.
TEST(TextToNumberTest, ReadsWhatIsANumberAndZeroForTheRest) {
  // clang-format off
  const struct Case {
    const char* text;
    int32_t value;
    bool ok;
  } cases[] = {
      {"0", 0, true},
      {"123", 123, true},
      {"+123", 123, true},
      {"-123", -123, true},
      {"-0", 0, true},
      {"   42", 42, true},  // leading blanks are skipped
      {"  -7", -7, true},
      {"00000000000000000012", 12, true},  // leading zeros do not count against the range
      // Decimal range limits.
      {"2147483647", kMax32, true},
      {"+2147483647", kMax32, true},
      {"-2147483648", kMin32, true},
      {"2147483648", 0, false},
      {"+2147483648", 0, false},
      {"-2147483649", 0, false},
      {"99999999999999999999", 0, false},
      // Hexadecimal: all 32 bits may be used, a ninth significant digit fails.
      {"$FF", 255, true},
      {"$ff", 255, true},
      {"$aB", 171, true},
      {" $1F", 31, true},
      {"-$10", -16, true},
      {"+$10", 16, true},
      {"$7FFFFFFF", kMax32, true},
      {"$80000000", kMin32, true},
      {"$FFFFFFFF", -1, true},
      {"-$FFFFFFFF", 1, true},
      {"$0FFFFFFFF", -1, true},  // nine digits, eight significant
      {"$000000000001", 1, true},
      {"$100000000", 0, false},
      {"$G", 0, false},
      {"$1 ", 0, false},
      {"$-1", 0, false},
      {"1$", 0, false},
      // What is not a number.
      {"", 0, false},
      {"   ", 0, false},
      {"+", 0, false},
      {"-", 0, false},
      {"$", 0, false},
      {"-$", 0, false},
      {"12a", 0, false},
      {"a12", 0, false},
      {"5 ", 0, false},  // a trailing blank fails
      {"\t5", 0, false},  // a tab is not skipped
      {"- 5", 0, false},
      {"+-5", 0, false},
      {"1.5", 0, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    // Starting from the opposite of the expected flag makes a call that leaves ok untouched fail
    // the check below.
    bool ok = !c.ok;
    EXPECT_EQ(TextToNumber(c.text, &ok), c.value);
    EXPECT_EQ(ok, c.ok);
    // The flag is optional: with the default null pointer the value must be the same, on the
    // failing rows too.
    EXPECT_EQ(TextToNumber(c.text), c.value);
  }
}

// The number is parsed in full before its low byte is kept: 300 is 256 + 44 and gives 44, 1000 is
// 3 * 256 + 232 and gives 232, and -1 gives 255. A field that runs over the end of the text is
// read from the characters that are there.
TEST(ReadByteFieldTest, TakesTheFieldAndKeepsTheLowEightBits) {
  // clang-format off
  const struct Case {
    const char* text;
    std::size_t pos;
    std::size_t len;
    uint8_t value;
  } cases[] = {
      {"07", 1, 2, 7},
      {"7 ", 1, 2, 0},  // trailing blank
      {" 5", 1, 2, 5},  // leading blank
      {"ab", 1, 2, 0},
      {"-1", 1, 2, 255},
      {"300", 1, 3, 44},
      {"1000", 1, 4, 232},
      {"256", 1, 3, 0},
      {"$FF", 1, 3, 255},
      {"12345", 2, 3, 234},
      {"12345", 5, 2, 5},  // only partly inside the text
      {"12345", 6, 2, 0},  // starts past the end
      {"12345", 200, 2, 0},
      {"12345", 1, 0, 0},
      {"", 1, 2, 0},
      {"10:15:00", 4, 2, 15},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\" at " + std::to_string(c.pos) + " length " +
                 std::to_string(c.len));
    EXPECT_EQ(ReadByteField(c.text, c.pos, c.len), c.value);
  }
}

// 10000 is written as the pairs 00 and 00 and then a 1, so it would show a pair losing its leading
// zero. 65535 is the top of the 16-bit range.
TEST(NumberTextTest, WordToText) {
  const struct {
    uint16_t value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {10000, "10000"}, {65535, "65535"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(WordToText(c.value).view(), c.text);
  }
}

// The width is a minimum, not a limit: 123 stays whole at width 2, and 0 still gives one digit at
// width 0.
TEST(NumberTextTest, ZeroPadByte) {
  // clang-format off
  const struct {
    uint8_t value;
    uint8_t width;
    const char* text;
  } cases[] = {
      {7, 2, "07"}, {0, 2, "00"}, {123, 2, "123"}, {5, 0, "5"},
      {5, 1, "5"},  {0, 0, "0"},  {255, 6, "000255"}, {59, 2, "59"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " width " + std::to_string(c.width));
    EXPECT_EQ(ZeroPadByte(c.value, c.width).view(), c.text);
  }
}

// Seven and ten digits at width 6 come out uncut, and 999999 fills the width exactly with no zero
// added.
TEST(NumberTextTest, ZeroPadLong) {
  // clang-format off
  const struct {
    int32_t value;
    uint8_t width;
    const char* text;
  } cases[] = {
      {42, 6, "000042"},   {137, 6, "000137"},         {0, 6, "000000"},
      {999999, 6, "999999"}, {1234567, 6, "1234567"}, {kMax32, 6, "2147483647"},
      {5, 0, "5"},         {255984, 6, "255984"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " width " + std::to_string(c.width));
    EXPECT_EQ(ZeroPadLong(c.value, c.width).view(), c.text);
  }
}

// The digits of a count as the progress line writes them, without a Text:
// LongToText's, two at a time, the sign in front, right up to the end given.
TEST(NumberTextTest, LongDigitsBeforeAnEnd) {
  const struct {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"},
               {7, "7"},
               {10, "10"},
               {99, "99"},
               {100, "100"},
               {-1, "-1"},
               {-25, "-25"},
               {1000000, "1000000"},
               {kMax32, "2147483647"},
               {INT32_MIN, "-2147483648"}};
  for (const auto& c : cases) {
    // Eleven characters hold the longest text, -2147483648, and the twelfth byte is the one at
    // end, which has to stay zero.
    char line[12] = {};
    char* end = line + 11;
    char* begin = LongDigitsBefore(c.value, end);
    EXPECT_EQ(std::string(begin, end), c.text);
    // The two functions add the sign in separate code, so they are held against each other as well
    // as against the table.
    EXPECT_EQ(std::string(begin, end), std::string(LongToText(c.value).view()));
    EXPECT_EQ(*end, '\0') << "nothing written at the end";
  }
}

TEST(NumberTextTest, ZeroPadLongToTheWidestWidthFillsAWholeText) {
  // 255 is both the largest width a uint8_t can carry and the capacity of a Text, so 254 zeros
  // leave room for just the one digit.
  Text text = ZeroPadLong(1, 255);
  EXPECT_EQ(text.view(), std::string(254, '0') + "1");
}

// The fields are read by place alone, so odd texts give odd but fixed results. In "0:-1:00" the
// minute field is "-1", whose low byte is 255, hence 255 * 60. In " 1: 2: 3" the leading blank
// shifts everything: the three fields read as " ", ": " and ": ", and each counts as 0.
TEST(DurationToSecondsTest, ReadsOneOrTwoHourDigitsAndTwoMinuteAndSecondDigits) {
  // clang-format off
  const struct {
    const char* text;
    int32_t seconds;
  } cases[] = {
      {"0:01:23", 83},
      {"9:59:59", 9 * 3600 + 59 * 60 + 59},
      {"0:00:00", 0},
      // Two digits and a colon: two hour digits, everything one place on.
      {"10:00:00", 36000},
      {"12:34:56", 45296},
      {"23:59:59", 86399},
      {"99:99:99", 99 * 3600 + 99 * 60 + 99},
      {"10:00:00 and more", 36000},
      {"10:0", 36000},
      {"10:", 36000},
      {"10", 3600},        // no colon after the two digits: the fixed places
      {"10x00:00", 3600},  // hour 1, then "x0" and "0:" are no numbers
      {"1a:00:00", 3600},
      {" 1: 2: 3", 0},
      {"1:99:99", 3600 + 99 * 60 + 99},
      {"0:02:41", 161},
      {"0:01:23 and more", 83},  // nothing after position 7 is examined
      {"0x01x23", 83},           // nor the separators
      {"x:01:23", 83},
      {"1:ab:cd", 3600},
      {"9:99:99", 9 * 3600 + 99 * 60 + 99},
      {"0:-1:00", 255 * 60},
      {"0:02", 120},
      {"1:2", 3600 + 2 * 60},
      {"", 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("duration \"") + c.text + "\"");
    EXPECT_EQ(DurationToSeconds(c.text), c.seconds);
  }
}

// The largest int32 is 596523 hours and 847 seconds, which is 14:07. The smallest has a magnitude
// one greater and so ends in 14:08; it would go wrong if the sign were removed in signed
// arithmetic.
TEST(SecondsToTimeTextTest, HoursRightAlignedInTwoPlacesThenMinutesAndSeconds) {
  // clang-format off
  const struct {
    int32_t seconds;
    const char* text;
  } cases[] = {
      {0, " 0:00:00"},
      {83, " 0:01:23"},
      {9 * 3600 + 59 * 60 + 59, " 9:59:59"},
      {36000, "10:00:00"},
      {12 * 3600 + 34 * 60 + 56, "12:34:56"},
      {100 * 3600, "100:00:00"},
      {kMax32, "596523:14:07"},
      // Negative: the sign goes with the hours, the rest is of the absolute value.
      {-300, "-0:05:00"},
      {-83, "-0:01:23"},
      {-3600, "-1:00:00"},
      {-36000, "-10:00:00"},
      {-36001, "-10:00:01"},
      {-359999, "-99:59:59"},
      {kMin32, "-596523:14:08"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(SecondsToTimeText(c.seconds).view(), c.text);
  }
}

TEST(TextTest, AppendsKeepTheFirst255Characters) {
  Text long_text(std::string(300, 'a'));
  EXPECT_EQ(long_text.size(), 255u);
  EXPECT_EQ(long_text.view(), std::string(255, 'a'));

  // 250 characters leave room for five, so "01234" is kept and "56789" is dropped.
  Text text(std::string(250, 'b'));
  text.Append("0123456789");
  EXPECT_EQ(text.view(), std::string(250, 'b') + "01234");
  // The text is full by now, so both appends must change nothing and the last character stays the
  // 4.
  text.Append('x').Append("more");
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text[254], '4');

  // The operator works on its own copy of the left text and cuts like Append: 200 characters and
  // the first 55 of the next 100.
  Text joined = Text(std::string(200, 'c')) + std::string(100, 'd');
  EXPECT_EQ(joined.view(), std::string(200, 'c') + std::string(55, 'd'));
}

TEST(TextTest, HoldsAnyByte) {
  // The explicit length is needed because the second byte is a zero, at which a plain C string
  // would end. The std::string then hands its length on to Text.
  const std::string bytes("a\0b\xFF\x1A\r\n", 7);
  Text text(bytes);
  EXPECT_EQ(text.size(), 7u);
  EXPECT_EQ(text.view(), bytes);
}

TEST(TextTest, TruncateOnlyShortens) {
  Text text("abcdef");
  // A length beyond the end must be ignored; taking it over would make characters visible that
  // were never appended.
  text.Truncate(10);
  EXPECT_EQ(text.view(), "abcdef");
  text.Truncate(3);
  EXPECT_EQ(text.view(), "abc");
  text.Truncate(0);
  EXPECT_TRUE(text.empty());
}

// Position 4 of "abc" is the first one past the end and 10 lies well beyond it; both give an empty
// text. A count larger than the rest, such as 255 from position 2, gives the rest.
TEST(TextTest, CopyYieldsOnlyWhatIsThere) {
  // clang-format off
  const struct {
    const char* text;
    std::size_t pos;
    std::size_t count;
    const char* copy;
  } cases[] = {
      {"abcdef", 3, 2, "cd"}, {"abcdef", 1, 6, "abcdef"}, {"abc", 3, 5, "c"}, {"abc", 2, 255, "bc"},
      {"abc", 4, 1, ""},      {"abc", 10, 1, ""},         {"", 1, 1, ""},     {"abc", 1, 0, ""},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" from " + std::to_string(c.pos) + " count " +
                 std::to_string(c.count));
    EXPECT_EQ(Copy(c.text, c.pos, c.count), c.copy);
  }
}

// Position 0 is free to mean absent because a match at the very start gives 1. A needle longer
// than the text counts as absent.
TEST(TextTest, PosCountsFromOneAndGivesZeroWhenAbsent) {
  EXPECT_EQ(Pos(",", "1:23/45, bytes"), 8u);
  EXPECT_EQ(Pos("a", "abc"), 1u);
  EXPECT_EQ(Pos(", bytes ", "1:23/45, bytes 1/2"), 8u);
  EXPECT_EQ(Pos("x", "abc"), 0u);
  EXPECT_EQ(Pos("abcd", "abc"), 0u);
}

TEST(WrappingArithmeticTest, WrapsAsTwosComplement) {
  EXPECT_EQ(AddWrap(kMax32, 1), kMin32);
  EXPECT_EQ(AddWrap(-1, 1), 0);
  EXPECT_EQ(SubWrap(kMin32, 1), kMax32);
  EXPECT_EQ(SubWrap(0, kMin32), kMin32);
  EXPECT_EQ(MulWrap(65536, 65536), 0);
  EXPECT_EQ(MulWrap(kMax32, 2), -2);
  // The true quotient 2^31 does not fit an int32, and the built-in division would be undefined
  // here, so DivWrap subtracts from 0 instead.
  EXPECT_EQ(DivWrap(kMin32, -1), kMin32);
  EXPECT_EQ(DivWrap(-7, 2), -3);  // truncates toward zero
  EXPECT_EQ(DivWrap(7, -1), -7);
}

}  // namespace
}  // namespace vornex
