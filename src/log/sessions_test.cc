/*
 * Checks how the lines of one day become a list of sessions. Whole logs go through the reader and
 * then the builder, so that the choice of the day, the pairing of terminal calls and the turn of
 * the year are tested together. Other tests feed the builder single lines with a kind, time and
 * year of their own choice, which reaches shapes and orders that a log would seldom give. Results
 * are compared as short texts made from the records, along with the list's two ends, the heap left
 * free and the state the builder keeps between lines.
 */
#include "log/sessions.h"

#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "log/log_test_support.h"
#include "log/sessions_test_support.h"
#include "platform/heap.h"

namespace vornex {
namespace {

// A log read as the driver reads it: every line of the target day goes to
// the builder.
SessionList BuildDay(const std::string& bytes, const char* target_date) {
  MemoryLog log{bytes};
  LogReader reader;
  StartReader(reader, LogSource{ServeMemory, &log}, 64);
  SessionBuilder builder;
  SessionList list;
  EventKind kind = EndOfLog;
  do {
    // Lines of other days are read too, though they never get to the builder: the reader needs
    // them to know that a terminal call was open at midnight and to follow the year.
    ReadLogLine(reader, kind);
    // EndOfLog carries no line of the day, so it is kept out before the date is compared. The
    // dates are compared as text: "5/03 " is not "05/03", and a target of 05/03 finds nothing
    // there.
    if (kind != EndOfLog && reader.LineDate == Text(target_date))
      BuildSession(builder, list, LineOf(reader), kind);
  } while (kind != EndOfLog);
  // The list is only two pointers. Its nodes lie in the heap, not in the builder, so they outlive
  // this function.
  return list;
}

// The builder makes a session of any HumanCallEnd it gets, from 00:00 if it saw no HumanCall. Rows
// where "Returned to T-Mail" gives no session therefore rest on the reader, which must report that
// kind only while a terminal call is open. In the row where the call of 09/03 also ended on 09/03,
// the line at 00:20 must come through as something else.
TEST_F(SessionsTest, DaysOfTheLog) {
  // clang-format off
  const struct {
    const char* name;
    // Dates in the log have no year. The rows of several years put summer, December and January
    // lines between two lines of the same day, so that the reader counts a new year. One 02/01
    // line between two of 24/12 must not do so, and both sessions of that row stay.
    std::string log;
    // Direction, password status as a number, address, start and end, bytes received and sent,
    // seconds. A mail session's seconds come from its time field: 0:02:41 is 161, though 10:15 to
    // 10:18 would be 180. A terminal call's come from the whole minutes of its ends: 08:00 to
    // 18:30:59 is 630 minutes, so 37800. The password is 3 after a call start, and 0 where no call
    // start or password line of the day came first, as the record starts out so.
    std::vector<std::string> sessions;
    // The day asked for; a row names its own only where the day itself is the point.
    const char* target = "10/03";
  } cases[] = {
      {"a password protected incoming session",
       "10/03 10:15:02 \xFE Incoming call: CONNECT 33600/ARQ\r\n"
       "10/03 10:15:20 Password protected session\r\n"
       "10/03 10:18:40 \xFE 1:23/45, bytes 100/200, time 0:02:41\r\n",
       {"in pw0 1:23/45.0 10:15-10:18 100/200 161"}},
      {"no password line",
       "10/03 10:15:02 \xFE Incoming call: CONNECT 33600/ARQ\r\n"
       "10/03 10:18:40 \xFE 1:23/45, bytes 100/200, time 0:02:41\r\n",
       {"in pw3 1:23/45.0 10:15-10:18 100/200 161"}},
      {"no password for the remote, outgoing",
       "10/03 04:31:39 \xFE Outgoing call: 2:5020/77\r\n"
       "10/03 04:32:16 ? Password doesn't exist for 2:5020/77\r\n"
       "10/03 04:34:06 \xFE 2:5020/77, bytes 252314/3262, time 0:01:57\r\n",
       {"out pw1 2:5020/77.0 04:31-04:34 252314/3262 117"}},
      {"a wrong password",
       "10/03 12:00:00 \xFE Incoming call: CONNECT 9600\r\n"
       "10/03 12:00:10 Password error: expected \"A\", got \"B\"\r\n"
       "10/03 12:01:00 \xFE 2:5020/1042.3@fidonet, 2 files, bytes 1024/0, time 0:01:05\r\n",
       {"in pw2 2:5020/1042.3 12:00-12:01 1024/0 65"}},
      {"a terminal call",
       "10/03 21:10:03 \xFE Incoming call: CONNECT 14400/ARQ\r\n"
       "10/03 21:10:15 Human caller.\r\n"
       "10/03 21:10:15 ! Running BBS.BAT\r\n"
       "10/03 21:45:40 Returned to T-Mail with errorlevel 0\r\n",
       {"human pw3 " + kUndefined + " 21:10-21:45 0/0 2100"}},
      {"a long terminal call",
       "10/03 08:00:00 Human caller.\r\n10/03 18:30:59 Returned to T-Mail\r\n",
       {"human pw3 " + kUndefined + " 08:00-18:30 0/0 37800"}},
      // A terminal call begun before midnight is one from 00:00, whatever
      // call start of the day came before its end.
      {"a terminal call begun the day before, no call start today",
       "09/03 23:50:00 \xFE Incoming call: CONNECT 2400\r\n"
       "09/03 23:50:10 Human caller.\r\n"
       "10/03 00:20:00 Returned to T-Mail\r\n",
       {"human pw3 " + kUndefined + " 00:00-00:20 0/0 1200"}},
      {"a terminal call begun the day before, an outgoing call started today",
       "09/03 23:50:10 Human caller.\r\n"
       "10/03 00:10:00 \xFE Outgoing call: 2:5020/9\r\n"
       "10/03 00:20:00 Returned to T-Mail\r\n",
       {"human pw3 " + kUndefined + " 00:00-00:20 0/0 1200"}},
      {"a terminal call whose paired start is later in the day",
       "10/03 22:00:00 \xFE Outgoing call: 2:5020/9\r\n"
       "09/03 23:50:10 Human caller.\r\n"
       "10/03 00:20:00 Returned to T-Mail\r\n",
       {"human pw3 " + kUndefined + " 00:00-00:20 0/0 1200"}},
      {"a summary after it takes its direction and start",
       "09/03 23:50:10 Human caller.\r\n"
       "10/03 00:20:00 Returned to T-Mail\r\n"
       "10/03 00:30:00 \xFE 1:23/45, bytes 1/2, time 0:00:50\r\n",
       {"human pw3 " + kUndefined + " 00:00-00:20 0/0 1200", "human pw3 1:23/45.0 00:00-00:30 1/2 50"}},
      {"a terminal call of the day after one begun the day before",
       "09/03 23:50:10 Human caller.\r\n"
       "10/03 00:20:00 Returned to T-Mail\r\n"
       "10/03 01:00:00 Human caller.\r\n"
       "10/03 01:05:00 \xFE Incoming call: CONNECT 2400\r\n"  // a call start between: unchanged
       "10/03 01:30:00 Returned to T-Mail\r\n",
       {"human pw3 " + kUndefined + " 00:00-00:20 0/0 1200", "in pw3 " + kUndefined + " 01:05-01:30 0/0 1500"}},
      {"a terminal call of the day before, ended the day before",
       "09/03 23:50:10 Human caller.\r\n"
       "09/03 23:55:00 Returned to T-Mail\r\n"
       "10/03 00:20:00 Returned to T-Mail\r\n",
       {}},
      {"a summary whose call began before midnight",
       "09/03 23:58:00 \xFE Incoming call: CONNECT 33600\r\n"
       "10/03 00:02:00 \xFE 1:23/45, bytes 10/20, time 0:04:00\r\n",
       {"in pw0 1:23/45.0 00:00-00:02 10/20 240"}},
      {"two summaries after one call start",
       "10/03 10:15:00 \xFE Incoming call: CONNECT 33600\r\n"
       "10/03 10:15:10 Password protected session\r\n"
       "10/03 10:16:00 \xFE 1:23/45, bytes 1/2, time 0:00:50\r\n"
       "10/03 10:17:00 \xFE 1:23/46, bytes 3/4, time 0:00:40\r\n",
       {"in pw0 1:23/45.0 10:15-10:16 1/2 50", "in pw0 1:23/46.0 10:15-10:17 3/4 40"}},
      {"a password line after a summary holds for the next one without a call start",
       "10/03 10:00:00 \xFE Incoming call: CONNECT\r\n"
       "10/03 10:05:00 \xFE 1:23/45, bytes 1/2, time 0:05:00\r\n"
       "10/03 10:06:00 Password protected session\r\n"
       "10/03 10:07:00 \xFE 1:23/46, bytes 3/4, time 0:01:00\r\n"
       "10/03 10:08:00 ? Password doesn't exist\r\n"
       "10/03 10:09:00 \xFE Outgoing call: 1:23/47\r\n"
       "10/03 10:10:00 \xFE 1:23/47, bytes 5/6, time 0:01:00\r\n",
       {"in pw3 1:23/45.0 10:00-10:05 1/2 300", "in pw0 1:23/46.0 10:00-10:07 3/4 60",
        "out pw3 1:23/47.0 10:09-10:10 5/6 60"}},
      {"a terminal call clears the counts of the summary before it",
       "10/03 10:00:00 \xFE Incoming call: CONNECT\r\n"
       "10/03 10:05:00 \xFE 1:23/45, bytes 1/2, time 0:05:00\r\n"
       "10/03 10:06:00 Password protected session\r\n"
       "10/03 10:07:00 Returned to T-Mail\r\n"  // no terminal call open: nothing
       "10/03 10:08:00 Human caller.\r\n"
       "10/03 10:09:00 Password protected session\r\n"
       "10/03 10:10:00 Returned to T-Mail\r\n",
       {"in pw3 1:23/45.0 10:00-10:05 1/2 300", "human pw3 " + kUndefined + " 10:08-10:10 0/0 120"}},
      {"sessions of other days are left out",
       "09/03 10:15:00 \xFE Incoming call: CONNECT\r\n"
       "09/03 10:18:00 \xFE 1:23/45, bytes 100/200, time 0:02:41\r\n"
       "10/03 11:00:00 \xFE Incoming call: CONNECT\r\n"
       "10/03 11:01:00 \xFE 1:23/46, bytes 1/2, time 0:01:00\r\n"
       "11/03 10:15:00 \xFE Incoming call: CONNECT\r\n"
       "11/03 10:18:00 \xFE 1:23/47, bytes 100/200, time 0:02:41\r\n",
       {"in pw3 1:23/46.0 11:00-11:01 1/2 60"}},
      {"a one-digit day is another day",
       "5/03  10:15:00 \xFE Incoming call: CONNECT\r\n"
       "5/03  10:18:00 \xFE 1:23/45, bytes 100/200, time 0:02:41\r\n",
       {},
       "05/03"},
      {"no session lines on the day",
       "10/03 00:00:04 Mailer started\r\n"
       "10/03 04:40:57 \xFE Outgoing call: 2:5030/15\r\n"
       "10/03 04:41:40 BUSY\r\n"
       "11/03 10:18:00 \xFE 1:23/47, bytes 100/200, time 0:02:41\r\n",
       {}},
      {"an empty log", "", {}},
      // A log of several years: the day of the latest year counts.
      {"the day of two years",
       "10/03 10:00:00 \xFE Incoming call: CONNECT\r\n"
       "10/03 10:05:00 \xFE 1:23/45, bytes 1/2, time 0:05:00\r\n"
       "30/07 00:00:00 Mailer started\r\n"
       "24/12 00:00:00 Mailer started\r\n"
       "02/01 00:00:00 Mailer started\r\n"
       "10/03 11:05:00 \xFE 1:23/46, bytes 3/4, time 0:05:00\r\n",
       {"in pw0 1:23/46.0 00:00-11:05 3/4 300"}},
      {"the day of the first year, the year turns after it",
       "10/03 10:00:00 \xFE Incoming call: CONNECT\r\n"
       "10/03 10:05:00 \xFE 1:23/45, bytes 1/2, time 0:05:00\r\n"
       "30/07 00:00:00 Mailer started\r\n"
       "24/12 00:00:00 Mailer started\r\n"
       "02/01 00:00:00 Mailer started\r\n"
       "09/03 00:00:00 Mailer started\r\n",
       {"in pw3 1:23/45.0 10:00-10:05 1/2 300"}},
      {"a stray line across New Year turns no year",
       "24/12 10:00:00 \xFE Incoming call: CONNECT\r\n"
       "24/12 10:05:00 \xFE 1:23/45, bytes 1/2, time 0:05:00\r\n"
       "02/01 00:00:00 a clock set wrong\r\n"
       "24/12 11:05:00 \xFE 1:23/46, bytes 3/4, time 0:05:00\r\n",
       {"in pw3 1:23/45.0 10:00-10:05 1/2 300", "in pw3 1:23/46.0 10:00-11:05 3/4 300"},
       "24/12"},
      {"the terminal call of the earlier year is forgotten, its flag is not",
       "10/03 23:00:00 Human caller.\r\n"
       "30/07 00:00:00 Mailer started\r\n"
       "24/12 00:00:00 Mailer started\r\n"
       "02/01 00:00:00 Mailer started\r\n"
       "10/03 00:20:00 Returned to T-Mail\r\n",
       {"human pw3 " + kUndefined + " 00:00-00:20 0/0 1200"}},
      {"three years",
       "10/03 10:05:00 \xFE 1:23/45, bytes 1/2, time 0:05:00\r\n"
       "30/07 00:00:00 x\r\n01/01 00:00:00 x\r\n"
       "10/03 10:05:00 \xFE 1:23/46, bytes 1/2, time 0:05:00\r\n"
       "30/07 00:00:00 x\r\n01/01 00:00:00 x\r\n"
       "10/03 10:06:00 \xFE 1:23/47, bytes 1/2, time 0:05:00\r\n",
       {"in pw0 1:23/47.0 00:00-10:06 1/2 300"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Fields carry over from one session to the next. With two summaries after one call start at
    // 10:15, the second reads 10:15-10:17 and keeps the password status of the first. A call start
    // inside an open terminal call overwrites direction and start as well: human at 01:00,
    // incoming at 01:05 and the end at 01:30 give "in", 01:05-01:30 and 1500 seconds.
    SCOPED_TRACE(c.name);
    SessionList list = BuildDay(c.log, c.target);
    EXPECT_EQ(Describe(list), c.sessions);
    if (c.sessions.empty()) {
      EXPECT_EQ(list.SessionHead, nullptr);
      // The tail is checked on its own because Append goes by the head alone: a tail left behind
      // would go unnoticed there.
      EXPECT_EQ(list.SessionTail, nullptr);
    }
  }
}

// Summary lines of every shape at 10:18, after an incoming call at 10:15.
// CurrentSession keeps what the line gave either way; appended tells whether
// it also went into the list.
TEST_F(SessionsTest, SummaryLinesOfAnyShape) {
  // clang-format off
  const struct {
    // Positions count from 1 and the address starts at 3. A marker that isn't found counts as
    // position 0, so the counts are then read from position 8 and the time from position 5. In
    // "\xFE 1:23/45, bytes: 100/200, time 0:01:00" the counts start at the second "45": what
    // stands before the next slash is "45, bytes: 100", no number, so 0, and after it comes 200.
    // The result is 0/200.
    std::string message;
    // False when zone or net is 0, or when the node is 0 without being written as a zero. 2:5020/0
    // is kept, while 2:5020/+0 and 2:5020/65536 are not, though all three give node 0.
    bool appended;
    // The text as cut from the message, before parsing: a leading blank or an "@fidonet" stays in
    // it. It is empty unless the first comma is at position 4 or later.
    const char* address_text;
    // What the record holds whether or not it was appended. A missing zone or net is filled in as
    // 2 or 5020, so "23/45" gives 2:23/45 and "1" gives 2:5020/1. Without a slash the only count
    // goes to the bytes sent: "bytes 100," reads 0/100. The sent count needs a comma after it, so
    // "100/200 time" reads 100/0. A number too big for 32 signed bits reads 0:
    // 2147483647/2147483648 gives 2147483647/0.
    const char* session;
  } cases[] = {
      {"\xFE 1:23/45, bytes 100/200, time 0:02:41", true, "1:23/45",
       "in pw3 1:23/45.0 10:15-10:18 100/200 161"},
      {"\xFE 23/45, bytes 1/2, time 0:00:03", true, "23/45", "in pw3 2:23/45.0 10:15-10:18 1/2 3"},
      {"\xFE 2:5020/1042.3@fidonet, 2 files, bytes 1024/0, time 0:01:05", true, "2:5020/1042.3@fidonet",
       "in pw3 2:5020/1042.3 10:15-10:18 1024/0 65"},
      {"\xFE  1:23/45, bytes 1/2, time 0:00:03", true, " 1:23/45", "in pw3 1:23/45.0 10:15-10:18 1/2 3"},
      // Comma at position 4:
      {"\xFE 1, bytes 7/8, time 0:00:01", true, "1", "in pw3 2:5020/1.0 10:15-10:18 7/8 1"},
      // Dropped: zone, net or node 0.
      {"\xFE 1:23/, bytes 1/2, time 0:00:03", false, "1:23/", "in pw3 1:23/0.0 10:15-10:18 1/2 3"},
      {"\xFE 0:1/1, bytes 1/2, time 0:00:03", false, "0:1/1", "in pw3 0:1/1.0 10:15-10:18 1/2 3"},
      {"\xFE 1:0/1, bytes 1/2, time 0:00:03", false, "1:0/1", "in pw3 1:0/1.0 10:15-10:18 1/2 3"},
      {"\xFE 1:1/x, bytes 1/2, time 0:00:03", false, "1:1/x", "in pw3 1:1/0.0 10:15-10:18 1/2 3"},
      // Node 0 is the net's host when it is written as a zero.
      {"\xFE 2:5020/0, bytes 1/2, time 0:00:03", true, "2:5020/0", "in pw3 2:5020/0.0 10:15-10:18 1/2 3"},
      {"\xFE 5020/0, bytes 1/2, time 0:00:03", true, "5020/0", "in pw3 2:5020/0.0 10:15-10:18 1/2 3"},
      {"\xFE 2:5020/00, bytes 1/2, time 0:00:03", true, "2:5020/00", "in pw3 2:5020/0.0 10:15-10:18 1/2 3"},
      {"\xFE 2:5020/ 0, bytes 1/2, time 0:00:03", true, "2:5020/ 0", "in pw3 2:5020/0.0 10:15-10:18 1/2 3"},
      {"\xFE 1:1/0.5, bytes 1/2, time 0:00:03", true, "1:1/0.5", "in pw3 1:1/0.5 10:15-10:18 1/2 3"},
      {"\xFE 2:5020/0@fidonet, bytes 1/2, time 0:00:03", true, "2:5020/0@fidonet",
       "in pw3 2:5020/0.0 10:15-10:18 1/2 3"},
      {"\xFE 2:5020/0 , bytes 1/2, time 0:00:03", false, "2:5020/0 ", "in pw3 2:5020/0.0 10:15-10:18 1/2 3"},
      {"\xFE 2:5020/+0, bytes 1/2, time 0:00:03", false, "2:5020/+0", "in pw3 2:5020/0.0 10:15-10:18 1/2 3"},
      {"\xFE 2:5020/$0, bytes 1/2, time 0:00:03", false, "2:5020/$0", "in pw3 2:5020/0.0 10:15-10:18 1/2 3"},
      {"\xFE 2:5020/\t0, bytes 1/2, time 0:00:03", false, "2:5020/\t0", "in pw3 2:5020/0.0 10:15-10:18 1/2 3"},
      {"\xFE 2:5020/65536, bytes 1/2, time 0:00:03", false, "2:5020/65536", "in pw3 2:5020/0.0 10:15-10:18 1/2 3"},
      {"\xFE 0:5020/0, bytes 1/2, time 0:00:03", false, "0:5020/0", "in pw3 0:5020/0.0 10:15-10:18 1/2 3"},
      {"\xFE 2:0/0, bytes 1/2, time 0:00:03", false, "2:0/0", "in pw3 2:0/0.0 10:15-10:18 1/2 3"},
      // Comma at position 3:
      {"\xFE ,5, bytes 7/8, time 0:00:01", false, "", "in pw3 2:5020/0.0 10:15-10:18 7/8 1"},
      // No comma at all: no address, and the counts from position 8.
      {"\xFE 1:23/45 bytes 1/2 time 0:00:03", false, "", "in pw3 2:5020/0.0 10:15-10:18 0/0 3"},
      // Counts and time.
      {"\xFE 1:23/45, bytes 100/200 time 0:00:10", true, "1:23/45", "in pw3 1:23/45.0 10:15-10:18 100/0 10"},
      {"\xFE 1:23/45, bytes 100/200, time 10:00:00", true, "1:23/45",
       "in pw3 1:23/45.0 10:15-10:18 100/200 36000"},
      // No "/":
      {"\xFE 1:23/45, bytes 100, time 0:00:10", true, "1:23/45", "in pw3 1:23/45.0 10:15-10:18 0/100 10"},
      {"\xFE 1:23/45, bytes -5/+7, time 0:00:01", true, "1:23/45", "in pw3 1:23/45.0 10:15-10:18 -5/7 1"},
      {"\xFE 1:23/45, bytes $FF/$10, time 0:00:01", true, "1:23/45", "in pw3 1:23/45.0 10:15-10:18 255/16 1"},
      {"\xFE 1:23/45, bytes 99999999999999999999/12345678901234567890, time 0:00:01", true, "1:23/45",
       "in pw3 1:23/45.0 10:15-10:18 0/0 1"},
      {"\xFE 1:23/45, bytes 2147483647/2147483648, time 0:00:01", true, "1:23/45",
       "in pw3 1:23/45.0 10:15-10:18 2147483647/0 1"},
      {"\xFE 1:23/45, bytes 100 /200 , time 0:00:01", true, "1:23/45", "in pw3 1:23/45.0 10:15-10:18 0/0 1"},
      {"\xFE 1:23/45, bytes 1/2, time 0:02", true, "1:23/45", "in pw3 1:23/45.0 10:15-10:18 1/2 120"},
      // Markers out of order or missing.
      {"\xFE 2:5020/1, time 0:00:30, bytes 10/20", true, "2:5020/1", "in pw3 2:5020/1.0 10:15-10:18 10/0 30"},
      {"\xFE 1:23/45, time 0:00:09, bytes ", true, "1:23/45", "in pw3 1:23/45.0 10:15-10:18 0/0 9"},
      // From position 8:
      {"\xFE 1:23/45, bytes: 100/200, time 0:01:00", true, "1:23/45",
       "in pw3 1:23/45.0 10:15-10:18 0/200 60"},
      // Duration from position 5:
      {"\xFE 1:23/45, bytes 5/6, timeout", true, "1:23/45", "in pw3 1:23/45.0 10:15-10:18 5/6 7200"},
      {"\xFE", false, "", "in pw3 2:5020/0.0 10:15-10:18 0/0 0"},
      {"", false, "", "in pw3 2:5020/0.0 10:15-10:18 0/0 0"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // A new builder for each row, as the record would otherwise carry fields over from the row
    // before.
    Builder b;
    // Gives each row its "in pw3" and the start at 10:15; the summary sets neither.
    b.Feed(IncomingCall, 10, 15, "\xFE Incoming call: CONNECT");
    b.Feed(SessionSummary, 10, 18, c.message);
    // The builder fills in the record first and only then returns for an address that isn't kept,
    // so a dropped summary still leaves its fields here.
    EXPECT_EQ(Describe(b.builder.CurrentSession), c.session);
    EXPECT_EQ(b.builder.AddressText.view(), c.address_text);
    // Set before the address is judged, hence the same for kept and dropped rows.
    EXPECT_EQ(b.builder.EndTimeText.view(), "10:18");
    if (c.appended) {
      // Exactly one node, holding a copy of the record just checked.
      EXPECT_EQ(Describe(b.list), std::vector<std::string>{c.session});
    } else {
      EXPECT_EQ(b.list.SessionHead, nullptr);
    }
  }
}

// The year of each line as the reader gives it: a later one drops what was
// gathered and gives its heap back; an earlier one or an undated line drops
// nothing.
TEST_F(SessionsTest, ALaterYearStartsAfresh) {
  Builder b;
  // Year and dated mark are set on the line the builder is fed, and stay there until the next call
  // sets them again.
  auto feed = [&b](int32_t year, bool dated, EventKind kind, uint8_t hour, std::string_view message) {
    b.line.year = year;
    b.line.dated = dated;
    b.Feed(kind, hour, 0, message);
  };
  const int32_t free_at_start = HeapFreeBytes();
  // The first dated line has no year before it to compare with, so it can't drop anything. It also
  // leaves a terminal call open, which the later year must forget.
  feed(0, true, HumanCall, 9, "Human caller.");
  feed(0, true, SessionSummary, 10, "\xFE 1:2/3, bytes 1/2, time 0:00:05");
  feed(0, true, SessionSummary, 11, "\xFE 1:2/4, bytes 1/2, time 0:00:05");
  // Two nodes for three lines: a call start only fills in the record, and heap is taken when a
  // session is complete.
  EXPECT_EQ(HeapFreeBytes(), free_at_start - 2 * kNodeBytes);
  // Not later than year 0, so the list stays, yet -1 is now the year that the next dated line is
  // compared with.
  feed(-1, true, SessionSummary, 12, "\xFE 1:2/5, bytes 1/2, time 0:00:05");  // earlier: kept
  // An undated line must leave the remembered year alone. Were 7 taken from it, the line of year 1
  // below would count as earlier and drop nothing.
  feed(7, false, OtherLine, 13, "undated");                                   // no year: kept
  EXPECT_EQ(Describe(b.list).size(), 3u);

  // The year is looked at before the kind, so even a line that is no event drops the three
  // sessions.
  feed(1, true, OtherLine, 14, "a later year");
  EXPECT_EQ(b.list.SessionHead, nullptr);
  EXPECT_EQ(b.list.SessionTail, nullptr);
  // The mark was taken just before the first node, so one release gives back all the nodes at
  // once.
  EXPECT_EQ(HeapFreeBytes(), free_at_start);
  EXPECT_EQ(Describe(b.builder.CurrentSession), Describe(SessionRecord{}));
  // The memory of a terminal call started is gone with it.
  feed(1, true, HumanCallEnd, 15, "Returned to T-Mail");
  // The human call at 9:00 belonged to the dropped year, so this one counts from 00:00: 15 hours
  // are 54000 seconds. Had its flag outlived the reset, the new record's own direction would have
  // stayed and the text would begin with "in".
  EXPECT_EQ(Describe(b.list), std::vector<std::string>{"human pw3 " + kUndefined + " 00:00-15:00 0/0 54000"});
  // The emptied list took a new mark with its first node, and only that node is in use.
  EXPECT_EQ(HeapFreeBytes(), free_at_start - kNodeBytes);
  feed(1, true, SessionSummary, 16, "\xFE 1:2/6, bytes 1/2, time 0:00:05");
  // The same year again is not a later one, so this session joins the terminal call.
  EXPECT_EQ(Describe(b.list).size(), 2u);
}

// The kind decides, not the text: both messages below would make good summaries, but they come as
// OtherLine and EndOfLog.
TEST_F(SessionsTest, LinesThatAreNoEventChangeNothing) {
  Builder b;
  b.Feed(OutgoingCall, 9, 5, "\xFE Outgoing call: 1:23/45");
  b.Feed(PasswordWrong, 9, 6, "Password error");
  b.Feed(OtherLine, 11, 11, "\xFE 9:9/9, bytes 1/1, time 0:00:01");
  b.Feed(EndOfLog, 12, 12, "\xFE 9:9/9, bytes 1/1, time 0:00:01");
  // Direction, password and start come from the first two lines. Address, end and counts are still
  // those of a new record, as only a summary or the end of a terminal call sets them.
  EXPECT_EQ(Describe(b.builder.CurrentSession), "out pw2 0:0/0.0 09:05-00:00 0/0 0");
  EXPECT_EQ(b.builder.EndTimeText.view(), "");
  EXPECT_EQ(b.list.SessionHead, nullptr);
}

// Mail sessions and a terminal call share one list, in the order in which they end. A dropped
// summary in the middle must leave no gap and no empty node.
TEST_F(SessionsTest, ListIsInLogOrderWithHeadAndTail) {
  Builder b;
  b.Feed(IncomingCall, 1, 0);
  b.Feed(SessionSummary, 1, 1, "\xFE 1:1/1, bytes 1/1, time 0:00:01");
  b.Feed(SessionSummary, 1, 2, "\xFE 1:1/2, bytes 1/1, time 0:00:01");
  b.Feed(SessionSummary, 1, 3, "\xFE 1:1/, bytes 1/1, time 0:00:01");  // dropped
  // No human call came before it, so the builder takes it as begun before midnight and still
  // appends a node.
  b.Feed(HumanCallEnd, 1, 4);
  b.Feed(SessionSummary, 1, 5, "\xFE 1:1/3, bytes 1/1, time 0:00:01");
  std::vector<const SessionNode*> nodes;
  // The walk ends only because Append sets each new node's Next to null; the memory comes raw from
  // the heap.
  for (const SessionNode* n = b.list.SessionHead; n != nullptr; n = n->Next) nodes.push_back(n);
  ASSERT_EQ(nodes.size(), 4u);
  // The next append links its node behind the tail, so a tail that isn't the last node would cut
  // sessions off the list.
  EXPECT_EQ(b.list.SessionTail, nodes.back());
  EXPECT_EQ(nodes[0]->Record.Address.Node, 1);
  EXPECT_EQ(nodes[1]->Record.Address.Node, 2);
  // The terminal call overwrote the address left in the shared record by the dropped 1:1/ summary.
  EXPECT_TRUE(nodes[2]->Record.Address == UndefinedAddress);
  EXPECT_EQ(nodes[3]->Record.Address.Node, 3);
  // The end at 1:05 shows that the last node holds its own summary's time. The nodes before it are
  // copies, which later changes to the builder's record don't reach.
  EXPECT_EQ(nodes[3]->Record.EndMinute, 5);
}

}  // namespace
}  // namespace vornex
