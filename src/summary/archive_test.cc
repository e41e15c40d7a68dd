// The archive's index from its months' days tables: what is read as that
// table and what is refused with the line and the reason; and the options
// that make pages of the archive, with what they cannot go with.
#include "summary/archive.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "summary/options.h"

namespace vornex {
namespace {

const std::string kHeading =
    "date,calls_in,calls_out,calls_terminal,sessions,failed_calls,failed_in,failed_out,seconds_in,seconds_"
    "out,"
    "seconds_terminal,seconds_total,busy_percent,bytes_received,bytes_sent\r\n";

// A day's row: sessions, seconds on line and the bytes; the other figures small.
std::string Row(const char* date, int64_t sessions, int64_t seconds, int64_t received, int64_t sent) {
  return std::string(date) + ",1,2,3," + std::to_string(sessions) + ",4,5,6,7,8,9," +
         std::to_string(seconds) + ",10," + std::to_string(received) + "," + std::to_string(sent) + "\r\n";
}

TEST(SummaryArchive, AMonthsDaysTableAddedUp) {
  IndexMonth m{2026, 2};
  std::string why;
  const std::string csv = kHeading + Row("2026-02-01", 7, 3600, 5000000000, 10) +
                          Row("2026-02-03", 5, 86400, 1, 2) + Row("2026-02-28", 0, 0, 0, 0);
  ASSERT_TRUE(ReadMonthCsv(csv, m, why)) << why;
  EXPECT_EQ(m.days, 3);
  EXPECT_EQ(m.sessions, 12);
  EXPECT_EQ(m.seconds, 90000);
  EXPECT_EQ(m.bytes_received, 5000000001);
  EXPECT_EQ(m.bytes_sent, 12);
  // Line feeds alone, as an editor may leave them, read the same.
  IndexMonth lf{2026, 2};
  std::string bare = csv;
  for (std::size_t at; (at = bare.find('\r')) != std::string::npos;) bare.erase(at, 1);
  ASSERT_TRUE(ReadMonthCsv(bare, lf, why)) << why;
  EXPECT_EQ(lf.seconds, m.seconds);
}

TEST(SummaryArchive, WhatIsNoMonthsDaysTableIsRefusedWithItsLine) {
  const std::string day = Row("2026-02-01", 7, 3600, 50, 10);
  const struct {
    const char* name;
    std::string csv;
    const char* why;
  } kCases[] = {
      {"empty", "", "no day in it"},
      {"the heading alone", kHeading, "no day in it"},
      {"the links table", "address,password,sessions\r\n2:5020/1,protected,3\r\n", "line 1: not the heading"},
      {"a column short", kHeading + "2026-02-01,1,2,3\r\n", "line 2: 4 fields, not 15"},
      {"a letter in a figure", kHeading + day + Row("2026-02-02", 7, 3600, 50, 10).replace(17, 1, "x"),
       "line 3: the sessions 'x' is no whole number"},
      {"an empty figure", kHeading + "2026-02-01,1,2,3,,4,5,6,7,8,9,10,10,1,1\r\n",
       "line 2: the sessions '' is no whole number"},
      {"a figure past what a month can add up", kHeading + Row("2026-02-01", 1000000000000000, 1, 1, 1),
       "line 2: the sessions '1000000000000000' is no whole number (of at most 15 digits)"},
      {"a day of another month", kHeading + Row("2026-03-01", 7, 3600, 50, 10),
       "line 2: '2026-03-01' is no day"},
      {"no date", kHeading + Row("sometime", 7, 3600, 50, 10), "line 2: 'sometime' is no day of 2026-02"},
      {"a day twice", kHeading + day + day, "line 3: the day 2026-02-01 does not come after"},
      {"a blank line", kHeading + day + "\r\n", "line 3: 1 fields, not 15"},
  };
  for (const auto& c : kCases) {
    IndexMonth m{2026, 2};
    std::string why;
    EXPECT_FALSE(ReadMonthCsv(c.csv, m, why)) << c.name;
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.name << ": " << why;
  }
}

TEST(SummaryArchive, OptionsOfTheArchivesPages) {
  const std::vector<std::string> refused[] = {
      {"--links"},                                 // the posting links nothing
      {"--links", "--format", "csv"},              //
      {"--index", "ARCHIVE", "T-MAIL.LOG"},        // no log is read
      {"--index", "ARCHIVE", "--month", "03"},     // nor a period
      {"--index", "ARCHIVE", "--today"},           //
      {"--index", "ARCHIVE", "--format", "json"},  // the index is a page
      {"--index", "ARCHIVE", "--links"},           // which links the months anyway
      {"--index", ""},                             //
  };
  for (const auto& arguments : refused) {
    SummaryOptions options;
    std::string error;
    EXPECT_FALSE(ReadSummaryOptions(arguments, options, error)) << arguments.back();
    EXPECT_FALSE(error.empty());
  }
  SummaryOptions options;
  std::string error;
  ASSERT_TRUE(
      ReadSummaryOptions({"--index=ARCHIVE", "--format", "html", "-o", "index.html"}, options, error));
  EXPECT_EQ(options.index, "ARCHIVE");
  SummaryOptions page;
  ASSERT_TRUE(ReadSummaryOptions({"--month", "03", "--format", "html", "--links"}, page, error));
  EXPECT_TRUE(page.links);
}

}  // namespace
}  // namespace vornex
