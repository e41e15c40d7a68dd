/*
 * Takes an address text apart into zone, net, node and point, writes the four back as text, and
 * puts addresses in order. Parsing peels one part after another off the same view, so each split
 * sees just what the earlier ones left, and the remainder is the node.
 */
#include "log/address.h"

namespace vornex {

namespace {
// A 16-bit field of an address text.
uint16_t AddressField(std::string_view text) { return Low16(TextToNumber(text)); }
}  // namespace

void ParseAddress(std::string_view text, uint16_t& zone, uint16_t& net, uint16_t& node, uint16_t& point) {
  std::string_view node_text;
  ParseAddress(text, zone, net, node, point, node_text);
}

void ParseAddress(std::string_view text, uint16_t& zone, uint16_t& net, uint16_t& node, uint16_t& point,
                  std::string_view& node_text) {
  // The domain has to go first: the dots in "@fido.net.ru" would otherwise be searched for a
  // point.
  std::size_t at = text.find('@');
  if (at != std::string_view::npos) text = text.substr(0, at);

  std::size_t colon = text.find(':');
  zone = 2;
  if (colon != std::string_view::npos) {
    zone = AddressField(text.substr(0, colon));
    text = text.substr(colon + 1);
  }
  std::size_t slash = text.find('/');
  net = 5020;
  if (slash != std::string_view::npos) {
    net = AddressField(text.substr(0, slash));
    text = text.substr(slash + 1);
  }
  std::size_t dot = text.find('.');
  point = 0;
  if (dot != std::string_view::npos) {
    point = AddressField(text.substr(dot + 1));
    text = text.substr(0, dot);
  }
  // The remainder may still hold a separator: "1/2/3" leaves "2/3", which is no number and gives
  // node 0.
  node = text.empty() ? 0 : AddressField(text);
  node_text = text;
}

bool IsWrittenZero(std::string_view node_text) {
  std::size_t i = node_text.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  // The search starts at the first character that is not a blank, so a blank after the zero
  // already makes the answer false.
  return node_text.find_first_not_of('0', i) == std::string_view::npos;
}

NodeAddress ParseAddress(std::string_view text) {
  NodeAddress a;
  ParseAddress(text, a.Zone, a.Net, a.Node, a.Point);
  return a;
}

Text AddressToText(uint16_t zone, uint16_t net, uint16_t node, uint16_t point) {
  Text text = WordToText(zone);
  text.Append(':').Append(WordToText(net)).Append('/').Append(WordToText(node));
  if (point != 0) text.Append('.').Append(WordToText(point));
  return text;
}

Text AddressToText(const NodeAddress& a) { return AddressToText(a.Zone, a.Net, a.Node, a.Point); }

bool AddressNotAfter(const NodeAddress& first, const NodeAddress& second) {
  if (first.Zone != second.Zone) return first.Zone < second.Zone;
  if (first.Net != second.Net) return first.Net < second.Net;
  if (first.Node != second.Node) return first.Node < second.Node;
  // Equal addresses give true, so this is not the strict order that std::sort asks of a
  // comparison.
  return first.Point <= second.Point;
}

}  // namespace vornex
