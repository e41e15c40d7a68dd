// Implementation details: the colours are custom properties, set once for
// the light theme, once for prefers-color-scheme: dark and once for print
// (always light); the charts' grid lines, labels and heat map cells take
// theirs by class, so that no colour of the page is written twice.
#include "summary/page_parts.h"

#include <cmath>
#include <cstdio>

#include "report/html_text.h"
#include "summary/formats.h"

namespace vornex {

namespace {

// A new colour needs its property in all three themes. Their order matters: the :root rules weigh
// the same, so the later one wins, and print has to come last to override the dark theme of a
// reader who prints from it. The 11px of svg text is the label size that ChartBox reckons with,
// and the class names here are those written by the functions below.
constexpr const char kStyle[] = R"(
:root { color-scheme: light dark; --fg: #1a1a1a; --bg: #fff; --muted: #555; --box: #ccc; --rule: #bbb;
  --head: #eee; --stripe: #f6f6f6; --grid: #ccc; --heat: #08306b; --link: #0645ad; }
@media (prefers-color-scheme: dark) { :root { --fg: #e4e4e4; --bg: #15171a; --muted: #a6a6a6; --box: #474b52;
  --rule: #50545b; --head: #262a30; --stripe: #1c1f23; --grid: #474b52; --heat: #9ecae1; --link: #8ab4f8; } }
body { font: 15px/1.4 "DejaVu Sans", "Segoe UI", Helvetica, Arial, sans-serif; color: var(--fg);
  background: var(--bg); margin: 1.5em auto; max-width: 1100px; padding: 0 1em; }
a { color: var(--link); }
h1 { font-size: 1.5em; margin: 0 0 .2em; overflow-wrap: anywhere; } h2 { font-size: 1.15em; margin: 1.6em 0 .5em; }
.sub, nav { color: var(--muted); margin: 0 0 1em; } nav a { margin-right: 1em; }
.totals { display: grid; grid-template-columns: repeat(auto-fill, minmax(11em, 1fr)); gap: .5em; margin: 0;
  padding: 0; }
.totals div { border: 1px solid var(--box); border-radius: 4px; padding: .4em .6em; }
.totals dt { font-size: .8em; color: var(--muted); } .totals dd { margin: 0; font-size: 1.2em; font-weight: bold; }
.scroll { overflow-x: auto; max-width: 100%; margin-bottom: 1em; }
svg { display: block; height: auto; } svg text { font-size: 11px; fill: var(--fg); }
svg line.grid { stroke: var(--grid); } rect.heat { fill: var(--heat); } rect.none { fill: none; stroke: var(--grid); }
.legend span { display: inline-block; margin-right: 1.2em; } .legend i { display: inline-block; width: .9em;
  height: .9em; margin-right: .3em; vertical-align: -.1em; border: 1px solid var(--fg); }
table { border-collapse: collapse; font-variant-numeric: tabular-nums; }
th, td { border: 1px solid var(--rule); padding: .15em .5em; } td { white-space: nowrap; } td.n { text-align: right; }
th { background: var(--head); } th button { font: inherit; font-weight: bold; background: none; border: 0;
  padding: 0; cursor: pointer; color: inherit; } th[aria-sort] button::after { content: " \2195"; color: var(--muted); }
th[aria-sort="ascending"] button::after { content: " \2191"; color: var(--fg); }
th[aria-sort="descending"] button::after { content: " \2193"; color: var(--fg); }
tbody tr:nth-child(even) { background: var(--stripe); } tfoot td, tfoot th { font-weight: bold; background: var(--head); }
tfoot th, tbody th { text-align: left; } tr.part th { font-weight: normal; padding-left: 1.5em; }
@media (max-width: 600px) { body { margin: .8em auto; padding: 0 .6em; font-size: 14px; }
  .totals { grid-template-columns: repeat(auto-fill, minmax(9.5em, 1fr)); }
  #compare { font-size: .9em; } #compare th, #compare td { padding: .15em .25em; }
  #compare tr.part th { padding-left: .8em; } }
@media print { :root { --fg: #000; --bg: #fff; --muted: #444; --box: #999; --rule: #999; --head: #eee;
  --stripe: #f6f6f6; --grid: #bbb; --heat: #08306b; --link: #000; }
  body { margin: 0; max-width: none; font-size: 11px; } h2 { break-after: avoid; } .scroll { overflow: visible; }
  table, svg { break-inside: avoid; } th button::after { content: none !important; } }
)";

// Sorting by a column: numbers by the cell's data-v, else by its text; a
// second click turns the order round. Only the body's rows move: the total
// and the average stay below.
constexpr const char kScript[] = R"(
(function () {
  document.querySelectorAll("table.sortable").forEach(function (table) {
    var heads = table.tHead.rows[0].cells;
    Array.prototype.forEach.call(heads, function (th, column) {
      var label = th.textContent;
      th.textContent = "";
      var button = document.createElement("button");
      button.type = "button";
      button.textContent = label;
      th.appendChild(button);
      th.setAttribute("aria-sort", "none");
      button.addEventListener("click", function () {
        var descending = th.getAttribute("aria-sort") === "ascending";
        Array.prototype.forEach.call(heads, function (h) { h.setAttribute("aria-sort", "none"); });
        th.setAttribute("aria-sort", descending ? "descending" : "ascending");
        var body = table.tBodies[0], rows = Array.prototype.slice.call(body.rows);
        function key(row) {
          var cell = row.cells[column], v = cell.getAttribute("data-v");
          return v === null ? cell.textContent : Number(v);
        }
        rows.sort(function (a, b) {
          var x = key(a), y = key(b), order = x < y ? -1 : x > y ? 1 : 0;
          return descending ? -order : order;
        });
        rows.forEach(function (row) { body.appendChild(row); });
      });
    });
  });
})();
)";

}  // namespace

// Returns a new string, so the view passed in need not outlive the call.
std::string HtmlEscape(std::string_view utf8) {
  std::string out;
  AppendHtmlText(out, utf8);
  return out;
}

std::string Grouped(int64_t value) {
  // Negates in unsigned arithmetic, where wrapping is defined: -value would overflow for the
  // lowest int64_t, which has no positive counterpart. For -5 the cast gives 2^64 - 5, and 0 less
  // that is 5.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // Counts the digits still to come, so the groups are formed from the right: 1234567 is split
    // before index 1, with 6 left, and before index 4, with 3 left. The test on i keeps 123 from
    // starting with a space.
    if (i > 0 && (digits.size() - i) % 3 == 0)
      out += "&#8239;";  // narrow no-break spaces: a figure never breaks
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

std::string PageStart(const std::string& title) {
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  // The policy forbids every fetch and allows only what stands in the page itself. Both inline
  // permissions are needed: the style also covers the style attributes that Legend and ChartBox
  // write, and without the script's the tables would not sort. An external font or image added to
  // the page would not load.
  out +=
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
      "script-src 'unsafe-inline'\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<meta name=\"color-scheme\" content=\"light dark\">\n";
  // The title goes in as it is, so a caller with plain text has to pass it through HtmlEscape
  // first.
  return out + "<title>" + title + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
}

// The script stands at the end of the body because it runs as soon as it is parsed and looks for
// its tables at once; placed in the head it would find none.
std::string PageEnd() { return "<script>" + std::string(kScript) + "</script>\n</body>\n</html>\n"; }

std::string NumberCell(int64_t value) {
  // data-v holds bare digits because the script passes it to Number, which cannot read the grouped
  // text with its narrow spaces.
  return "<td class=\"n\" data-v=\"" + std::to_string(value) + "\">" + Grouped(value) + "</td>";
}

std::string DurationCell(int64_t seconds) {
  // Sorting needs the seconds: as text, 10:00:00 would come before 2:00:00.
  return "<td class=\"n\" data-v=\"" + std::to_string(seconds) + "\">" + PlainDuration(seconds) + "</td>";
}

std::string ByteCell(int64_t bytes) {
  // The exact count in data-v keeps the order right between cells whose rounded sizes read the
  // same, such as 2048 and 2050 bytes.
  return "<td class=\"n\" data-v=\"" + std::to_string(bytes) + "\" title=\"" + Grouped(bytes) + " bytes\">" +
         ByteSize(bytes) + "</td>";
}

// For running text, so it carries no data-v. In a table cell it would leave the script only the
// rounded text to sort by.
std::string ByteFigure(int64_t bytes) {
  return "<span title=\"" + Grouped(bytes) + " bytes\">" + ByteSize(bytes) + "</span>";
}

std::string Fixed(double value, int decimals) {
  char text[48];
  // Writes at most 47 characters and the closing zero, so a longer number is cut, not written past
  // the buffer. The decimal point is that of the C locale in force, and SVG coordinates need a
  // dot.
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string SvgStart(const char* id, double width, double height, const char* title) {
  // Gives a viewBox but no width or height, so the drawing scales to the size ChartBox sets. The
  // id and the title are not escaped, so they must be HTML already. The element is left open: the
  // caller adds the drawing and the end tag.
  return std::string("<svg id=\"") + id + "\" role=\"img\" viewBox=\"0 0 " + Fixed(width, 0) + " " +
         Fixed(height, 0) + "\"><title>" + title + "</title>\n";
}

std::string Legend(std::initializer_list<std::pair<const char*, const char*>> colours) {
  std::string out = "<p class=\"legend\">";
  for (const auto& c : colours) {
    // The colour goes straight into a style attribute and the name into the text, neither of them
    // escaped, so both have to be valid there as they are. The squares follow the order of the
    // list.
    out += std::string("<span><i style=\"background:") + c.first + "\"></i>" + c.second + "</span>";
  }
  return out + "</p>\n";
}

std::string StationHtml(const NodeAddress& address) {
  // The result of AddressToText lives to the end of the full expression, so its view stays valid
  // while HtmlEscape copies from it.
  return address == UndefinedAddress ? std::string("Undefined node")
                                     : HtmlEscape(AddressToText(address).view());
}

std::string ChartBox(const std::string& svg, double width) {
  // Labels are 11 units high, so at 10/11 of the chart's width they come to 10 pixels. A width of
  // 760 gives 690.9, rounded up to 691: rounding down would let them fall just short.
  const auto least = static_cast<long long>(std::ceil(width * 10 / 11));
  std::string out = svg;
  // The chart's own width, and the least it is drawn at.
  const std::size_t at = out.find("<svg ") + 5;
  // The style is put in directly after the tag's name and its space, so the chart must hold a
  // start tag in the form SvgStart writes. The three widths work together: the chart fills its
  // box, grows no wider than its own units, and stops shrinking at the least width, from where the
  // box scrolls.
  out.insert(at, "style=\"width:100%;max-width:" + std::to_string(static_cast<long long>(std::ceil(width))) +
                     "px;min-width:" + std::to_string(least) + "px\" ");
  return "<div class=\"scroll\">" + out + "</div>\n";
}

}  // namespace vornex
