#ifndef VORNEX_FIELDS_VERSION_H_
#define VORNEX_FIELDS_VERSION_H_

namespace vornex {

// Shown by the banner, the debug log's header and the report's footer.
inline constexpr const char* kVersion = "1.00.007";

}  // namespace vornex

#endif  // VORNEX_FIELDS_VERSION_H_
