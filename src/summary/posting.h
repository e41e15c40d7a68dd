// What the parts of the posting (text.cc, text_compare.cc) put it together
// with: its lines, its figures fitted to their columns, and its tables in the
// house style of the day report.
//
// A line is put together as UTF-8, its glyphs as the source writes them, and
// turned into code page 437 as it is added. A figure too wide for its column
// shows shortened (a number in thousands, millions, ... with k, M, G, T, P or
// E after it, a time in whole hours with h), an address too long for its
// column goes on in a second line of the row, and the lines below a table
// break after a comma. So no figure of the types the summary holds makes a
// line wider than an echo area takes.
#ifndef VORNEX_SUMMARY_POSTING_H_
#define VORNEX_SUMMARY_POSTING_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "summary/formats.h"

namespace vornex {
namespace posting {

constexpr std::size_t kLineWidth = 75;

// ---- lines ------------------------------------------------------------------

// The UTF-8 line in code page 437 with its CR LF; a glyph the code page lacks
// shows as "?".
void AddLine(std::string& out, const std::string& utf8);
// A sentence below a table: label (19 columns) and the text, which goes on in
// as many lines as it takes under its first, each at most 75 columns.
void AddWrapped(std::string& out, const std::string& label, const std::string& text);

// ---- figures in their columns -------------------------------------------------

// Seconds as the day report writes them, with a minus for a negative time.
std::string Hours(int64_t seconds);
std::string Trimmed(const std::string& text);
std::string Right(const std::string& text, std::size_t width);
std::string Left(const std::string& text, std::size_t width);
// A quotient in width places or fewer, rounded once: as it is, or in
// thousands, millions, ... with the unit's letter after it. Any 64-bit number
// fits in three places.
std::string FitNumber(Share share, std::size_t width);
std::string FitNumber(int64_t value, std::size_t width);
// A time as the day report writes it, or in whole hours when that is too wide.
std::string FitDuration(Share seconds, std::size_t width);
std::string FitDuration(int64_t seconds, std::size_t width);
std::string FitPercent(Share percent, std::size_t width);
// A figure in width places, right-aligned.
std::string Figure(FigureKind kind, Share value, std::size_t width);
// The address, or "Undefined node", in lines of at most width: one, or two
// broken after the net's slash (neither half is longer than 12).
std::vector<std::string> StationLines(const NodeAddress& address, std::size_t width);
// dd/mm/yy
std::string ShortDate(const CivilDate& date);

// ---- tables -------------------------------------------------------------------

// A table of the house style: columns of fixed inner widths between double
// outer and single inner bars.
struct Table {
  std::vector<std::size_t> widths;
};

// A row of cells, each left-aligned in its column.
std::string Row(const Table& t, const std::vector<std::string>& cells);
std::string Top(const Table& t);
std::string Below(const Table& t);
std::string Between(const Table& t);
std::string Bottom(const Table& t);

// A title between empty lines.
void AddTitle(std::string& out, const std::string& title);
// A table's title and head: its top border, the heading rows, the border below them.
void AddTableHead(std::string& out, const Table& t, const std::string& title,
                  std::initializer_list<std::vector<std::string>> headings);

// ---- the parts in text_compare.cc -----------------------------------------------

// The period's totals against the period before's, or which days the log
// covers when it does not reach that period.
void ComparisonTable(std::string& out, const Summary& s);
// The day with the most time on line, with its figures.
void AddBusiestDay(std::string& out, const Summary& s);
// The top ten links by bytes received and sent.
void TopBytesTable(std::string& out, const Summary& s);

}  // namespace posting
}  // namespace vornex

#endif  // VORNEX_SUMMARY_POSTING_H_
