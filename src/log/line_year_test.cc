#include "log/line_year.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace vornex {
namespace {

TEST(LineYearTest, DatedPlaceNeedsADayAndAMonthInRange) {
  const struct {
    const char* line;
    int32_t place;
  } cases[] = {
      {"01/01 00:00:00 x", 0},  {"31/12 23:59:59 x", 371},
      {"24/12", 364},           {"29/02 10:00:00 x", 59},
      {"00/01 10:00:00 x", -1}, {"32/01 10:00:00 x", -1},
      {"01/00 10:00:00 x", -1}, {"01/13 10:00:00 x", -1},
      {"1/01/ 10:00:00 x", -1}, {"01-01 10:00:00 x", -1},
      {" 1/01 10:00:00 x", -1}, {"01/1", -1},
      {"0a/01 10:00:00 x", -1}, {"", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(DatedPlace(c.line), c.place);
  }
}

// Each sequence of dates, and the year each one gets.
TEST(LineYearTest, EachLineTakesTheYearNearestTheOneBefore) {
  const struct {
    std::vector<std::string> dates;
    std::vector<int32_t> years;
  } cases[] = {
      {{"24/12", "24/12", "25/12"}, {0, 0, 0}},
      {{"31/12", "01/01", "02/01"}, {0, 1, 1}},              // a new year
      {{"01/01", "31/12", "01/01"}, {0, -1, 0}},             // a stray line of the old year
      {{"31/12", "01/01", "31/12", "01/01"}, {0, 1, 0, 1}},  // strays back and forth
      {{"24/12", "01/07", "24/12"}, {0, 0, 0}},              // half a year: no turn
      {{"01/01", "01/07", "01/01"}, {0, 0, 0}},              // 186 apart: the same year
      {{"01/01", "02/07", "01/01"}, {0, -1, 0}},             // 187 apart: the nearer year
      {{"24/12", "01/03", "01/07", "01/11", "24/12"}, {0, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    LineYears years;
    std::vector<int32_t> got;
    for (const std::string& date : c.dates) got.push_back(NextDatedLine(years, DatedPlace(date)));
    EXPECT_EQ(got, c.years) << testing::PrintToString(c.dates);
  }
}

}  // namespace
}  // namespace vornex
