// The fields that the sessions list and the links statistics share: numbers
// right-aligned in fixed fields that widen for longer numbers, the remote
// station, the transfer rate, which is left blank where it does not apply,
// and the bars between the fields.
#ifndef VORNEX_REPORT_TABLE_FIELDS_H_
#define VORNEX_REPORT_TABLE_FIELDS_H_

#include <cstddef>
#include <cstdint>

#include "fields/fields.h"
#include "log/address.h"
#include "report/cp437.h"

namespace vornex {

// The column bars between a row's fields, and its end.
inline constexpr auto kBar = Cp437(" │ ");
inline constexpr auto kBarBefore = Cp437(" │");
inline constexpr auto kRowEnd = Cp437(" ║");

Text NumberField(int32_t value, std::size_t width);
// The address, or "Undefined node", and at least one blank, up to width.
Text StationField(const NodeAddress& address, std::size_t width);
// A rate in its four places, or four blanks when it is not shown.
Text RateField(int32_t rate, bool shown);

}  // namespace vornex

#endif  // VORNEX_REPORT_TABLE_FIELDS_H_
