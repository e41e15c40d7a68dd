#include "log/line_year.h"

namespace vornex {

namespace {

// The two characters at i as a number, or -1 when they are not both digits.
int32_t TwoDigits(std::string_view line, std::size_t i) {
  const char a = line[i], b = line[i + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

}  // namespace

int32_t DatedPlace(std::string_view line) {
  if (line.size() < 5 || line[2] != '/') return -1;
  const int32_t day = TwoDigits(line, 0), month = TwoDigits(line, 3);
  if (day < 1 || day > 31 || month < 1 || month > 12) return -1;
  return (month - 1) * 31 + (day - 1);
}

}  // namespace vornex
