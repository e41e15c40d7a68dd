#include "main/driver.h"

#include <cstdint>
#include <string>

#include "gtest/gtest.h"
#include "platform/start.h"

namespace vornex {
namespace {

TEST(ReadArgumentsTest, OptionsPathAndInvalidKeyFromTheArgumentList) {
  struct Case {
    std::vector<std::string> arguments;
    const char* options;  // the flags that are on, in order H S L D A(ppend) 1 T(date given)
    const char* target_date;
    const char* path;     // "-" when none is given
    const char* invalid;  // the invalid key's character, "none" when all are valid
  };
  // clang-format off
  const Case cases[] = {
      {{"t-mail.log"}, "HSL", "", "t-mail.log", "none"},
      {{"-1"}, "HSL1", "", "-", "none"},
      {{"-s", "-L", "-h"}, "", "", "-", "none"},
      {{"-D"}, "HSLD", "", "-", "none"},
      {{"-D+"}, "HSLDA", "", "-", "none"},
      {{"-d+x"}, "HSLDA", "", "-", "none"},
      {{"-Dx+"}, "HSLD", "", "-", "none"},      // only a "+" right after the key letter
      {{"-D+", "-D"}, "HSLDA", "", "-", "none"},  // appending once asked stays
      {{"-T05/03"}, "HSLT", "05/03", "-", "none"},
      {{"-t:7/11", "-T12"}, "HSLT", "00/12", "-", "none"},  // the last -T counts
      {{"-Sessions", "-Links"}, "H", "", "-", "none"},       // only the second character counts
      {{"a.log", "b.log"}, "HSL", "", "b.log", "none"},      // the second path is the log
      {{""}, "HSL", "", "", "none"},                          // an empty argument is a path
      {{"-S", "-X", "-Q"}, "HL", "", "-", "X"},          // nothing after an invalid key counts
      {{"-1", "-"}, "HSL1", "", "-", ""},  // a lone "-": no character to show
      {{"-x", "c.log"}, "HSL", "", "-", "x"},
      {{"--x"}, "HSL", "", "-", "-"},
      {{"--helpme"}, "HSL", "", "-", "-"},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.arguments) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    Arguments read = ReadArguments(c.arguments);
    const RunOptions& o = read.options;
    std::string on;
    if (o.HistogramOn) on += 'H';
    if (o.SessionsOn) on += 'S';
    if (o.LinksOn) on += 'L';
    if (o.DebugOn) on += 'D';
    if (o.DebugAppend) on += 'A';
    if (o.PreviousDay) on += '1';
    if (o.DateGiven) on += 'T';
    EXPECT_EQ(on, c.options);
    EXPECT_EQ(read.target_date.view(), c.target_date);
    EXPECT_EQ(read.path_given ? std::string(read.path.view()) : "-", c.path);
    EXPECT_EQ(read.invalid ? std::string(read.invalid_key.view()) : "none", c.invalid);
  }
}

TEST(ReadArgumentsTest, HelpAndVersionBeforeEveryOtherArgument) {
  struct Case {
    std::vector<std::string> arguments;
    InfoRequest info;
  };
  const Case cases[] = {
      {{"--help"}, InfoRequest::kHelp},
      {{"--version"}, InfoRequest::kVersion},
      {{"-X", "--version"}, InfoRequest::kVersion},  // not stopped by the invalid key before it
      {{"--version", "--help"}, InfoRequest::kVersion},
      {{"-D", "--help", "--version"}, InfoRequest::kHelp},
      {{"--helpme"}, InfoRequest::kNone},
      {{"--HELP"}, InfoRequest::kNone},
      {{"/?"}, BeginsKey('/') ? InfoRequest::kHelp : InfoRequest::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadArguments(c.arguments).info, c.info) << c.arguments[0];
  }
}

TEST(TargetDateOfKeyTest, DayAndMonthFromTheRestOfTheKey) {
  // clang-format off
  const struct {
    const char* rest;  // what follows "-T"
    const char* date;
  } cases[] = {
      {"05/03", "05/03"},
      {":07/11", "07/11"},
      {"date:05/03", "05/03"},
      {"7/11/95", "07/11"},  // the month text is cut to two characters
      {"5/3", "05/03"},
      {"12", "00/12"},  // no slash: all of it is the month
      {"", "00/00"},
      {"/", "00/00"},
      {"05/", "05/00"},
      {"/11", "00/11"},
      {"300/1", "30/01"},  // the day text is cut to two characters too
      {"123/456", "12/45"},
      {"-1/3", "255/03"},  // the low 8 bits, written whole
      {"$F/$C", "15/12"},
      {" 5/ 3", "05/03"},
      {"5 /3", "00/03"},  // a trailing blank is no number
      {"xx/yy", "00/00"},
      {"a:b:05/03", "00/03"},  // only up to the first colon goes: the day text is "b:"
      {"07/11:", "00/00"},
      {"99/99", "99/99"},  // not compared with the calendar
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("-T") + c.rest);
    EXPECT_EQ(TargetDateOfKey(c.rest).view(), c.date);
  }
}

TEST(NormaliseLogPathTest, CompletesAndUppercasesThePathCuttingNothing) {
  const std::string long_dir = std::string(70, 'd');
  // clang-format off
  const struct {
    std::string path;
    std::string dir;
    std::string base;
    std::string ext;
  } cases[] = {
      // Within 8.3 as ever.
      {"", "", "T-MAIL", ".LOG"},
      {"t-mail.log", "", "T-MAIL", ".LOG"},
      {"c:\\fido\\t-mail", "C:\\FIDO\\", "T-MAIL", ".LOG"},
      {"d:\\logs\\", "D:\\LOGS\\", "T-MAIL", ".LOG"},
      {"logs/t-mail.log", "LOGS/", "T-MAIL", ".LOG"},
      {"/var/fido/t-mail.log", "/VAR/FIDO/", "T-MAIL", ".LOG"},
      {"a\\b/c.d", "A\\B/", "C", ".D"},
      {"a/b\\c.d", "A/B\\", "C", ".D"},
      {"c:t-mail.log", "C:", "T-MAIL", ".LOG"},
      {"a:", "A:", "T-MAIL", ".LOG"},
      {"c:\\fido.dir\\log", "C:\\FIDO.DIR\\", "LOG", ".LOG"},  // a full stop in the directory
      {"name.", "", "NAME", "."},                                  // a lone full stop is an extension
      {".log", "", "T-MAIL", ".LOG"},
      {".x", "", "T-MAIL", ".X"},
      {"MiXeD.LoG", "", "MIXED", ".LOG"},
      {"m\x84il.l\x94g", "", "M\x84IL", ".L\x94G"},  // only a to z change
      // Longer names whole; the extension from the last full stop.
      {"t-mail.log.1", "", "T-MAIL.LOG", ".1"},
      {"T-MAIL.LOG.old", "", "T-MAIL.LOG", ".OLD"},
      {"averylongname.log.old", "", "AVERYLONGNAME.LOG", ".OLD"},
      {"x.abcdef", "", "X", ".ABCDEF"},
      {"a.b.", "", "A.B", "."},
      {"..log", "", ".", ".LOG"},
      {std::string(100, 'a'), "", std::string(100, 'A'), ".LOG"},
      {"c:\\" + long_dir + "\\log.txt", "C:\\" + std::string(70, 'D') + "\\", "LOG", ".TXT"},
      {"d:\\" + std::string(74, 'a') + "\\file.log" + std::string(14, 'x'),
       "D:\\" + std::string(74, 'A') + "\\", "FILE", ".LOG" + std::string(14, 'X')},
      // An argument keeps its first 255 characters, and so does the name made
      // from the parts.
      {std::string(300, 'b'), "", std::string(255, 'B'), ".LOG"},
      {std::string(253, 'c'), "", std::string(253, 'C'), ".LOG"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE("path \"" + c.path + "\"");
    LogPath p = NormaliseLogPath(c.path);
    EXPECT_EQ(p.LogDir.view(), c.dir);
    EXPECT_EQ(p.LogBaseName.view(), c.base);
    EXPECT_EQ(p.LogExt.view(), c.ext);
    EXPECT_EQ(p.LogName.view(), (c.dir + c.base + c.ext).substr(0, 255));
  }
}

TEST(StepBackOneDayTest, GoesToTheDayBeforeWithLeapYears) {
  // clang-format off
  const struct {
    RunDate from;
    RunDate to;
  } cases[] = {
      {{1996, 6, 15}, {1996, 6, 14}},
      {{1996, 3, 31}, {1996, 3, 30}},
      {{1996, 3, 1}, {1996, 2, 29}},
      {{1995, 3, 1}, {1995, 2, 28}},
      {{2000, 3, 1}, {2000, 2, 29}},
      {{1900, 3, 1}, {1900, 2, 28}},
      {{2004, 3, 1}, {2004, 2, 29}},
      {{2100, 3, 1}, {2100, 2, 28}},
      {{1996, 1, 1}, {1995, 12, 31}},
      {{1996, 2, 1}, {1996, 1, 31}},
      {{1996, 4, 1}, {1996, 3, 31}},
      {{1996, 5, 1}, {1996, 4, 30}},
      {{1996, 6, 1}, {1996, 5, 31}},
      {{1996, 7, 1}, {1996, 6, 30}},
      {{1996, 8, 1}, {1996, 7, 31}},
      {{1996, 9, 1}, {1996, 8, 31}},
      {{1996, 10, 1}, {1996, 9, 30}},
      {{1996, 11, 1}, {1996, 10, 31}},
      {{1996, 12, 1}, {1996, 11, 30}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from.Day) + "/" + std::to_string(c.from.Month) + "/" +
                 std::to_string(c.from.Year));
    RunDate date = c.from;
    StepBackOneDay(date);
    EXPECT_EQ(date.Year, c.to.Year);
    EXPECT_EQ(date.Month, c.to.Month);
    EXPECT_EQ(date.Day, c.to.Day);
  }
}

}  // namespace
}  // namespace vornex
