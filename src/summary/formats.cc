// What the summary's formats share: the fields of a day, the rounding, and the
// figures of sessions and links as text.
#include "summary/formats.h"

#include <algorithm>
#include <cstdio>

#include "log/address.h"
#include "report/cp437.h"

namespace vornex {

namespace {

constexpr uint8_t kBoth = kInCsv | kInAverage;

// The posting's days table: its columns after the date.
constexpr uint8_t kCallsColumn = 1, kSessionsColumn = 2, kOnLineColumn = 3, kBusyColumn = 4, kBytesColumn = 5;

// The member is a template argument, so each field gets a plain function whose address fits
// DayField::of_day. The cast brings the fields' different integer types to the one type that the
// formats read.
template <auto Field>
int64_t OfDay(const DayFigures& day) {
  return static_cast<int64_t>(day.*Field);
}
// The same for the period's totals, used by both kDayFields and kComparedTotals.
template <auto Field>
int64_t OfTotals(const PeriodTotals& totals) {
  return static_cast<int64_t>(totals.*Field);
}

}  // namespace

// The days in the posting as
//   ║ 10/03/26 │   9   3   2 │    7    5 │ 0:59:21 │  4% │   284595    226002 ║
// calls in, out, terminal; mail sessions and failed calls; time on line; busy;
// bytes received and sent.
const std::array<DayField, kDayFieldCount> kDayFields = {{
    {"calls_in", FigureKind::kCount, OfDay<&DayFigures::calls_in>, OfTotals<&PeriodTotals::calls_in>, kBoth,
     kCallsColumn, 1, 3},
    {"calls_out", FigureKind::kCount, OfDay<&DayFigures::calls_out>, OfTotals<&PeriodTotals::calls_out>,
     kBoth, kCallsColumn, 1, 3},
    {"calls_terminal", FigureKind::kCount, OfDay<&DayFigures::calls_terminal>,
     OfTotals<&PeriodTotals::calls_terminal>, kBoth, kCallsColumn, 1, 3},
    {"sessions", FigureKind::kCount, OfDay<&DayFigures::sessions>, OfTotals<&PeriodTotals::sessions>, kBoth,
     kSessionsColumn, 1, 4},
    {"terminal_sessions", FigureKind::kCount, OfDay<&DayFigures::terminal_sessions>,
     OfTotals<&PeriodTotals::terminal_sessions>, 0, 0, 0, 0},
    {"failed_calls", FigureKind::kCount, OfDay<&DayFigures::failed_calls>,
     OfTotals<&PeriodTotals::failed_calls>, kBoth, kSessionsColumn, 1, 4},
    {"failed_in", FigureKind::kCount, OfDay<&DayFigures::failed_in>, OfTotals<&PeriodTotals::failed_in>,
     kBoth, 0, 0, 0},
    {"failed_out", FigureKind::kCount, OfDay<&DayFigures::failed_out>, OfTotals<&PeriodTotals::failed_out>,
     kBoth, 0, 0, 0},
    {"seconds_in", FigureKind::kSeconds, OfDay<&DayFigures::seconds_in>, OfTotals<&PeriodTotals::seconds_in>,
     kInCsv, 0, 0, 0},
    {"seconds_out", FigureKind::kSeconds, OfDay<&DayFigures::seconds_out>,
     OfTotals<&PeriodTotals::seconds_out>, kInCsv, 0, 0, 0},
    {"seconds_terminal", FigureKind::kSeconds, OfDay<&DayFigures::seconds_terminal>,
     OfTotals<&PeriodTotals::seconds_terminal>, kInCsv, 0, 0, 0},
    {"seconds_total", FigureKind::kSeconds, OfDay<&DayFigures::seconds_total>,
     OfTotals<&PeriodTotals::seconds_total>, kBoth, kOnLineColumn, 0, 8},
    // The busy share of the period is of its seconds on line.
    {"busy_percent", FigureKind::kPercent, OfDay<&DayFigures::busy_percent>,
     OfTotals<&PeriodTotals::seconds_total>, kInCsv, kBusyColumn, 0, 4},
    {"bytes_received", FigureKind::kBytes, OfDay<&DayFigures::bytes_received>,
     OfTotals<&PeriodTotals::bytes_received>, kBoth, kBytesColumn, 1, 8},
    {"bytes_sent", FigureKind::kBytes, OfDay<&DayFigures::bytes_sent>, OfTotals<&PeriodTotals::bytes_sent>,
     kBoth, kBytesColumn, 2, 8},
}};

namespace {

// The magnitude of a quotient rounded to decimals places, as its whole part
// and its decimals (an integer of decimals digits), halves away from zero.
// Worked on the magnitudes, so that neither the dividend nor a remainder
// times ten can overflow.
struct Rounded {
  // Kept apart from the magnitude, since a whole part of 0 could not carry the minus of -0.75.
  bool negative = false;
  uint64_t whole = 0, fraction = 0;
};

// Long division, one decimal digit at a time. For -3 / 4 to two places the whole part is 0 and the
// rest 3; 30 / 4 gives 7 with rest 2, 20 / 4 gives 5 with rest 0, so the result is 0.75 with
// negative set.
Rounded RoundedMagnitude(int64_t value, int64_t divisor, int decimals) {
  Rounded r;
  // A period without days ends here as a plain zero instead of a division by zero.
  if (divisor <= 0) return r;
  const uint64_t d = static_cast<uint64_t>(divisor);
  // The negation is done unsigned because the magnitude of INT64_MIN, 2^63, does not fit an
  // int64_t.
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  r.whole = magnitude / d;
  uint64_t rest = magnitude % d, one = 1;
  for (int i = 0; i < decimals; ++i) {
    // The rest is below d here, so the product stays below ten times the divisor; this is what
    // limits how large a divisor may be.
    rest *= 10;
    r.fraction = r.fraction * 10 + rest / d;
    rest %= d;
    one *= 10;
  }
  // Comparing with d - rest avoids doubling the rest. For 1 / 8 to two places the digits are 12
  // with rest 4, and 4 >= 4 makes them 13.
  if (rest >= d - rest) ++r.fraction;  // the half and above: away from zero
  // The decimals can round up to a full one: 1999 / 1000 to two places gives 1 and 99, then 100,
  // which becomes 2.00. With no decimals, one is 1, so this carry alone rounds the whole part: 5 /
  // 2 goes from 2 to 3.
  if (r.fraction == one) {
    r.fraction = 0;
    ++r.whole;
  }
  // Decided after the rounding, so that -1 / 366 to two places is 0.00 and not -0.00.
  r.negative = value < 0 && (r.whole != 0 || r.fraction != 0);
  return r;
}

}  // namespace

int64_t RoundedQuotient(int64_t value, int64_t divisor) {
  Rounded r = RoundedMagnitude(value, divisor, 0);
  // Negated while still unsigned, so a magnitude of 2^63 comes back as INT64_MIN without a signed
  // overflow.
  return r.negative ? static_cast<int64_t>(0 - r.whole) : static_cast<int64_t>(r.whole);
}

std::string RoundedDecimal(int64_t value, int64_t divisor, int decimals) {
  Rounded r = RoundedMagnitude(value, divisor, decimals);
  std::string text = (r.negative ? "-" : "") + std::to_string(r.whole);
  if (decimals > 0) {
    std::string digits = std::to_string(r.fraction);
    // The fraction is a number and has lost its leading zeros: 5 at two places must read .05. The
    // carry in RoundedMagnitude keeps it to at most decimals digits, without which this
    // subtraction would wrap around.
    text += '.' + std::string(static_cast<std::size_t>(decimals) - digits.size(), '0') + digits;
  }
  return text;
}

Share BusyShare(const Summary& summary, int64_t seconds) {
  return BusyShare(static_cast<int64_t>(summary.days.size()), seconds);
}
// Nothing is divided yet, so the only rounding is the one at output: 432 seconds of one day are
// 43200 / 86400, or 0.50. No days give a divisor of 0, which the rounding shows as zero.
Share BusyShare(int64_t days, int64_t seconds) { return Share{100 * seconds, 86400 * days}; }

// Both results stay quotients, so no precision is lost before they are shown. For 150 against 100,
// each over 1, the difference is 50 / 1 and the percentage 5000 / 100. The scale is left out of
// the percentage, where it would cancel.
Change ChangeOf(Share now, Share before, Share scale) {
  // now.value / now.divisor - before.value / before.divisor, over their divisors' product.
  const int64_t difference = now.value * before.divisor - before.value * now.divisor;
  // The before divisor cancels out of the percentage, leaving only now's. Taking the magnitude
  // makes a change from -100 to -50 read as +50 percent, a rise.
  const int64_t base = (before.value < 0 ? -before.value : before.value) * now.divisor;
  return Change{Share{scale.value * difference, scale.divisor * now.divisor * before.divisor},
                Share{100 * difference, base}};
}

namespace {

// Terminal calls are counted apart from calls_in, so all three have to be added.
int64_t AllCalls(const PeriodTotals& t) {
  return static_cast<int64_t>(t.calls_in + t.calls_terminal + t.calls_out);
}

std::string DaysText(int64_t days) { return Number(days) + (days == 1 ? " day" : " days"); }

}  // namespace

// The totals the posting's lines under the days table give, in their order.
const std::array<ComparedTotal, kComparedCount> kComparedTotals = {{
    {"Calls", "calls", FigureKind::kCount, AllCalls},
    {"  mail in", "calls_in", FigureKind::kCount, OfTotals<&PeriodTotals::calls_in>},
    {"  terminal", "calls_terminal", FigureKind::kCount, OfTotals<&PeriodTotals::calls_terminal>},
    {"  out", "calls_out", FigureKind::kCount, OfTotals<&PeriodTotals::calls_out>},
    {"Failed calls", "failed_calls", FigureKind::kCount, OfTotals<&PeriodTotals::failed_calls>},
    {"  in", "failed_in", FigureKind::kCount, OfTotals<&PeriodTotals::failed_in>},
    {"  out", "failed_out", FigureKind::kCount, OfTotals<&PeriodTotals::failed_out>},
    {"Mail sessions", "sessions", FigureKind::kCount, OfTotals<&PeriodTotals::sessions>},
    {"Terminal sessions", "terminal_sessions", FigureKind::kCount,
     OfTotals<&PeriodTotals::terminal_sessions>},
    {"On-line", "seconds_total", FigureKind::kSeconds, OfTotals<&PeriodTotals::seconds_total>},
    {"  in", "seconds_in", FigureKind::kSeconds, OfTotals<&PeriodTotals::seconds_in>},
    {"  out", "seconds_out", FigureKind::kSeconds, OfTotals<&PeriodTotals::seconds_out>},
    {"  terminal", "seconds_terminal", FigureKind::kSeconds, OfTotals<&PeriodTotals::seconds_terminal>},
    {"Busy", "busy_percent", FigureKind::kPercent, OfTotals<&PeriodTotals::seconds_total>},
    {"Bytes received", "bytes_received", FigureKind::kBytes, OfTotals<&PeriodTotals::bytes_received>},
    {"Bytes sent", "bytes_sent", FigureKind::kBytes, OfTotals<&PeriodTotals::bytes_sent>},
}};

Comparison Compare(const Summary& s, const ComparedTotal& c) {
  // The same reader is applied to both periods. For the busy share it yields seconds on line,
  // which become a share only further down.
  const int64_t now = c.of(TotalsOf(s)), before = c.of(s.previous.totals);
  if (c.kind != FigureKind::kPercent) {
    const Share shown_now{now, 1}, shown_before{before, 1};
    return Comparison{shown_now, shown_before, ChangeOf(shown_now, shown_before)};
  }
  // The periods may differ in length, so the seconds are compared per day: 26784 over 31 days and
  // 24192 over 28 are both 864 a day, hence no change.
  const auto days = static_cast<int64_t>(s.days.size());
  // The difference of the shares exactly: seconds a day, of scale 100 / 86,400.
  return Comparison{BusyShare(days, now), BusyShare(s.previous.days, before),
                    ChangeOf(Share{now, days}, Share{before, s.previous.days}, Share{100, 86400})};
}

// The sign depends on the text already rounded: a magnitude without a digit from 1 to 9, such as
// "0.0", shows as zero and gets none.
const char* SignOf(bool negative, const std::string& magnitude) {
  if (magnitude.find_first_of("123456789") == std::string::npos) return "";
  return negative ? "-" : "+";
}

std::string ChangeInPercent(const Change& change) {
  const Share p = change.percent;
  // A figure before of 0 has no percentage, even when the figure now is 0 too.
  if (p.divisor == 0) return "n/a";
  // Only the magnitude is rounded, because RoundedDecimal writes no plus; SignOf adds the sign.
  // For 17 against 16 the change is 100 / 16 = 6.25, shown as "+6.3%".
  const std::string magnitude = RoundedDecimal(p.value < 0 ? -p.value : p.value, p.divisor, kChangeDecimals);
  return SignOf(p.value < 0, magnitude) + magnitude + "%";
}

// The caller passes the date writer, so each format keeps its own style of date within the same
// sentence. The first and last dated lines are read only when the log has any.
std::string PreviousPeriodWords(const Summary& s, std::string (*date)(const CivilDate&)) {
  const PreviousPeriodFigures& before = s.previous;
  std::string words = date(before.from) + " to " + date(before.to) + " (" + DaysText(before.days) + ")";
  if (before.reached) return words;
  return words + ", not reached: " +
         (s.dated ? "the log's dated lines run from " + date(s.first_line) + " to " + date(s.last_line)
                  : std::string("the log holds no dated line"));
}

// The result points into summary.days, so it holds only while that vector lives and is not
// changed.
const DayFigures* BusiestDay(const Summary& summary) {
  const DayFigures* busiest = nullptr;
  for (const DayFigures& d : summary.days) {
    // Strictly greater, starting from 0: the first of equal days stays, and a day of zero or
    // negative time is never chosen. Times of 0, 50, 50, 10 give the second day.
    if (d.seconds_total > (busiest != nullptr ? busiest->seconds_total : 0)) busiest = &d;
  }
  return busiest;
}

std::string Number(int64_t value) { return std::to_string(value); }

std::string ByteSize(int64_t bytes) {
  // As in RoundedMagnitude, unsigned negation covers INT64_MIN, which shows as "-8.0 EB".
  const uint64_t magnitude = bytes < 0 ? 0 - static_cast<uint64_t>(bytes) : static_cast<uint64_t>(bytes);
  const std::string sign = bytes < 0 ? "-" : "";
  if (magnitude < 1024) return sign + std::to_string(magnitude) + " B";
  static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  // The unit moves up while the figure reaches the next one. The bound of 5 keeps the index inside
  // kUnits and the shift at 60 at most, since a shift by 64 or more is undefined.
  int unit = 0;
  while (unit < 5 && magnitude >> (10 * (unit + 2)) != 0) ++unit;
  // The whole part, the tenth and the rest of unit's 2^shift, without an
  // overflow: the rest is below 2^60, ten times it below 2^64.
  const int shift = 10 * (unit + 1);
  // The mask keeps the bits below one whole unit, 1023 for KB.
  const uint64_t mask = (uint64_t{1} << shift) - 1;
  // For 1485 bytes the whole part is 1 and the rest 461; 4610 / 1024 gives 4 tenths.
  uint64_t whole = magnitude >> shift, tenths = ((magnitude & mask) * 10) >> shift;
  // What is left after the tenths is compared with half a unit. For 1485 that is 514 against 512,
  // so it shows 1.5 KB; for 1484 it is 504, so it stays 1.4 KB.
  if ((((magnitude & mask) * 10) & mask) >= uint64_t{1} << (shift - 1)) ++tenths;
  // 1997 bytes give 1 and 9 tenths that round up to 10, which becomes 2.0 KB.
  if (tenths == 10) {
    tenths = 0;
    ++whole;
  }
  // Must follow the carry above, which can bring the whole part to 1024: 1023 KB and 973 bytes
  // become 1.0 MB.
  if (whole == 1024 && unit < 5) {
    whole = 1;
    ++unit;
  }
  return sign + std::to_string(whole) + "." + std::to_string(tenths) + " " + kUnits[unit];
}

std::string Clock(uint8_t hour, uint8_t minute) {
  char text[16];
  // Two places are a minimum, so 7 and 5 read "07:05" while 255 keeps its three digits.
  std::snprintf(text, sizeof text, "%02u:%02u", unsigned{hour}, unsigned{minute});
  return text;
}

// The hours do not wrap at 24: 90061 seconds are 25:01:01. The minus is written apart from the
// hours because -30 seconds have 0 hours and would lose it; they read -0:00:30.
std::string PlainDuration(int64_t seconds) {
  char text[48];
  int64_t a = seconds < 0 ? -seconds : seconds;
  std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld", seconds < 0 ? "-" : "",
                static_cast<long long>(a / 3600), static_cast<long long>(a / 60 % 60),
                static_cast<long long>(a % 60));
  return text;
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  // Where char is signed, a byte from 0x80 up would be negative, so it is made unsigned before the
  // lookup.
  for (char c : bytes) AppendUtf8(out, Cp437Glyph(static_cast<unsigned char>(c)));
  return out;
}

std::string AddressOf(const NodeAddress& address) {
  // The text is copied into a string of its own, as the view would not outlive the temporary it
  // looks into.
  return address == UndefinedAddress ? std::string() : std::string(AddressToText(address).view());
}

std::string SessionAddress(const SessionRecord& r) {
  // The direction is tested first, so an address in a terminal call's record is not shown.
  return r.Direction == HumanCaller ? std::string() : AddressOf(r.Address);
}

int64_t SessionCps(const SessionRecord& r) {
  // This also keeps a duration of 0 out of the division below.
  if (r.Direction == HumanCaller || r.Duration == 0) return -1;
  int32_t q = DivWrap(AddWrap(r.BytesReceived, r.BytesSent), r.Duration);
  // A quotient of 0 or below counts as no rate; the -1 becomes an empty field in the CSV through
  // OrEmpty.
  return q > 0 ? q : -1;
}

namespace {

// Shared by both rankings, which differ only in key. The pointers lead into summary.links and are
// good only while that vector is unchanged.
template <typename Key>
std::vector<const PeriodLink*> TopLinksBy(const Summary& summary, std::size_t count, Key key) {
  std::vector<const PeriodLink*> top;
  // Bound by reference: the address of a copy would dangle after each step.
  for (const PeriodLink& l : summary.links) top.push_back(&l);
  // The links are in address order already; a stable sort keeps it for ties.
  std::stable_sort(top.begin(), top.end(),
                   [&](const PeriodLink* a, const PeriodLink* b) { return key(*a) > key(*b); });
  // Cut after the sort, so the largest remain. The test matters because resizing to a larger count
  // would append null pointers.
  if (top.size() > count) top.resize(count);
  return top;
}

}  // namespace

std::vector<const PeriodLink*> TopLinks(const Summary& summary, std::size_t count) {
  return TopLinksBy(summary, count, [](const PeriodLink& l) { return l.seconds; });
}

std::vector<const PeriodLink*> TopLinksByBytes(const Summary& summary, std::size_t count) {
  // Links of 40 + 80 and 0 + 120 bytes tie at 120 and keep their address order.
  return TopLinksBy(summary, count, [](const PeriodLink& l) { return l.bytes_received + l.bytes_sent; });
}

const char* DirectionName(uint8_t direction) {
  // Whatever is neither Outgoing nor HumanCaller reads as "in", unknown values included.
  return direction == Outgoing ? "out" : direction == HumanCaller ? "terminal" : "in";
}

const char* PasswordName(uint8_t password) {
  static constexpr const char* kNames[] = {"protected", "missing", "wrong", "not reported"};
  // The names are indexed by the status value, so their order must follow those values. A status
  // above NotReported is read as NotReported, which keeps a stray byte from indexing past the
  // table.
  return kNames[password <= NotReported ? password : uint8_t{NotReported}];
}

}  // namespace vornex
