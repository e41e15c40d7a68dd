// The generator's events: the mail sessions with their handshake, transfers
// and summary, failed calls, handshake failures, terminal calls, external
// programs and the idle lines between them.
#include <cstdint>

#include "gen_log_generator.h"

namespace gen_log {

// Writes the log one event at a time: the busy log's middle day gets only sessions, and otherwise
// one draw picks the kind of event. Each branch ends at least one line, so written_ grows until
// End sets done_, which is what stops the loop in Run. The text goes through Begin, the Put calls
// and End, or Line for fixed text, and a new day can start at any Begin, even inside a session.
// Everything draws from the one rng_, so adding, dropping or reordering a draw changes the rest of
// the log for a given seed.
void Generator::Event() {
  if (busy_ && day_ == MiddleDay()) {
    // The busy day: one session after another, each a few lines shorter.
    const Link& l = PickLink();
    Session(l, rng_.Percent(55), rng_.OneIn(30));
    return;
  }
  if (busy_) {
    // The other days of the busy log: more of the short lines between calls.
    for (uint32_t n = rng_.Below(4) + (rng_.Percent(20) ? 1 : 0); n > 0; --n) Line(rng_.Percent(70) ? "RING" : "NO CARRIER");
  }
  // StartDay sets this flag, so the first event chosen after a day begins is a session that isn't
  // aborted and so reaches its summary line.
  if (force_session_) {
    force_session_ = false;
    const Link& l = PickLink();
    Session(l, rng_.Percent(60), false);
    return;
  }
  if (rng_.Percent(20)) Line("Waiting for calls");
  // Each draw is its own statement: the order in which a call's arguments
  // are evaluated differs between compilers.
  uint32_t r = rng_.Below(1000);
  // Out of 1000: 330 incoming sessions, 230 outgoing, 160 failed calls, 40 handshake failures, 80
  // terminal calls, 70 programs, 75 idle lines, 8 bare stamps and 7 empty lines. A draw of 740,
  // for instance, is a handshake failure.
  if (r < 330) {
    const Link& l = PickLink();
    Session(l, true, rng_.OneIn(20));
  } else if (r < 560) {
    const Link& l = PickLink();
    Session(l, false, rng_.OneIn(25));
  } else if (r < 720) {
    FailedCall(PickLink());
  } else if (r < 760) {
    HandshakeFailure();
  } else if (r < 840) {
    TerminalCall();
  } else if (r < 910) {
    External();
  } else if (r < 985) {
    Idle();
  } else if (r < 993) {
    Begin();
    // Begin closes the stamp with a space; stepping back lets the CR from End overwrite it.
    pos_ -= 1;  // a stamp and nothing else
    End();
  } else {
    // Without Begin, this branch has to make room and set line_start_ itself; with the old
    // line_start_, End would count the previous line's bytes again.
    if (pos_ + kLineReserve > buf_.size()) Flush();
    line_start_ = pos_;
    End();  // an empty line
  }
}

void Generator::Ring() {
  uint32_t n = rng_.Percent(50) ? 1 : rng_.Range(2, 3);
  for (uint32_t i = 0; i < n; ++i) Line("RING");
}

void Generator::Startup() {
  Line("Mailer started, address 2:5020/400@fidonet, line 1");
  Line("Modem: COM2 at 57600, init ATZ");
  Line("Modem: OK");
  Line("Waiting for calls");
}

void Generator::Idle() {
  switch (rng_.Below(6)) {
    case 0: Line("Waiting for calls"); break;
    case 1: Line("Modem: re-init ATZ"); break;
    case 2: Line("RING"); Line("NO CARRIER"); break;
    case 3: Line(rng_.Percent(50) ? "Event 'ZMH' started" : "Event 'ZMH' ended"); break;
    case 4:
      Begin();
      Put("Outbound: ");
      PutNumber(rng_.Range(1, 40));
      Put(" items, ");
      PutNumber(rng_.Range(100, 900000));
      Put(" bytes");
      End();
      break;
    default: Line("Rescanning outbound"); break;
  }
}

uint32_t Generator::PickConnect(const Link& l) {
  // MakeLinks keeps fastest at least two below the last index, so adding up to 2 stays inside
  // kConnects. Higher indexes are slower connects.
  return l.fastest + rng_.Below(3);
}

void Generator::Dial(const Link& l) {
  Begin();
  Put("\xFE Outgoing call: ");
  Put(l.address);
  End();
  Begin();
  Put("Dialing ");
  Put(l.phone);
  End();
}

void Generator::CallStart(const Link& l, bool incoming, uint32_t connect) {
  if (incoming) {
    // An incoming call carries the connect string in its own line, while an outgoing one gets it
    // as a separate line after dialling.
    IncomingCall(static_cast<int>(connect));
  } else {
    Dial(l);
    Line(kConnects[connect].text);
  }
}

void Generator::Transfer(bool hydra, bool receive, uint32_t size, uint32_t cps, uint32_t connect,
                         uint32_t& seconds) {
  Begin();
  Put(hydra ? (receive ? "HR-32 " : "HS-32 ") : (receive ? "ZR-16 " : "ZS-16 "));
  // Six in ten are packets, three are bundles with a weekday and a digit as extension, such as
  // MO3, and one is a named file.
  uint32_t kind = rng_.Below(10);
  if (kind < 6) {
    PutHex8(static_cast<uint32_t>(rng_.Next()));
    Put(".PKT");
  } else if (kind < 9) {
    PutHex8(static_cast<uint32_t>(rng_.Next()));
    PutChar('.');
    Put(kBundleExt[rng_.Below(7)]);
    PutChar(static_cast<char>('0' + rng_.Below(10)));
  } else {
    Put(kTicFiles[rng_.Below(Count(kTicFiles))]);
  }
  PutChar(' ');
  PutNumber(size);
  // The rate can't reach 0: the slowest connect gives 240 * 85 / 100 = 204 in Session and then at
  // least 204 * 82 / 100 = 167. At 2673 cps, 5000 bytes take 5000 / 2673 + 1 = 2 seconds.
  uint32_t rate = cps * rng_.Range(82, 99) / 100;
  uint32_t secs = size / rate + 1;
  // The extra second goes only into the session's total, so the total can exceed the sum of the
  // times printed for its files.
  seconds += secs + rng_.Below(2);
  Put(" OK: ");
  PutDuration(secs, false);
  Put(", ");
  PutNumber(rate);
  Put(" cps, ");
  PutNumber(rate * 95 / kConnects[connect].cps);
  PutChar('%');
  End();
}

void Generator::Session(const Link& l, bool incoming, bool aborted) {
  uint32_t connect = PickConnect(l);
  CallStart(l, incoming, connect);
  if (l.unlisted) {
    Begin();
    Put("? Unlisted node ");
    Put(l.address);
    End();
  }
  Begin();
  Put(l.address);
  Put(", using ");
  Put(kMailers[l.mailer]);
  End();
  Begin();
  Put("SysOp: ");
  Put(kFirstNames[l.first_name]);
  PutChar(' ');
  Put(kLastNames[l.last_name]);
  Put(", \"");
  Put(kPlaces[l.place]);
  PutChar('"');
  End();
  if (rng_.OneIn(40)) Akas(l);
  Begin();
  Put("Handshake: EMSI, protocol: ");
  Put(l.hydra ? "Hydra" : "ZedZap");
  Put(", chat: not enabled");
  End();
  bool sends = true;
  // A wrong password holds outbound mail: sends becomes false, and nsent is then 0 without a draw.
  switch (l.password) {
    case Password::kProtected: Line("Password protected session"); break;
    case Password::kMissing:
      Begin();
      Put("? Password doesn't exist for ");
      Put(l.address);
      End();
      break;
    case Password::kWrong:
      Begin();
      Put("Password error: expected \"********\", got \"");
      // The mask leaves 24 bits, so the eight digits printed begin with 00.
      PutHex8(static_cast<uint32_t>(rng_.Next()) & 0xFFFFFFu);
      PutChar('"');
      End();
      Line("Unsecure session, outbound mail on hold");
      sends = false;
      break;
    case Password::kNone: break;
  }

  uint32_t nrecv = rng_.Below(4);
  uint32_t nsent = sends ? rng_.Below(3) : 0;
  // The sizes to receive are drawn before the transfers because the prognosis line comes first and
  // must give their sum. nrecv is at most 3, the length of this array.
  uint32_t recv_sizes[3] = {0, 0, 0};
  uint32_t received = 0, sent = 0;
  for (uint32_t i = 0; i < nrecv; ++i) {
    recv_sizes[i] = Size();
    received += recv_sizes[i];
  }
  Begin();
  Put("Traffic prognosis: Mail: ");
  PutNumber(received);
  Put("  bytes, Files: 0  bytes.");
  End();

  uint32_t cps = kConnects[connect].cps * rng_.Range(85, 100) / 100;
  uint32_t seconds = rng_.Range(5, 12);
  for (uint32_t i = 0; i < nrecv; ++i) Transfer(l.hydra, true, recv_sizes[i], cps, connect, seconds);
  for (uint32_t i = 0; i < nsent; ++i) {
    uint32_t size = Size();
    sent += size;
    Transfer(l.hydra, false, size, cps, connect, seconds);
  }
  seconds += rng_.Range(3, 8);

  // An aborted session has its transfers in the log but no summary, so it adds nothing to the
  // middle day's figures.
  if (aborted) {
    Line("NO CARRIER");
    Line("Session aborted");
    return;
  }
  Begin();
  Put("\xFE ");
  if (rng_.OneIn(800)) {
    // Keeps the text up to and including the slash: 2:5020/400 becomes 2:5020/.
    Put(l.address.substr(0, l.address.find('/') + 1));  // a mangled address
  } else {
    Put(l.summary);
  }
  if (l.counts_files) {
    Put(", ");
    PutNumber(nrecv + nsent);
    Put(nrecv + nsent == 1 ? " file" : " files");
  }
  Put(", bytes ");
  PutNumber(received);
  PutChar('/');
  PutNumber(sent);
  Put(", time ");
  PutDuration(seconds, true);
  End();
  // Checked after End, when day_ is the day the summary was stamped with and done_ tells whether
  // the line was dropped for size. picked_ still names this session's link, since nothing in
  // Session picks another; a link with several sessions is marked once.
  if (day_ == MiddleDay() && !done_) {
    ++middle_summaries_;
    middle_links_[picked_] = true;
  }

  if (received != 0 && rng_.Percent(25)) {
    Line("! Running ..\\bin\\toss.bat");
    Line("Returned to T-Mail with errorlevel 0");
  }
}

uint32_t Generator::Size() {
  uint32_t r = rng_.Below(100);
  if (r < 70) return rng_.Range(200, 5000);
  if (r < 97) return rng_.Range(5000, 150000);
  return rng_.Range(150000, 1500000);
}

void Generator::Akas(const Link& l) {
  Begin();
  Put("AKA:");
  // At most 50 addresses of up to 15 characters, as in 6:5020/2999.99 with its space, make 750
  // bytes, well inside the kLineReserve that Begin provides.
  uint32_t n = rng_.Range(22, 50);
  for (uint32_t i = 0; i < n; ++i) {
    PutChar(' ');
    PutNumber(rng_.Range(1, 6));
    PutChar(':');
    PutNumber(kNets[rng_.Below(Count(kNets))]);
    PutChar('/');
    PutNumber(rng_.Range(1, 2999));
    if (rng_.Percent(30)) {
      PutChar('.');
      PutNumber(rng_.Range(1, 99));
    }
  }
  PutChar(' ');
  Put(l.address);
  End();
}

void Generator::FailedCall(const Link& l) {
  Dial(l);
  // Half of the failed calls end in NO CARRIER, four in ten in BUSY with a retry line, and one in
  // ten finds no dial tone.
  uint32_t r = rng_.Below(10);
  if (r < 5) {
    Line("NO CARRIER");
  } else if (r < 9) {
    Line("BUSY");
    Begin();
    Put("Next call to ");
    Put(l.address);
    Put(" in ");
    PutNumber(rng_.Percent(50) ? 5 : 10);
    Put(" min");
    End();
  } else {
    Line("NO DIALTONE");
  }
}

// The rings and the line of an incoming call at the connect speed given, or
// (connect < 0) at one drawn after the rings.
void Generator::IncomingCall(int connect) {
  Ring();
  Begin();
  Put("\xFE Incoming call: ");
  Put(kConnects[connect < 0 ? rng_.Below(Count(kConnects)) : static_cast<uint32_t>(connect)].text);
  End();
}

void Generator::HandshakeFailure() {
  IncomingCall(-1);
  Line("Handshake failure.");
  Line("NO CARRIER");
}

void Generator::TerminalCall() {
  IncomingCall(-1);
  Line("Human caller.");
  if (rng_.OneIn(40)) {
    Line("NO CARRIER");  // hung up before the BBS came up
    return;
  }
  Line("! Running BBS.BAT");
  uint32_t want = rng_.Range(2, 45) * 60;
  // gap_used_ is never raised past the allowance, so this subtraction can't wrap. With 29000
  // seconds used, a call of 1800 adds only the 1000 left.
  uint32_t left = kTerminalAllowance - gap_used_;
  // Has to come before Begin, whose stamp then shows the time the caller spent. If that Begin
  // starts a new day, StartDay clears the gap.
  gap_used_ += want < left ? want : left;
  Begin();
  Put("Returned to T-Mail with errorlevel ");
  PutNumber(rng_.Percent(95) ? 0 : 1);
  End();
}

void Generator::External() {
  static const char* const kPrograms[] = {"..\\bin\\toss.bat", "..\\bin\\pack.bat",
                                          "..\\bin\\fix.bat", "NODELIST.BAT"};
  Begin();
  Put("! Running ");
  Put(kPrograms[rng_.Below(Count(kPrograms))]);
  End();
  Begin();
  Put("Returned to T-Mail with errorlevel ");
  PutNumber(rng_.Percent(90) ? 0 : rng_.Range(1, 3));
  End();
}

}  // namespace gen_log
