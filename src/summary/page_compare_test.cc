// The page's totals against the period before: each figure in full as the
// page writes figures, the difference with its sign, the change as the
// posting gives it (the one rule of both); the words on a period before the
// log does not reach; the busiest day linked to its page; the top ten links
// by bytes.
#include "summary/page_compare.h"

#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "summary/page_parts.h"
#include "summary/period.h"

namespace vornex {
namespace {

CivilDate Date(int32_t y, int32_t m, int32_t d) { return CivilDate{y, m, d}; }

// March 2026 against February, every figure 0.
Summary March() {
  Summary s;
  s.log_name = "T-MAIL.LOG";
  // The day at index i is March i + 1, so the tests reach 5 March through days[4].
  for (int32_t day = 1; day <= 31; ++day) {
    DayFigures d;
    d.date = Date(2026, 3, day);
    s.days.push_back(d);
  }
  s.from = s.days.front().date;
  s.to = s.days.back().date;
  // The dates are written out and not asked of PreviousPeriod, so these tests depend on the page
  // and the posting alone. With reached set, the page compares the totals; without it, it gives
  // the words tested further down.
  s.previous.from = Date(2026, 2, 1);
  s.previous.to = Date(2026, 2, 28);
  s.previous.days = 28;
  s.previous.reached = true;
  return s;
}

// The cells of the row of key, as HTML; and the text of each, tags left out.
std::vector<std::string> RowCells(const std::string& html, const std::string& key, bool text) {
  // The closing quote belongs to the pattern, so that a key matches whole and not as the start of
  // a longer one. A row that is not there gives no cells, and the comparison with the four
  // expected texts then fails.
  const std::size_t row = html.find("<tr data-key=\"" + key + "\"");
  if (row == std::string::npos) return {};
  std::vector<std::string> cells;
  // The row's own end tag bounds the scan, or the cells of later rows would be taken too. When no
  // further cell exists, find gives npos, the largest value, which also ends the loop.
  for (std::size_t at = html.find("<td", row); at < html.find("</tr>", row); at = html.find("<td", at + 1)) {
    std::string cell = html.substr(at, html.find("</td>", at) + 5 - at);
    // Cuts the cell's own tags: the length is the whole less the opening tag and the 5 characters
    // of the end tag. For <td class="n">+50</td> that is 22 - 13 - 6 = 3. Entities within the text
    // stay as written, which is why the expected figures hold kThin.
    if (text) cell = cell.substr(cell.find('>') + 1, cell.size() - cell.find('>') - 6);
    cells.push_back(cell);
  }
  return cells;
}

// The change of the posting's row label, between its last bars.
std::string PostingChange(const std::string& text, const std::string& label) {
  const std::size_t row = text.find("\xBA " + label + " ");
  // The search starts at the row's label, so end is the close of that same line; going back from
  // there, the first inner bar met is the one before the last column.
  const std::size_t end = text.find(" \xBA\r\n", row), bar = text.rfind('\xB3', end);
  const std::string cell = text.substr(bar + 1, end - bar - 1);
  return cell.substr(cell.find_first_not_of(' '));
}

TEST(SummaryPage, TheTotalsAgainstThePeriodBefore) {
  struct Case {
    const char* name;
    const char* key;
    const char* label;  // the posting's
    int64_t now, before;
    std::vector<std::string> shown;  // this, before, difference, change
  };
  const char* const kThin = "&#8239;";
  // The busy cases give seconds: 31 days have 2,678,400, so 26784 is 1%, and 28 days have
  // 2,419,200, so 24192 is 1% too. The change is therefore that of the shares, not of the seconds.
  // It comes from the unrounded shares: 24000 is 0.896%, a fall of 10.4%, where the 0.90% shown
  // would give 10.0%. The byte differences are likewise taken before rounding: 5.6 less 3.7 GB
  // would be the same 1.9, but 3 B less 1027 B is exactly -1.0 KB.
  const Case cases[] = {
      {"a rise by half", "sessions", "Mail sessions", 150, 100, {"150", "100", "+50", "+50.0%"}},
      {"a fall by a third", "sessions", "Mail sessions", 100, 150, {"100", "150", "-50", "-33.3%"}},
      {"a sixteenth down, its half away from zero",
       "sessions",
       "Mail sessions",
       15,
       16,
       {"15", "16", "-1", "-6.3%"}},
      {"none before", "sessions", "Mail sessions", 5, 0, {"5", "0", "+5", "n/a"}},
      {"none at all", "sessions", "Mail sessions", 0, 0, {"0", "0", "0", "n/a"}},
      {"a change that rounds to none",
       "sessions",
       "Mail sessions",
       10001,
       10000,
       {std::string("10") + kThin + "001", std::string("10") + kThin + "000", "+1", "0.0%"}},
      {"time on line", "seconds_total", "On-line", 3600, 5400, {"1:00:00", "1:30:00", "-0:30:00", "-33.3%"}},
      {"bytes past 32 bits",
       "bytes_received",
       "Bytes received",
       6000000000,
       4000000000,
       {"5.6 GB", "3.7 GB", "+1.9 GB", "+50.0%"}},
      {"bytes down", "bytes_received", "Bytes received", 3, 1027, {"3 B", "1.0 KB", "-1.0 KB", "-99.7%"}},
      {"the same share of 31 and 28 days",
       "busy_percent",
       "Busy",
       26784,
       24192,
       {"1.00%", "1.00%", "0.00%", "0.0%"}},
      {"twice the share", "busy_percent", "Busy", 2 * 26784, 24192, {"2.00%", "1.00%", "+1.00%", "+100.0%"}},
      {"a share a little down", "busy_percent", "Busy", 24000, 24192, {"0.90%", "1.00%", "-0.10%", "-10.4%"}},
  };
  for (const Case& c : cases) {
    Summary s = March();
    const std::string key = c.key;
    if (key == "sessions") {
      s.days[0].sessions = static_cast<uint32_t>(c.now);
      s.previous.totals.sessions = static_cast<uint64_t>(c.before);
    } else if (key == "bytes_received") {
      // A day's bytes are cast to 32 signed bits, which 6,000,000,000 would not fit. Spread over
      // three days it is 2,000,000,000 each, below the limit of 2,147,483,647, and only the sum
      // needs 64 bits.
      s.days[0].bytes_received = s.days[1].bytes_received = s.days[2].bytes_received =
          static_cast<int32_t>(c.now / 3);
      s.previous.totals.bytes_received = c.before;
    } else {
      // Serves both the time on line and the busy share, which is worked out from the same
      // seconds.
      s.days[0].seconds_total = static_cast<int32_t>(c.now);
      s.previous.totals.seconds_total = c.before;
    }
    const std::string page = SummaryHtml(s);
    EXPECT_EQ(RowCells(page, key, true), c.shown) << c.name;
    EXPECT_EQ(PostingChange(SummaryText(s), c.label), c.shown[3]) << c.name << ": the posting's change";
    if (key == "bytes_received") {
      // The exact numbers on hover, the difference's with its sign.
      const std::vector<std::string> cells = RowCells(page, key, false);
      // Stops the test here if a cell is missing, since the next checks index the first and the
      // third.
      ASSERT_EQ(cells.size(), 4u);
      // Dividing and multiplying by 3 again gives the sum the three days really hold, even for a
      // figure that 3 does not divide.
      EXPECT_NE(cells[0].find("title=\"" + Grouped(c.now / 3 * 3) + " bytes\""), std::string::npos) << c.name;
      // Grouped writes a minus but no plus, so the sign is put on by hand and the magnitude passed
      // without one.
      EXPECT_NE(cells[2].find("title=\"" + std::string(c.now > c.before ? "+" : "-") +
                              Grouped(c.now > c.before ? c.now - c.before : c.before - c.now) + " bytes\""),
                std::string::npos)
          << c.name;
    }
  }
}

TEST(SummaryPage, APeriodBeforeTheLogDoesNotReach) {
  Summary s = March();
  s.previous.reached = false;
  s.dated = true;
  s.first_line = Date(2026, 2, 15);
  s.last_line = Date(2026, 3, 31);
  std::string page = SummaryHtml(s);
  EXPECT_NE(page.find("Period before: 2026-02-01 to 2026-02-28 (28 days), not reached: the log's dated lines "
                      "run from 2026-02-15 to 2026-03-31</p>"),
            std::string::npos);
  // Without figures to compare, the table must be left out altogether, not shown with zeros.
  EXPECT_EQ(page.find("id=\"compare\""), std::string::npos);
  // The first and last line keep their dates here, so this also shows that they are ignored once
  // dated is false.
  s.dated = false;
  EXPECT_NE(SummaryHtml(s).find("(28 days), not reached: the log holds no dated line</p>"),
            std::string::npos);
}

TEST(SummaryPage, TheBusiestDayAndTheTopLinksByBytes) {
  Summary s = March();
  // Every day is still at 0 here, and a day without time on line must not be named as the busiest.
  EXPECT_NE(SummaryHtml(s).find("<strong>Busiest day:</strong> none, no day was on line.</p>"),
            std::string::npos);
  s.days[4].seconds_total = 3600;
  // Set by hand beside the seconds: the line shows this stored figure, while 3600 of 86400 seconds
  // would be 4.17%.
  s.days[4].busy_percent = 4;
  s.days[4].calls_in = 2;
  s.days[4].calls_out = 1;
  s.days[4].bytes_received = 2048;
  const std::string line =
      ", on line 1:00:00, busy 4%, 3 calls, 0 failed, 0 mail sessions, <span title=\"2&#8239;048 bytes\">2.0 "
      "KB</span>"
      " received, <span title=\"0 bytes\">0 B</span> sent.</p>";
  // Without links the date must follow the heading as plain text, with no anchor round it.
  EXPECT_NE(SummaryHtml(s).find("<strong>Busiest day:</strong> 2026-03-05" + line), std::string::npos);
  PageLinks links;
  links.shown = true;
  // One flag for each day, in the order of days; only 5 March has a page, so only its date may
  // become a link.
  links.day_pages.assign(31, false);
  links.day_pages[4] = true;
  EXPECT_NE(SummaryHtml(s, links).find("<a href=\"2026-03-05.html\">2026-03-05</a>" + line),
            std::string::npos);

  // Received and sent: 2:1/1 100 + 0, 2:1/2 40 + 80, 2:1/3 0 + 120; 2:1/4 the most time, the fewest bytes.
  const int64_t figures[4][3] = {{100, 0, 10}, {40, 80, 10}, {0, 120, 10}, {1, 0, 999}};
  for (uint16_t node = 1; node <= 4; ++node) {
    PeriodLink l;
    l.address = NodeAddress{2, 1, node, 0};
    l.bytes_received = figures[node - 1][0];
    l.bytes_sent = figures[node - 1][1];
    l.seconds = figures[node - 1][2];
    s.links.push_back(l);
  }
  const std::string chart = TopBytesChart(s);
  std::vector<std::string> order;
  // Reads the labels in the order the bars are drawn, one group to a bar. The 18 skipped is the
  // length of the attribute text searched for, which leaves label at the first character of the
  // address.
  for (std::size_t at = chart.find("<g "); at != std::string::npos; at = chart.find("<g ", at + 1)) {
    const std::size_t label = chart.find("text-anchor=\"end\">", at) + 18;
    order.push_back(chart.substr(label, chart.find('<', label) - label));
  }
  // By the sum of both directions 2:1/2 and 2:1/3 tie at 120, before 100 and 1. Neither received
  // nor sent alone would give this order. The tie falls by address, which is also the order in
  // which the links were added.
  EXPECT_EQ(order, (std::vector<std::string>{"2:1/2", "2:1/3", "2:1/1", "2:1/4"}));
  EXPECT_NE(chart.find("<title>2:1/2: 40 bytes received, 80 sent</title>"), std::string::npos);
  EXPECT_NE(TopTimeChart(s).find("text-anchor=\"end\">2:1/4<"), std::string::npos);
  // The link with 999 seconds was added last and has the fewest bytes, so it can lead only if this
  // chart sorts by time.
  EXPECT_LT(TopTimeChart(s).find("2:1/4"), TopTimeChart(s).find("2:1/1")) << "by time, the most first";
}

}  // namespace
}  // namespace vornex
