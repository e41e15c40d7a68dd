// The bytes that end a line of the mailer's log, and the one that ends the
// log: a line ends with CR, CR LF or a bare LF; a code 26 ends the log, and
// nothing after it is read.
#ifndef VORNEX_LOG_LINE_ENDS_H_
#define VORNEX_LOG_LINE_ENDS_H_

namespace vornex {

constexpr char kCR = 13;
constexpr char kLF = 10;
constexpr char kEndOfFile = 26;

}  // namespace vornex

#endif  // VORNEX_LOG_LINE_ENDS_H_
