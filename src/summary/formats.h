// The summary written out: the text posting (code page 437, CR LF, in the
// house style of the day report; text.cc), one CSV table (csv.cc), the JSON
// document (json.cc) and the web page (page.cc); and what they share: the
// day's fields, the one rounding of averages and shares, and the figures of a
// session and a link as text (formats.cc).
#ifndef VORNEX_SUMMARY_FORMATS_H_
#define VORNEX_SUMMARY_FORMATS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "summary/summary.h"

namespace vornex {

enum class CsvTable : uint8_t { kDays, kLinks, kSessions };

std::string SummaryText(const Summary& summary);
// The posting in UTF-8 for a browser or an editor: a byte order mark, then
// each byte as the glyph code page 437 shows for it, CR LF kept.
std::string SummaryTextUtf8(const Summary& summary);
std::string SummaryCsv(const Summary& summary, CsvTable table);
std::string SummaryJson(const Summary& summary);

// What the page links besides (--links): the archive around it, by the
// relative names the nightly job gives its files.
struct PageLinks {
  bool shown = false;           // the index.html beside it, and what is set below
  std::string before, after;    // the month before's and after's page; empty for none
  std::vector<bool> day_pages;  // of each day of the period: its page YYYY-MM-DD.html is there
};
std::string SummaryHtml(const Summary& summary, const PageLinks& links = PageLinks{});

// ---- a day's fields -------------------------------------------------------

// What a day's figure is, which decides how the posting shows it and what its
// daily average is.
enum class FigureKind : uint8_t {
  kCount,
  kSeconds,
  kPercent,  // the busy share: over the period, of the period's seconds on line
  kBytes,
};

// Where a field shows besides the JSON's days (all of them) and totals (all
// but the date, which is not a field).
inline constexpr uint8_t kInCsv = 1;      // the CSV's days table
inline constexpr uint8_t kInAverage = 2;  // the JSON's daily average

// One figure of a day, as every format names and reads it. In the posting's
// days table it is the text_column'th column after the date (0: not shown),
// text_width places right-aligned after text_lead blanks; its row "Per day"
// shows the daily average, and for the busy share that of the period.
struct DayField {
  const char* name;  // the CSV's heading and the JSON's key
  FigureKind kind;
  int64_t (*of_day)(const DayFigures&);
  int64_t (*of_totals)(const PeriodTotals&);  // for kPercent: the seconds it is the share of
  uint8_t shown;                              // kInCsv, kInAverage
  uint8_t text_column, text_lead, text_width;
};

inline constexpr std::size_t kDayFieldCount = 15;
// In the order of the CSV's columns and the JSON's keys.
extern const std::array<DayField, kDayFieldCount> kDayFields;

// ---- rounding ---------------------------------------------------------------

// value / divisor to the nearest whole, halves away from zero (2.5 is 3,
// -2.5 is -3, -0.75 is -1): the one rounding of every average and share that
// the formats show. 0 for a divisor of 0 or below.
int64_t RoundedQuotient(int64_t value, int64_t divisor);
// The same to decimals places, as text: "-0.75", "4.00"; a value that rounds
// to zero is "0.00", without a minus. The divisor below 10^17.
std::string RoundedDecimal(int64_t value, int64_t divisor, int decimals);

// A share as value / divisor, for the rounding.
struct Share {
  int64_t value = 0;
  int64_t divisor = 0;
};
// seconds on line as the line's busy share of the period's days, in percent:
// of 100 x days x 86,400 seconds.
Share BusyShare(const Summary& summary, int64_t seconds);
Share BusyShare(int64_t days, int64_t seconds);

// ---- against the period before ----------------------------------------------

// A figure of the period against the period before's, each a quotient (a
// whole figure over 1; the busy share as seconds over days, of scale 100 /
// 86,400): their difference (now - before) times scale, and the difference
// in percent of the figure before (of its magnitude, so that the change has
// the difference's sign), whose divisor is 0 when that figure is 0: then there
// is no percentage. Exact for any figures of the summary's types.
struct Change {
  Share difference;
  Share percent;
};
Change ChangeOf(Share now, Share before, Share scale = Share{1, 1});

// A total compared with the period before's, as the posting's table and the
// page show it, in their order: its label (a part of the total above it
// after two blanks), its key among the JSON's totals ("calls" is mail in +
// terminal + out; the busy share's is of the seconds on line), its kind and
// its figure.
struct ComparedTotal {
  const char* label;
  const char* key;
  FigureKind kind;
  int64_t (*of)(const PeriodTotals&);
};
inline constexpr std::size_t kComparedCount = 16;
extern const std::array<ComparedTotal, kComparedCount> kComparedTotals;

// A total of the period and of the period before as the formats show them (a
// whole figure over 1; the busy share of each period's own days, as
// BusyShare gives it) and its change, the busy share's of the shares.
struct Comparison {
  Share now, before;
  Change change;
};
Comparison Compare(const Summary& summary, const ComparedTotal& total);

// The busy shares and their difference go to two decimals, as the JSON has
// them; a change in percent to one.
inline constexpr int kBusyDecimals = 2, kChangeDecimals = 1;
// The sign before a rounded figure's magnitude (as text): "+" or "-", none
// for one that rounds to zero.
const char* SignOf(bool negative, const std::string& magnitude);
// The change in percent, to one decimal with its sign ("+6.3%", "0.0%"), or
// "n/a" for a figure before of 0.
std::string ChangeInPercent(const Change& change);
// The period before's dates as date writes them and its days, and when the
// log does not reach it, which days the log's dated lines run over.
std::string PreviousPeriodWords(const Summary& summary, std::string (*date)(const CivilDate&));

// The day with the most time on line (the earliest of equals), or nullptr
// when no day was on line.
const DayFigures* BusiestDay(const Summary& summary);

// ---- figures as text --------------------------------------------------------

std::string Number(int64_t value);

// Bytes as a reader of the page takes them in, units of 1024: under 1024
// "N B", else the largest unit of KB, MB, GB, TB, PB and EB that the figure
// reaches, to one decimal, halves away from zero ("1.5 KB" for 1536 and for
// 1485, "1.4 KB" for 1484); one that rounds to 1024.0 is 1.0 of the next unit.
std::string ByteSize(int64_t bytes);

// A stamp's hour and minute as the day report's sessions list writes them:
// each the byte its two places read as (0 to 255, "-1" reads as 255), in two
// digits or three.
std::string Clock(uint8_t hour, uint8_t minute);

// Seconds as h:mm:ss, the hours as many digits as they take, a minus in
// front of a negative time: a period's times outgrow the day report's field.
std::string PlainDuration(int64_t seconds);

// Code page 437 bytes as UTF-8, each byte the glyph the code page shows for
// it, as the viewer shows the report: every text of the log, and its name, in
// the formats that are UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);

// zone:net/node[.point] in code page 437; empty for an undefined node.
std::string AddressOf(const NodeAddress& address);
// The address of a session as the tables give it: none for a terminal call
// or an undefined node.
std::string SessionAddress(const SessionRecord& record);
// Bytes per second of a session as the sessions list shows it; -1 where the
// list leaves it blank (a terminal call, or no rate above 0).
int64_t SessionCps(const SessionRecord& record);

// The links by time on line, most first (ties by address), at most count.
std::vector<const PeriodLink*> TopLinks(const Summary& summary, std::size_t count);
// The same by bytes received and sent together.
std::vector<const PeriodLink*> TopLinksByBytes(const Summary& summary, std::size_t count);

// The day's share of the day report's words for direction and password.
const char* DirectionName(uint8_t direction);
const char* PasswordName(uint8_t password);

}  // namespace vornex

#endif  // VORNEX_SUMMARY_FORMATS_H_
