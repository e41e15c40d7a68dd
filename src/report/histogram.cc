/*
 * Draws the day's line usage as a chart with a side panel and returns the busy time and its share
 * of the day. MakeUsageHistogram counts the sessions, turns the minutes of each half hour into bar
 * heights and hands these, with a date label and four times, to DrawUsageHistogram. That copies a
 * fixed template to a sheet, stacks the bars and fills the panel, and the finished lines go to the
 * report followed by an empty one. ReportedYear and CellHeight are separate calculations that
 * depend on their arguments alone.
 */
#include "report/histogram.h"

#include <array>
#include <cstring>

#include "report/cp437.h"

namespace vornex {

namespace {

constexpr int kLines = 18;
constexpr int kWidth = 75;
constexpr int kSlots = 48;
// One cell stands for 30 / 16 = 1.875 minutes of a half hour.
constexpr int kCells = 16;

// The chart's frame and the panel; the bars and the panel's fields are
// written over its blanks.
constexpr std::array<Cp437Text, kLines> kHistogramTemplate = {{
    Cp437("100%─┬                                                   ╔════════════════╗"),
    Cp437("     │                                                   ║ ♦    /  /    ♦ ║"),
    Cp437("     │                                                   ╟────────────────╢"),
    Cp437("     │                                                   ║ Total          ║"),
    Cp437("75% ─┼                                                   ║  Busy          ║"),
    Cp437("     │                                                   ╠════════════════╣"),
    Cp437("     │                                                   ║ ░░ Incoming ░░ ║"),
    Cp437("     │                                                   ║ Time           ║"),
    Cp437("50% ─┼                                                   ║  Busy          ║"),
    Cp437("     │                                                   ╟────────────────╢"),
    Cp437("     │                                                   ║ ▓▓ Terminal ▓▓ ║"),
    Cp437("     │                                                   ║ Time           ║"),
    Cp437("25% ─┼                                                   ║  Busy          ║"),
    Cp437("     │                                                   ╟────────────────╢"),
    Cp437("     │                                                   ║ ██ Outgoing ██ ║"),
    Cp437("     │                                                   ║ Time           ║"),
    Cp437("   ──┼─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─┬─  ║  Busy          ║"),
    Cp437("     0   2   4   6   8  10  12  14  16  18  20  22  24   ╚════════════════╝"),
}};

// The shades must agree with the panel headings in the template, which serve as the chart's
// legend.
constexpr char kOutgoingCell = Cp437Byte(U'█');
constexpr char kIncomingCell = Cp437Byte(U'░');
constexpr char kTerminalCell = Cp437Byte(U'▓');

using Sheet = std::array<std::array<char, kWidth>, kLines>;

// Writes text over the sheet from a 1-based line and position.
void Put(Sheet& sheet, int line, int position, std::string_view text) {
  // Text that would run past the right edge is cut; the line number is not checked, so it must be
  // 1 to kLines.
  for (std::size_t i = 0; i < text.size() && position - 1 + static_cast<int>(i) < kWidth; ++i) {
    sheet[static_cast<std::size_t>(line - 1)][static_cast<std::size_t>(position - 1) + i] = text[i];
  }
}

// Adding half the divisor rounds to the nearest cell: 1 minute gives 31 / 30 = 1, 15 give 255 / 30
// = 8 and 30 give 495 / 30 = 16.
int Height(uint16_t minutes) { return (16 * minutes + 15) / 30; }

}  // namespace

uint16_t ReportedYear(const Text& target_date, uint16_t year, uint16_t month, uint16_t day) {
  std::string_view t = target_date.view();
  auto digit = [&](std::size_t i) { return t[i] >= '0' && t[i] <= '9'; };
  // The length is tested first, so the digit checks never index past the end of a shorter text.
  if (t.size() != 5 || !digit(0) || !digit(1) || t[2] != '/' || !digit(3) || !digit(4)) return year;
  int target_day = (t[0] - '0') * 10 + (t[1] - '0');
  int target_month = (t[3] - '0') * 10 + (t[4] - '0');
  if (target_day < 1 || target_day > 31 || target_month < 1 || target_month > 12) return year;
  // A run on 2 January 2024 for 31/12 gives 2023, while a target equal to the run's own day keeps
  // the year.
  bool later_in_year = target_month > month || (target_month == month && target_day > day);
  return later_in_year ? static_cast<uint16_t>(year - 1) : year;
}

int CellHeight(uint32_t minutes, uint32_t days) {
  if (days == 0) return 0;
  // The products are formed in 64 bits so that large minute totals cannot overflow. For 100
  // minutes over 7 days this is (1600 + 105) / 210 = 8.
  uint64_t cells = (uint64_t{16} * minutes + uint64_t{15} * days) / (uint64_t{30} * days);
  return cells > kCells ? kCells : static_cast<int>(cells);
}

UsageLines DrawUsageHistogram(const uint8_t heights[3][kHalfHours], const Text& label,
                              const int32_t shown[4]) {
  Sheet sheet;
  for (int line = 0; line < kLines; ++line) {
    std::memcpy(sheet[static_cast<std::size_t>(line)].data(),
                kHistogramTemplate[static_cast<std::size_t>(line)].bytes, kWidth);
  }

  for (int i = 0; i < kSlots; ++i) {
    char column[kCells];
    int filled = 0;
    auto stack = [&](int height, char cell) {
      // The three directions share one column, so heights of 10, 5 and 4 leave the last only one
      // cell.
      for (int k = 0; k < height && filled < kCells; ++k) column[filled++] = cell;
    };
    stack(heights[Outgoing][i], kOutgoingCell);
    stack(heights[Incoming][i], kIncomingCell);
    stack(heights[HumanCaller][i], kTerminalCell);
    while (filled < kCells) column[filled++] = ' ';
    for (int k = 1; k <= kCells; ++k) {
      // Cell 1 of a bar lies on sheet row 15, just above the axis, and cell 16 on row 0. The six
      // columns on the left hold the scale.
      sheet[static_cast<std::size_t>(kCells - k)][static_cast<std::size_t>(i) + 6] = column[k - 1];
    }
  }

  // From position 63 the slashes of a dd/mm/yy label fall on those of the template.
  Put(sheet, 2, 63, Copy(label, 1, 8));
  for (int k = 0; k < 4; ++k) {
    Put(sheet, 4 + 4 * k, 66, Copy(SecondsToTimeText(shown[k]), 1, 8));
    Put(sheet, 5 + 4 * k, 68, WordToText(Low16(DayPercent(shown[k]))) + "%");
  }

  UsageLines lines;
  for (std::size_t k = 0; k < sheet.size(); ++k) lines[k] = std::string_view(sheet[k].data(), kWidth);
  return lines;
}

BusyFigures MakeUsageHistogram(Report& report, const SessionList& list, const Text& target_date,
                               uint16_t year) {
  UsageCount count = CountUsage(list);
  uint8_t heights[3][kHalfHours];
  for (int d = 0; d < 3; ++d) {
    // A height above the bar's 16 cells shows as 16: the bar is full either way.
    for (int i = 0; i < kSlots; ++i) {
      int height = Height(count.minutes[d][i]);
      heights[d][i] = static_cast<uint8_t>(height > kCells ? kCells : height);
    }
  }
  // The label has eight places; a target day of more than five characters
  // (a day of three digits) keeps its first eight.
  Text label = target_date + "/" + ZeroPadByte(static_cast<uint8_t>(year % 100), 2);
  // The order follows the panel from top to bottom, not the direction values.
  const int32_t shown[4] = {count.all, count.seconds[Incoming], count.seconds[HumanCaller],
                            count.seconds[Outgoing]};
  for (const Text& line : DrawUsageHistogram(heights, label, shown)) WriteReportLine(report, line.view());
  WriteReportLine(report, "");

  BusyFigures busy;
  busy.busySeconds =
      AddWrap(AddWrap(count.seconds[Incoming], count.seconds[HumanCaller]), count.seconds[Outgoing]);
  busy.busyPercent = Low16(DayPercent(busy.busySeconds));
  return busy;
}

}  // namespace vornex
