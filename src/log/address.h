// FidoNet node addresses: zone:net/node.point, sometimes with "@domain".
#ifndef VORNEX_LOG_ADDRESS_H_
#define VORNEX_LOG_ADDRESS_H_

#include <cstdint>
#include <string_view>

#include "fields/fields.h"

namespace vornex {

struct NodeAddress {
  uint16_t Zone = 0;
  uint16_t Net = 0;
  uint16_t Node = 0;
  uint16_t Point = 0;
};

// No remote node at all: a terminal call. Sorts after every real address.
inline constexpr NodeAddress UndefinedAddress{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};

inline bool operator==(const NodeAddress& a, const NodeAddress& b) {
  return a.Zone == b.Zone && a.Net == b.Net && a.Node == b.Node && a.Point == b.Point;
}

// Missing parts default to zone 2, net 5020, point 0; a missing node is 0.
// Whatever does not read as a number is 0; each field keeps the low 16 bits.
void ParseAddress(std::string_view text, uint16_t& zone, uint16_t& net, uint16_t& node, uint16_t& point);
NodeAddress ParseAddress(std::string_view text);
// The same, and the text left for the node once the domain, zone, net and
// point are split off (a view into text).
void ParseAddress(std::string_view text, uint16_t& zone, uint16_t& net, uint16_t& node, uint16_t& point,
                  std::string_view& node_text);
// A node text that is a written zero: after leading blanks, one or more "0"
// and nothing else. Node 0 is a net's host (2:5020/0); a node that is 0 only
// because its text does not read as a number is no node.
bool IsWrittenZero(std::string_view node_text);
// zone:net/node, and .point only when the point is not 0.
Text AddressToText(uint16_t zone, uint16_t net, uint16_t node, uint16_t point);
Text AddressToText(const NodeAddress& address);
// True when first is not after second in the order zone, net, node, point.
bool AddressNotAfter(const NodeAddress& first, const NodeAddress& second);

}  // namespace vornex

#endif  // VORNEX_LOG_ADDRESS_H_
