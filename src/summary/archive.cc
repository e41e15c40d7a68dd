// Implementation details: the folders are read through the platform's calls,
// as the logs are (a folder opened once, what stands at a name looked at
// without following a link's target for the pages; the CSVs opened as the
// logs are and read whole, each at most kMaxCsvBytes: a month's table is a
// few kilobytes).
#include "summary/archive.h"

#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "summary/page_parts.h"

namespace vornex {

namespace {

// One MiB; a file of exactly this size is still accepted.
constexpr std::size_t kMaxCsvBytes = std::size_t{1} << 20;
constexpr std::size_t kIndexMonths = 12;
// Months are numbered as year * 12 + month - 1, so January adds nothing to the product.
constexpr int32_t kFirstMonth = 1980 * 12;  // January 1980: no archive of a mailer's log is older

// Gives names such as "2026-02", the stem of the page, CSV and posting names. The remainders bound
// the digits, so the text fits the buffer whatever the numbers.
std::string MonthName(int32_t year, int32_t month) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d", static_cast<int>(year % 10000),
                static_cast<int>(month % 100));
  return text;
}

// What stands at the names in a folder: only plain files and links to them.
struct Folder {
  int handle = -1;
  int error = 0;
  // With open false the handle stays -1 and Has finds nothing. A failed opening also leaves it
  // negative, with the reason in error.
  Folder(const std::string& path, bool open) {
    if (open) handle = OsTrack(Os().folders.open_folder(path, &error));
  }
  ~Folder() {
    int ignored = 0;
    if (handle >= 0) OsClose(handle, &ignored);
  }
  // The destructor closes the handle, so a copy would close it a second time.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  bool Has(const std::string& name) const {
    OsLook look;
    int ignored = 0;
    if (handle < 0 || !Os().folders.look_at(handle, name, &look, &ignored)) return false;
    // A directory that bears the name does not count; a link does, whatever it leads to.
    return look.kind == OsKind::kFile || look.kind == OsKind::kLink;
  }
};

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number of at most 15 digits, a minus allowed: the sums of a
// month of them, and a hundred times those, stay far inside 64 bits.
bool ReadFigure(std::string_view text, int64_t& value) {
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  // The minus is already off, so it does not count towards the 15 digits, and a minus alone leaves
  // an empty text, which is refused. value is untouched on refusal.
  if (!IsDigits(text) || text.size() > 15) return false;
  value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  if (negative) value = -value;
  return true;
}

// Empty fields are kept: "a,,b" gives three, and an empty line gives one empty field, not none.
// The views point into the caller's text, which must outlive them.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t comma = line.find(',');
    fields.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

}  // namespace

PageLinks ArchiveLinks(const Summary& summary, bool month, const CivilDate& today,
                       const std::string& output) {
  PageLinks links;
  links.shown = true;
  // Without an output file there is no folder to look in, so none is opened.
  const Folder beside(SplitHostPath(output).folder, !output.empty());
  if (month) {
    const int32_t y = summary.from.year, m = summary.from.month;
    const std::string before = MonthName(m == 1 ? y - 1 : y, m == 1 ? 12 : m - 1) + ".html";
    // With standard output the month before is linked unchecked; with an output file its page must
    // stand beside it.
    if (output.empty() || beside.Has(before)) links.before = before;
    const CivilDate next{m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1};
    // Links the next month from its first day on: for February 2026 the link appears when today is
    // 1 March. Whether that page exists is not looked at.
    if (DayNumber(next) <= DayNumber(today)) links.after = MonthName(next.year, next.month) + ".html";
  }
  // One entry for each of the summary's days, in the same order, so that the two lists can be
  // matched by index.
  for (const DayFigures& d : summary.days) {
    links.day_pages.push_back(!output.empty() && beside.Has(IsoDate(d.date) + ".html"));
  }
  return links;
}

bool ReadMonthCsv(std::string_view text, IndexMonth& month, std::string& why) {
  std::string heading = "date";
  std::vector<const DayField*> fields;
  // The expected heading comes from the same field table whose kInCsv flag marks the CSV's
  // columns, and fields keeps their order, so that cell i + 1 belongs to fields[i]; cell 0 is the
  // date.
  for (const DayField& f : kDayFields) {
    if (!(f.shown & kInCsv)) continue;
    heading += std::string(",") + f.name;
    fields.push_back(&f);
  }
  const IndexMonth named = month;
  // Only the year and month are taken from the caller; the sums restart at zero. After a refusal
  // they may hold part of the table and must not be used.
  month = IndexMonth{named.year, named.month};
  int64_t last_day = 0;
  for (int line_number = 1; !text.empty(); ++line_number) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line feed takes all the remaining text, which also ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string at = "line " + std::to_string(line_number) + ": ";
    if (line_number == 1) {
      if (line == heading) continue;
      why = at + "not the heading of the days table (" + heading + ")";
      return false;
    }
    std::vector<std::string_view> cells = Split(line);
    if (cells.size() != fields.size() + 1) {
      why = at + std::to_string(cells.size()) + " fields, not " + std::to_string(fields.size() + 1);
      return false;
    }
    CivilDate date;
    if (!ReadIsoDate(cells[0], date) || date.year != month.year || date.month != month.month) {
      why = at + "'" + std::string(cells[0]) + "' is no day of " + MonthName(month.year, month.month);
      return false;
    }
    // last_day starts at 0, so the 1st passes. Gaps between days are allowed, but a repeated day
    // is refused before it can be counted twice.
    if (date.day <= last_day) {
      why = at + "the day " + IsoDate(date) + " does not come after the one before";
      return false;
    }
    last_day = date.day;
    ++month.days;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      int64_t value = 0;
      if (!ReadFigure(cells[i + 1], value)) {
        why = at + "the " + fields[i]->name + " '" + std::string(cells[i + 1]) +
              "' is no whole number (of at most 15 digits)";
        return false;
      }
      const std::string_view name = fields[i]->name;
      // Four columns are added up; the others must still be whole numbers. A column renamed in
      // kDayFields must be renamed here too, or its sum stays 0.
      if (name == "sessions") month.sessions += value;
      if (name == "seconds_total") month.seconds += value;
      if (name == "bytes_received") month.bytes_received += value;
      if (name == "bytes_sent") month.bytes_sent += value;
    }
  }
  if (month.days > 0) return true;
  why = "no day in it";
  return false;
}

bool ReadArchiveIndex(const std::string& folder, const CivilDate& today, std::vector<IndexMonth>& months,
                      std::string& error) {
#ifdef _WIN32
  const bool ends_in_separator = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
#else
  const bool ends_in_separator = !folder.empty() && folder.back() == '/';
#endif
  // The folder with its separator, as the platform takes a folder's path.
  const std::string prefix = folder.empty() || ends_in_separator ? folder : folder + "/";
  const Folder archive(prefix, true);
  if (archive.handle < 0) {
    error = folder + ": " + Os().errors.describe(archive.error);
    return false;
  }
  // Each month's name looked at, newest first: the host need not list a
  // folder (Windows' backend does not), and no month is after today's.
  std::vector<std::pair<std::string, IndexMonth>> named;
  // February 2026 is 2026 * 12 + 1 = 24313; dividing by 12 gives back 2026, and the remainder 1
  // plus 1 gives month 2. Missing months are passed over, so the twelve found may reach back more
  // than a year.
  for (int32_t n = today.year * 12 + today.month - 1; n >= kFirstMonth && named.size() < kIndexMonths; --n) {
    const IndexMonth month{n / 12, n % 12 + 1};
    const std::string name = MonthName(month.year, month.month) + ".csv";
    if (archive.Has(name)) named.emplace_back(name, month);
  }
  // months is added to, not cleared, and on a failure it keeps the months read before the one at
  // fault.
  for (auto& [name, month] : named) {
    InputFile file;
    std::string why;
    if (!OpenHostInput(file, prefix + name, false, &why)) {
      error = prefix + name + ": " + why;
      return false;
    }
    std::string text;
    char chunk[65536];
    // The size is tested before each read, so text passes the limit by at most one chunk, enough
    // for the check below to tell a file that is too large.
    for (std::size_t n; text.size() <= kMaxCsvBytes && (n = ReadInput(file, chunk, sizeof chunk)) > 0;) {
      text.append(chunk, n);
    }
    CloseInput(file);
    if (text.size() > kMaxCsvBytes) why = "larger than a month's days table";
    if (!why.empty() || !ReadMonthCsv(text, month, why)) {
      error = prefix + name + ": " + why;
      return false;
    }
    months.push_back(month);
  }
  return true;
}

std::string IndexHtml(const std::vector<IndexMonth>& months) {
  std::string out = PageStart("Vornex: the last twelve months");
  out += "<h1>Vornex: the last twelve months</h1>\n<p class=\"sub\">";
  // Leaves before the table is opened, so nothing but the paragraph needs closing.
  if (months.empty()) return out + "No month is summed up in this archive yet.</p>\n" + PageEnd();
  out += "Each month as its summary gives it, newest first: its page, and its posting as UTF-8 text.</p>\n";
  out +=
      "<div class=\"scroll\"><table class=\"sortable\" "
      "id=\"months\"><thead><tr><th>Month</th><th>Posting</th>"
      "<th>Days</th><th>Mail sessions</th><th>Time on line</th><th>Bytes</th><th>Busy %</th></tr></thead>"
      "<tbody>\n";
  for (const IndexMonth& m : months) {
    const std::string name = MonthName(m.year, m.month);
    // The share of the time in the days listed, not in the whole calendar month: 90000 seconds
    // over 3 days is 9000000 / 259200, or 34.7. ReadMonthCsv accepts no month without a day, which
    // keeps the divisor above zero.
    const std::string busy = RoundedDecimal(100 * m.seconds, 86400 * m.days, 1);
    out += "<tr><td><a href=\"" + name + ".html\">" + name + "</a></td><td><a href=\"" + name +
           ".utf8.txt\">text</a></td>" + NumberCell(m.days) + NumberCell(m.sessions) +
           DurationCell(m.seconds) + ByteCell(m.bytes_received + m.bytes_sent) + "<td class=\"n\" data-v=\"" +
           busy + "\">" + busy + "</td></tr>\n";
  }
  return out + "</tbody></table></div>\n" + PageEnd();
}

}  // namespace vornex
