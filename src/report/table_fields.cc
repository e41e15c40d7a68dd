/*
 * Pads values into table fields without cutting them.
 */
#include "report/table_fields.h"

namespace vornex {

Text NumberField(int32_t value, std::size_t width) { return RightAligned(LongToText(value), width); }

Text StationField(const NodeAddress& address, std::size_t width) {
  Text name = address == UndefinedAddress ? Text("Undefined node") : AddressToText(address);
  // Appends before it tests, so a name that already fills the width still gets a blank.
  do {
    name.Append(' ');
  } while (name.size() < width);
  return name;
}

Text RateField(int32_t rate, bool shown) { return shown ? NumberField(rate, 4) : Text("    "); }

}  // namespace vornex
