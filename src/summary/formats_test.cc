// The summary's formats as their readers take them: the one rounding of the
// averages and shares in the posting, the JSON and the page; a posting whose
// every line fits an echo area whatever the figures; the log's texts in
// UTF-8 where a format is UTF-8, escaped as each format needs.
#include "summary/formats.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "report/cp437.h"
#include "summary/period.h"
#include "summary/summary.h"

namespace vornex {
namespace {

CivilDate Date(int32_t y, int32_t m, int32_t d) { return CivilDate{y, m, d}; }

// A period of count days from first, every figure 0, as a log without lines gives it.
Summary DaysFrom(CivilDate first, std::size_t count) {
  Summary s;
  s.log_name = "T-MAIL.LOG";
  for (std::size_t i = 0; i < count; ++i) {
    DayFigures d;
    d.date = DateOfDayNumber(DayNumber(first) + static_cast<int64_t>(i));
    s.days.push_back(d);
  }
  s.from = s.days.front().date;
  s.to = s.days.back().date;
  return s;
}

// The cells of the posting's row "Per day" (code page 437), between its bars.
std::vector<std::string> PerDayCells(const std::string& text) {
  std::size_t at = text.find("\xBA Per day");
  std::string row = text.substr(at + 1, text.find("\xBA\r\n", at) - at - 1);
  std::vector<std::string> cells;
  for (std::size_t from = 0;;) {
    std::size_t bar = row.find('\xB3', from);
    cells.push_back(row.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) return cells;
    from = bar + 1;
  }
}

// The figure of key in the JSON's member (an object on one line).
std::string JsonFigure(const std::string& json, const std::string& member, const std::string& key) {
  std::size_t object = json.find("\"" + member + "\": {");
  std::size_t at = json.find("\"" + key + "\": ", object) + key.size() + 4;
  return json.substr(at, json.find_first_of(",}", at) - at);
}

std::string FirstWord(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  return text.substr(first, text.find(' ', first) - first);
}

TEST(SummaryFormats, AveragesAndSharesRoundHalvesAwayFromZeroInEveryFormat) {
  // Bytes received on each day of a period, and their average as the JSON and the posting give it.
  struct Case {
    const char* name;
    std::vector<int32_t> bytes;
    const char* json;
    const char* text;
  };
  std::vector<int32_t> seven_digits(64, -1708942);
  seven_digits.insert(seven_digits.end(), 36, -1708943);
  std::vector<int32_t> nearly_zero(366, 0);
  nearly_zero[0] = -1;
  const Case cases[] = {
      {"three quarters below zero", {-1, -1, -1, 0}, "-0.75", "-1"},
      {"a half below zero", {-1, 0}, "-0.50", "-1"},
      {"a half", {1, 0}, "0.50", "1"},
      {"one and a half below zero", {-3, 0}, "-1.50", "-2"},
      {"seven digits below zero", seven_digits, "-1708942.36", "-1708942"},
      {"an eighth, to two places", {1, 0, 0, 0, 0, 0, 0, 0}, "0.13", "0"},
      {"next to nothing below zero", nearly_zero, "0.00", "0"},
      {"wrapped past 32 bits", {INT32_MIN, INT32_MIN + 1, 0, 0}, "-1073741823.75", "-1074M"},
  };
  for (const Case& c : cases) {
    Summary s = DaysFrom(Date(2025, 3, 1), c.bytes.size());
    for (std::size_t i = 0; i < c.bytes.size(); ++i) s.days[i].bytes_received = c.bytes[i];
    EXPECT_EQ(JsonFigure(SummaryJson(s), "daily_average", "bytes_received"), c.json) << c.name;
    EXPECT_EQ(FirstWord(PerDayCells(SummaryText(s))[5]), c.text) << c.name;
  }
  // Half a percent of one day busy, and 99.95 % of another.
  for (int32_t seconds : {432, -432, 86357}) {
    Summary s = DaysFrom(Date(2025, 3, 1), 1);
    s.days[0].seconds_total = seconds;
    std::string json = JsonFigure(SummaryJson(s), "totals", "busy_percent");
    std::string text = FirstWord(PerDayCells(SummaryText(s))[4]);
    std::string page = SummaryHtml(s);
    std::size_t busy = page.find("<dt>Line busy</dt><dd>") + 22;
    page = page.substr(busy, page.find("</dd>", busy) - busy);
    const char* expected[3][3] = {
        {"0.50", "1%", "0.5%"}, {"-0.50", "-1%", "-0.5%"}, {"99.95", "100%", "100.0%"}};
    const int k = seconds == 432 ? 0 : seconds < 0 ? 1 : 2;
    EXPECT_EQ(json, expected[k][0]) << seconds;
    EXPECT_EQ(text, expected[k][1]) << seconds;
    EXPECT_EQ(page, expected[k][2]) << seconds;
  }
}

// Every line of the posting: at most 75 columns, the tables' lines exactly 75.
void ExpectPostingLines(const std::string& text, const std::string& name) {
  std::size_t at = 0, count = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << name << ": a line without CR LF";
    std::string line = text.substr(at, end - at);
    EXPECT_EQ(line.find('\n'), std::string::npos) << name << ": a line feed in " << line;
    EXPECT_LE(line.size(), 75u) << name << ": " << line;
    if (!line.empty() && std::string("\xBA\xC9\xC7\xCC\xC8").find(line[0]) != std::string::npos) {
      EXPECT_EQ(line.size(), 75u) << name << ": " << line;
    }
    at = end + 2;
    ++count;
  }
  EXPECT_GT(count, 60u) << name;
}

TEST(SummaryFormats, ByteSizesInUnitsOf1024RoundHalvesAwayFromZero) {
  const struct {
    int64_t bytes;
    const char* shown;
  } kCases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1.0 KB"},
      {1484, "1.4 KB"},  // 1.4492
      {1485, "1.5 KB"},  // 1.4502
      {1536, "1.5 KB"},
      {1996, "1.9 KB"},  // 1.9492
      {1997, "2.0 KB"},  // 1.9502
      {1024 * 1023 + 972, "1023.9 KB"},
      {1024 * 1023 + 973, "1.0 MB"},  // 1023.950 KB rounds to 1024.0: the next unit
      {1048576, "1.0 MB"},
      {1048576 * 5 / 2, "2.5 MB"},
      {int64_t{1} << 30, "1.0 GB"},
      {(int64_t{3} << 30) + (int64_t{1} << 29), "3.5 GB"},
      {int64_t{1} << 40, "1.0 TB"},
      {int64_t{1} << 60, "1.0 EB"},
      {INT64_MAX, "8.0 EB"},
      {-1536, "-1.5 KB"},
      {-1023, "-1023 B"},
      {INT64_MIN, "-8.0 EB"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.shown, ByteSize(c.bytes)) << c.bytes;
}

TEST(SummaryFormats, EveryLineOfThePostingFitsAnEchoArea) {
  // The widest figures: a year of days at the limits of their types, links of 10^12 bytes and
  // more, the longest addresses, long log names.
  struct Case {
    const char* name;
    std::size_t days;
    int32_t day_figure;  // every signed figure of each day
    uint32_t count;      // every count of each day
    int64_t link_figure;
    uint16_t rate;
    std::string log_name;
  };
  const std::string folders = "/var/spool/fido/outbound.of.a.very.long.name/" + std::string(60, 'x') + "/" +
                              std::string(90, 'y') + "/T-MAIL.LOG";
  const Case cases[] = {
      {"a year of the largest figures", 366, INT32_MAX, UINT32_MAX, 1000000000000, 65535, "T-MAIL.LOG"},
      {"a year of the smallest figures", 366, INT32_MIN, 0, -1000000000000, 1, "T-MAIL.LOG"},
      {"a day of ordinary figures", 1, 3600, 12, 123456, 2400, folders},
      {"a week of a name without folders", 7, 86400, 1000, 1000000000000000, 65535, std::string(200, 'N')},
  };
  for (const Case& c : cases) {
    Summary s = DaysFrom(Date(2025, 3, 14), c.days);
    s.log_name = c.log_name;
    for (DayFigures& d : s.days) {
      d.calls_in = d.calls_out = d.calls_terminal = c.count;
      d.sessions = d.terminal_sessions = d.failed_calls = c.count;
      d.seconds_in = d.seconds_out = d.seconds_terminal = d.seconds_total = c.day_figure;
      d.bytes_received = d.bytes_sent = c.day_figure;
      d.busy_percent = static_cast<uint16_t>(c.count);
    }
    for (int point = 65523; point <= 65535; ++point) {
      PeriodLink l;
      l.address =
          point == 65535 ? UndefinedAddress : NodeAddress{65535, 65535, 65535, static_cast<uint16_t>(point)};
      l.password = static_cast<uint8_t>(point % 4);
      l.sessions = c.count;
      l.seconds = l.bytes_received = l.bytes_sent = c.link_figure;
      l.cps_min = l.cps_max = c.rate;
      l.days = static_cast<uint32_t>(c.days);
      s.links.push_back(l);
    }
    for (auto& direction : s.half_hour_minutes) {
      for (uint32_t& minutes : direction) minutes = static_cast<uint32_t>(30 * c.days);
    }
    // A period before of figures at the other end, for the widest differences and changes.
    s.previous.reached = true;
    s.previous.from = s.previous.to = Date(2025, 3, 13);
    s.previous.days = 1;
    PeriodTotals& before = s.previous.totals;
    before.calls_in = before.calls_out = before.calls_terminal = before.sessions = 1;
    before.terminal_sessions = before.failed_calls = before.failed_in = before.failed_out = 1;
    before.seconds_in = before.seconds_out = before.seconds_terminal = before.seconds_total =
        -int64_t{c.day_figure};
    before.bytes_received = before.bytes_sent = -int64_t{c.day_figure} * static_cast<int64_t>(c.days);
    std::string text = SummaryText(s);
    ExpectPostingLines(text, c.name);
    EXPECT_NE(text.find("Difference"), std::string::npos) << c.name;
    // Nothing is cut: the address goes on in the row's second line, and the totals are whole.
    EXPECT_NE(text.find("65535:65535/"), std::string::npos) << c.name;
    EXPECT_NE(text.find("65535.65534"), std::string::npos) << c.name;
    EXPECT_NE(text.find(std::to_string(13 * c.link_figure) + " bytes received"), std::string::npos) << c.name;
    if (c.log_name.size() < 200) {
      EXPECT_NE(text.find("T-MAIL.LOG\r\n"), std::string::npos) << c.name;
    }
  }
}

// The one character of UTF-8 text in its shortest form, or -1.
int32_t OnlyCharacter(const std::string& utf8) {
  if (utf8.empty()) return -1;
  const auto lead = static_cast<unsigned char>(utf8[0]);
  const std::size_t length = lead < 0x80                   ? 1
                             : lead >= 0xC2 && lead < 0xE0 ? 2
                             : lead >= 0xE0 && lead < 0xF0 ? 3
                                                           : 0;
  if (length == 0 || utf8.size() != length) return -1;
  int32_t c = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) return -1;
    c = (c << 6) | (utf8[i] & 0x3F);
  }
  return length == 3 && c < 0x800 ? -1 : c;
}

TEST(SummaryFormats, TextsOfTheLogAreUtf8AsTheViewerShowsThem) {
  // Each byte as the glyph the code page shows for it, in valid UTF-8.
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(OnlyCharacter(Cp437ToUtf8(std::string(1, static_cast<char>(b)))),
              static_cast<int32_t>(Cp437Glyph(static_cast<unsigned char>(b))))
        << b;
  }
  Summary s = DaysFrom(Date(2025, 3, 1), 1);
  s.log_name = "\\ \"\x82\xFF\" <&>";
  std::string json = SummaryJson(s);
  EXPECT_NE(json.find("\"log\": \"\\\\ \\\"\xC3\xA9\xC2\xA0\\\" <&>\","), std::string::npos)
      << json.substr(0, 60);
  std::string page = SummaryHtml(s);
  const std::string title =
      "Vornex summary of \\ &quot;\xC3\xA9\xC2\xA0&quot; &lt;&amp;&gt;, 2025-03-01 to 2025-03-01";
  EXPECT_NE(page.find("<title>" + title + "</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>" + title + "</h1>"), std::string::npos);
  // The node's address, as the log writes it, the same way.
  s.node_address = "2:5020/\x82<&>";
  EXPECT_NE(SummaryJson(s).find("\"node\": \"2:5020/\xC3\xA9<&>\","), std::string::npos);
  EXPECT_NE(SummaryHtml(s).find("<title>Vornex summary of 2:5020/\xC3\xA9&lt;&amp;&gt; (\\ &quot;"),
            std::string::npos);
  s.node_address.clear();
  EXPECT_NE(SummaryJson(s).find("\"node\": null,"), std::string::npos);
  // The posting is code page 437 itself: the name's bytes as they are.
  EXPECT_NE(SummaryText(s).find("from the log \\ \"\x82\xFF\" <&>\r\n"), std::string::npos);
}

// The cells of the posting's row that begins with label (code page 437),
// each without the blanks around it.
std::vector<std::string> RowCells(const std::string& text, const std::string& label) {
  std::size_t at = text.find("\xBA " + label + " ");
  if (at == std::string::npos) return {};
  std::string row = text.substr(at + 1, text.find("\xBA\r\n", at) - at - 1);
  std::vector<std::string> cells;
  for (std::size_t from = 0;;) {
    std::size_t bar = row.find('\xB3', from);
    std::string cell = row.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
    std::size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
    cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
    if (bar == std::string::npos) return cells;
    from = bar + 1;
  }
}

// Each total against the period before's: the figure, the figure before, the
// difference and the change, rounded once (halves away from zero); a figure
// before of 0 gives no percentage. The busy shares are of each period's own
// days, their change that of the shares, not of the seconds.
TEST(SummaryFormats, TheTotalsAgainstThePeriodBefore) {
  struct Case {
    const char* name;
    const char* label;
    int64_t now, before;
    std::vector<std::string> shown;  // this, before, difference, change
  };
  const Case cases[] = {
      {"a rise by half", "Mail sessions", 150, 100, {"150", "100", "+50", "+50.0%"}},
      {"a fall by a third", "Mail sessions", 100, 150, {"100", "150", "-50", "-33.3%"}},
      {"a sixteenth up, its half away from zero", "Mail sessions", 17, 16, {"17", "16", "+1", "+6.3%"}},
      {"a sixteenth down", "Mail sessions", 15, 16, {"15", "16", "-1", "-6.3%"}},
      {"none before", "Mail sessions", 5, 0, {"5", "0", "+5", "n/a"}},
      {"none at all", "Mail sessions", 0, 0, {"0", "0", "0", "n/a"}},
      {"no change", "Mail sessions", 7, 7, {"7", "7", "0", "0.0%"}},
      {"a change that rounds to none", "Mail sessions", 10001, 10000, {"10001", "10000", "+1", "0.0%"}},
      {"time on line", "On-line", 3600, 5400, {"1:00:00", "1:30:00", "-0:30:00", "-33.3%"}},
      {"bytes past 32 bits",
       "Bytes received",
       6000000000,
       4000000000,
       {"6000000000", "4000000000", "+2000000000", "+50.0%"}},
      {"the same share of 31 and 28 days", "Busy", 26784, 24192, {"1.00%", "1.00%", "0.00%", "0.0%"}},
      {"twice the share of 31 days", "Busy", 2 * 26784, 24192, {"2.00%", "1.00%", "+1.00%", "+100.0%"}},
      {"a share a little up", "Busy", 26784, 24000, {"1.00%", "0.99%", "+0.01%", "+0.8%"}},
  };
  for (const Case& c : cases) {
    Summary s = DaysFrom(Date(2026, 3, 1), 31);
    s.previous.reached = true;
    s.previous.from = Date(2026, 2, 1);
    s.previous.to = Date(2026, 2, 28);
    s.previous.days = 28;
    const std::string label = c.label;
    if (label == "Mail sessions") {
      s.days[0].sessions = static_cast<uint32_t>(c.now);
      s.previous.totals.sessions = static_cast<uint64_t>(c.before);
    } else if (label == "Bytes received") {
      s.days[0].bytes_received = s.days[1].bytes_received = s.days[2].bytes_received =
          static_cast<int32_t>(c.now / 3);
      s.previous.totals.bytes_received = c.before;
    } else {
      s.days[0].seconds_total = static_cast<int32_t>(c.now);
      s.previous.totals.seconds_total = c.before;
    }
    const std::vector<std::string> cells = RowCells(SummaryText(s), label);
    ASSERT_EQ(cells.size(), 5u) << c.name;
    EXPECT_EQ(std::vector<std::string>(cells.begin() + 1, cells.end()), c.shown) << c.name;
  }
}

// The busiest day is the one with the most time on line, the earliest of
// equals; the top links by bytes count both ways, equals by address.
TEST(SummaryFormats, TheBusiestDayAndTheTopLinksByBytes) {
  Summary s = DaysFrom(Date(2026, 3, 1), 4);
  const int32_t seconds[] = {0, 50, 50, 10};
  for (std::size_t i = 0; i < 4; ++i) s.days[i].seconds_total = seconds[i];
  s.days[1].calls_in = 3;
  s.days[1].bytes_sent = 777;
  EXPECT_EQ(BusiestDay(s), &s.days[1]);
  EXPECT_NE(SummaryText(s).find("   Busiest day   : 02/03/26, on line 0:00:50, busy 0%, 3 calls, 0 failed,"),
            std::string::npos);
  EXPECT_NE(SummaryJson(s).find("\"busiest_day\": {\"date\": \"2026-03-02\", \"calls_in\": 3,"),
            std::string::npos);
  Summary idle = DaysFrom(Date(2026, 3, 1), 2);
  EXPECT_EQ(BusiestDay(idle), nullptr);
  EXPECT_NE(SummaryText(idle).find("   Busiest day   : none, no day was on line"), std::string::npos);
  EXPECT_NE(SummaryJson(idle).find("\"busiest_day\": null,"), std::string::npos);

  // Received and sent: 2:1/1 100 + 0, 2:1/2 40 + 80, 2:1/3 0 + 120, 2:1/4 most time and fewest bytes.
  const int64_t bytes[4][3] = {{100, 0, 10}, {40, 80, 10}, {0, 120, 10}, {1, 0, 999}};
  for (uint16_t node = 1; node <= 4; ++node) {
    PeriodLink l;
    l.address = NodeAddress{2, 1, node, 0};
    l.bytes_received = bytes[node - 1][0];
    l.bytes_sent = bytes[node - 1][1];
    l.seconds = bytes[node - 1][2];
    s.links.push_back(l);
  }
  std::vector<uint16_t> order;
  for (const PeriodLink* l : TopLinksByBytes(s, 3)) order.push_back(l->address.Node);
  EXPECT_EQ(order, (std::vector<uint16_t>{2, 3, 1}));
  const std::string json = SummaryJson(s);
  const std::size_t top = json.find("\"top_by_bytes\": [");
  ASSERT_NE(top, std::string::npos);
  EXPECT_LT(json.find("\"2:1/2\"", top), json.find("\"2:1/3\"", top));
  EXPECT_LT(json.find("\"2:1/3\"", top), json.find("\"2:1/1\"", top));
  const std::vector<std::string> first = RowCells(SummaryText(s), " 1.");
  EXPECT_EQ(first, (std::vector<std::string>{"1.", "2:1/4", "0:16:39", "97%", "0", "1"})) << "by time";
  const std::string text = SummaryText(s);
  const std::size_t by_bytes = text.find("*** Top Ten Links by Bytes ***");
  ASSERT_NE(by_bytes, std::string::npos);
  EXPECT_NE(
      text.find(
          "\xBA  1. \xB3 2:1/2           \xB3          40 \xB3          80 \xB3         120 \xB3   35% \xBA",
          by_bytes),
      std::string::npos);
  EXPECT_NE(
      text.find(
          "\xBA  4. \xB3 2:1/4           \xB3           1 \xB3           0 \xB3           1 \xB3    0% \xBA",
          by_bytes),
      std::string::npos);
}

// --utf8: the posting's bytes as the glyphs they show after a byte order
// mark, its CR LF kept: each glyph back in the code page is the posting.
TEST(SummaryFormats, ThePostingInUtf8) {
  Summary s = DaysFrom(Date(2026, 3, 1), 3);
  s.log_name = "T-MAIL \x82\xFF.LOG";
  const std::string posting = SummaryText(s), utf8 = SummaryTextUtf8(s);
  ASSERT_EQ(utf8.compare(0, 3, "\xEF\xBB\xBF"), 0);
  // Each glyph back to its byte by the code page's own table; CR and LF stand for themselves.
  std::map<int32_t, char> byte_of;
  for (int b = 1; b < 256; ++b) {  // byte 0 shows as a blank, which is byte 32
    byte_of[static_cast<int32_t>(Cp437Glyph(static_cast<unsigned char>(b)))] = static_cast<char>(b);
  }
  byte_of['\r'] = '\r';
  byte_of['\n'] = '\n';
  std::string back;
  for (std::size_t i = 3; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    const int32_t glyph = OnlyCharacter(utf8.substr(i, length));
    ASSERT_EQ(byte_of.count(glyph), 1u) << i;
    back += byte_of[glyph];
    i += length;
  }
  EXPECT_EQ(back, posting);
  EXPECT_NE(utf8.find("\xE2\x95\x94\xE2\x95\x90"), std::string::npos) << "the box's corner and line as UTF-8";
  EXPECT_NE(utf8.find("T-MAIL \xC3\xA9\xC2\xA0.LOG\r\n"), std::string::npos);
  EXPECT_NE(utf8.find("\xE2\x99\xA6  Avg. day  \xE2\x99\xA6"), std::string::npos)
      << "the chart's diamonds, byte 4";
}

}  // namespace
}  // namespace vornex
