/*
 * Checks how address texts are split, written and ordered. The tables pair an input with the exact
 * fields, text or answer expected, and address fields are compared as one string so that a failure
 * shows all four at once. The parser is called through its different overloads on the same texts,
 * and written addresses are parsed again, so the functions are also checked against each other.
 */
#include "log/address.h"

#include <cstdint>
#include <string>

#include "gtest/gtest.h"

namespace vornex {
namespace {

// The blanks between the numbers keep different addresses apart: without them 1 23 and 12 3 would
// look the same.
std::string Fields(const NodeAddress& a) {
  return std::to_string(a.Zone) + " " + std::to_string(a.Net) + " " + std::to_string(a.Node) + " " +
         std::to_string(a.Point);
}

// The rows with too many separators show which one counts. "1:2:3/4" splits at the first colon, so
// the net text is "2:3" and reads as 0; "1/2/3" splits at the first slash and leaves "2/3" for the
// node. Narrowing comes after parsing: 65537 is 2^16 + 1 and keeps 1, while 131072 is 2 * 2^16 and
// keeps 0.
TEST(ParseAddressTest, SplitsZoneNetPointThenNodeWithDefaults) {
  // clang-format off
  const struct {
    const char* text;
    NodeAddress address;
  } cases[] = {
      {"1:23/45.6", {1, 23, 45, 6}},
      {"1:23/45.6@fidonet", {1, 23, 45, 6}},
      {"2:5020/1042.7@fido.net.ru", {2, 5020, 1042, 7}},  // the domain goes before the point is sought
      {"1:23/45@dom:7/8", {1, 23, 45, 0}},
      {"2:5020/1042@", {2, 5020, 1042, 0}},
      {"463/77", {2, 463, 77, 0}},
      {"77", {2, 5020, 77, 0}},
      {"1:2/3", {1, 2, 3, 0}},
      {"", {2, 5020, 0, 0}},
      {"@fidonet", {2, 5020, 0, 0}},
      {"abc", {2, 5020, 0, 0}},
      // Parts that are not numbers are 0.
      {"1:23/45.x", {1, 23, 45, 0}},
      {"1:23/4x", {1, 23, 0, 0}},
      {"1:2x/45", {1, 0, 45, 0}},
      {"1 :23/45", {0, 23, 45, 0}},  // a trailing blank fails
      {"1:23/45 ", {1, 23, 0, 0}},
      {"1:23/45.6 ", {1, 23, 45, 0}},
      {" 1: 23/ 45. 6", {1, 23, 45, 6}},  // leading blanks are skipped
      {"1:23/45.6.7", {1, 23, 45, 0}},    // the point is all after the first "."
      // Missing parts.
      {".5", {2, 5020, 0, 5}},
      {":/", {0, 0, 0, 0}},
      {"1:23/", {1, 23, 0, 0}},
      {"1:23/.5", {1, 23, 0, 5}},
      // The order of the splits.
      {"1:23/45:6", {1, 23, 0, 0}},  // the node text is 45:6
      {"1:2:3/4", {1, 0, 4, 0}},     // the net text is 2:3
      {"1/2/3", {2, 1, 0, 0}},       // the node text is 2/3
      // Each field keeps the low 16 bits.
      {"65535:65535/65535.65535", {65535, 65535, 65535, 65535}},
      {"-1:-1/-1.-1", {65535, 65535, 65535, 65535}},
      {"65536:65537/131072.2", {0, 1, 0, 2}},
      {"$10:$20/$30.$1", {16, 32, 48, 1}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("address \"") + c.text + "\"");
    EXPECT_EQ(Fields(ParseAddress(c.text)), Fields(c.address));
    // No row expects a 9, so a field that the parser fails to set is noticed.
    uint16_t zone = 9, net = 9, node = 9, point = 9;
    ParseAddress(c.text, zone, net, node, point);
    EXPECT_EQ(Fields({zone, net, node, point}), Fields(c.address));
  }
}

// The node number is 0 in every row but the last, yet only some count as a written zero. "+0",
// "-0" and "$0" do read as the number 0 but are not made of zeros alone, and "0 " fails as a
// number because of its trailing blank.
TEST(ParseAddressTest, LeavesTheNodeTextAndTellsAWrittenZero) {
  // clang-format off
  const struct {
    const char* text;
    const char* node_text;
    bool written_zero;
  } cases[] = {
      {"2:5020/0", "0", true},
      {"5020/0", "0", true},
      {"2:5020/00", "00", true},
      {"2:5020/ 0", " 0", true},
      {"2:5020/0.1", "0", true},
      {"2:5020/0@fidonet", "0", true},
      {"0", "0", true},
      {"2:5020/", "", false},
      {"2:5020/x", "x", false},
      {"2:5020/0 ", "0 ", false},
      {"2:5020/ ", " ", false},
      {"2:5020/\t0", "\t0", false},
      {"2:5020/+0", "+0", false},
      {"2:5020/-0", "-0", false},
      {"2:5020/$0", "$0", false},
      {"2:5020/0x0", "0x0", false},
      {"2:5020/10", "10", false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    uint16_t zone = 9, net = 9, node = 9, point = 9;
    std::string_view node_text;
    ParseAddress(c.text, zone, net, node, point, node_text);
    // The overload that also hands out the node text must give the same four numbers as the one
    // that returns an address.
    EXPECT_EQ(Fields({zone, net, node, point}), Fields(ParseAddress(c.text)));
    EXPECT_EQ(node_text, c.node_text);
    EXPECT_EQ(IsWrittenZero(node_text), c.written_zero);
  }
}

// A text can produce the undefined address, since -1 keeps 65535 as its low 16 bits. Without a
// point the last field is 0, so the third address stays different from it.
TEST(ParseAddressTest, AllFieldsAtTheirTopAreTheUndefinedAddress) {
  EXPECT_TRUE(ParseAddress("65535:65535/65535.65535") == UndefinedAddress);
  EXPECT_TRUE(ParseAddress("-1:-1/-1.-1@x") == UndefinedAddress);
  EXPECT_FALSE(ParseAddress("65535:65535/65535") == UndefinedAddress);
}

// A node of 0 is written out, as in "2:5020/0.5"; just the point may be left out, because parsing
// fills in 0 for it again.
TEST(AddressToTextTest, WritesThePointOnlyWhenItIsNotZero) {
  // clang-format off
  const struct {
    NodeAddress address;
    const char* text;
  } cases[] = {
      {{1, 23, 45, 0}, "1:23/45"},
      {{1, 23, 45, 6}, "1:23/45.6"},
      {{2, 5020, 1042, 0}, "2:5020/1042"},
      {{2, 5020, 0, 5}, "2:5020/0.5"},
      {{0, 0, 0, 0}, "0:0/0"},
      {{65535, 65535, 65535, 65535}, "65535:65535/65535.65535"},
      {{40000, 1, 2, 3}, "40000:1/2.3"},  // unsigned
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const NodeAddress& a = c.address;
    EXPECT_EQ(AddressToText(a.Zone, a.Net, a.Node, a.Point).view(), c.text);
    EXPECT_EQ(AddressToText(a).view(), c.text);
    // What is written reads back as the same address.
    EXPECT_EQ(Fields(ParseAddress(AddressToText(a))), Fields(a));
  }
}

// The first field that differs decides, and numbers are compared as numbers: net 463 comes after
// 99, although as text it would come before. Read as a signed 16-bit number 40000 would be -25536
// and sort before 30000, so the large values are tried in each of the four fields.
TEST(AddressNotAfterTest, OrdersByZoneNetNodePointUnsigned) {
  // clang-format off
  const struct {
    NodeAddress first;
    NodeAddress second;
    bool not_after;
  } cases[] = {
      {{2, 463, 45, 0}, {2, 463, 45, 1}, true},
      {{2, 463, 45, 1}, {2, 463, 45, 0}, false},
      {{2, 463, 45, 0}, {2, 99, 1, 0}, false},  // 463 is greater than 99
      {{2, 99, 1, 0}, {2, 463, 45, 0}, true},
      {{2, 463, 45, 7}, {2, 463, 45, 7}, true},  // equal
      {{1, 65535, 65535, 65535}, {2, 0, 0, 0}, true},
      {{3, 1, 1, 0}, {2, 5020, 1, 0}, false},
      {{2, 5020, 1, 0}, {2, 5020, 2, 0}, true},
      {{2, 5020, 2, 0}, {2, 5020, 1, 0}, false},
      {{2, 5020, 2, 0}, {2, 5020, 1, 9}, false},  // the node decides before the point
      {{2, 5020, 1, 9}, {2, 5020, 2, 0}, true},
      // Unsigned: 40000 comes after 30000.
      {{40000, 1, 1, 0}, {30000, 1, 1, 0}, false},
      {{2, 40000, 1, 0}, {2, 30000, 1, 0}, false},
      {{2, 1, 40000, 0}, {2, 1, 30000, 0}, false},
      {{2, 1, 1, 40000}, {2, 1, 1, 30000}, false},
      {{2, 1, 1, 30000}, {2, 1, 1, 40000}, true},
      // The undefined address comes after every other one.
      {{2, 5020, 1042, 0}, UndefinedAddress, true},
      {{65535, 65535, 65535, 65534}, UndefinedAddress, true},
      {UndefinedAddress, {2, 5020, 1042, 0}, false},
      {UndefinedAddress, {65535, 65535, 65535, 65534}, false},
      {UndefinedAddress, UndefinedAddress, true},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Both addresses go into the trace, since the check itself reports no more than true or false.
    SCOPED_TRACE(Fields(c.first) + " against " + Fields(c.second));
    EXPECT_EQ(AddressNotAfter(c.first, c.second), c.not_after);
  }
}

}  // namespace
}  // namespace vornex
