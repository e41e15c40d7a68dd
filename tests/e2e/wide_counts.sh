#!/usr/bin/env bash
# Days of 65,536, 65,537 and 100,000 sessions, more than a 16-bit count holds: the
# sessions list counts them all (console, debug log, totals row, exit status 0),
# in the protected-mode build whose heap holds them.
#
#   wide_counts.sh PROGRAM
#
# Exit status: 0 when every check passes, 1 when any fails, 2 when the script cannot run.

set -u
export LC_ALL=C

. "$(dirname "${BASH_SOURCE[0]}")/check.sh"

[ $# -eq 1 ] || die "usage: wide_counts.sh PROGRAM"
program=$(program_path "$1") || exit 2
work=$(mktemp -d "${TMPDIR:-/tmp}/vornex-counts.XXXXXX") || die "mktemp failed"
trap 'rm -rf "$work"' EXIT

# One session a second from midnight on, each with traffic, with three remote
# nodes in turn.
day_of() {  # sessions
  awk -v n="$1" 'BEGIN {
    for (i = 0; i < n; i++) {
      t = i % 86400
      stamp = sprintf("05/03 %02d:%02d:%02d", int(t / 3600), int(t / 60) % 60, t % 60)
      printf "%s \376 Incoming call: CONNECT 33600\r\n", stamp
      printf "%s \376 2:5020/%d, bytes 100/20, time 0:00:01\r\n", stamp, 1 + i % 3
    }
  }'
}

for sessions in 65536 65537 100000; do
  dir="$work/day-$sessions"
  mkdir -p "$dir"
  day_of "$sessions" >"$dir/T-MAIL.LOG"
  (cd "$dir" && "$program" -T05/03 -D T-MAIL.LOG >console)
  status=$?
  check "$sessions sessions: exit status" 0 "$status"
  check "$sessions sessions: console" "   Sessions   : $sessions" "$(grep -a '^   Sessions   : ' "$dir/console")"
  check "$sessions sessions: links on the console" "   Links      : 3" "$(grep -a '^   Links      : ' "$dir/console")"
  check "$sessions sessions: debug entry" "       = Total sessions processed: $sessions" \
    "$(grep -a 'Total sessions processed' "$dir/VORNEX.DBG" | tr -d '\r')"
  check "$sessions sessions: session rows" "$sessions" \
    "$(grep -ac $'^\xba [0-9][0-9]:[0-9][0-9]-[0-9][0-9]:[0-9][0-9] \xb3 i 2:5020/' "$dir/T-MAIL.VRX")"
  check "$sessions sessions: sessions totals row" "$sessions" \
    "$(grep -a $'^\xba Total \\.\\.\\.\\.\\.\\.\\. ' "$dir/T-MAIL.VRX" | head -n 1 | awk '{print $4}')"
done

# 65,536 remote nodes, one session each: every one is a link of its own.
dir="$work/links"
mkdir -p "$dir"
awk 'BEGIN {
  for (i = 0; i < 65536; i++) {
    t = i % 86400
    stamp = sprintf("05/03 %02d:%02d:%02d", int(t / 3600), int(t / 60) % 60, t % 60)
    printf "%s \376 Incoming call: CONNECT 33600\r\n", stamp
    printf "%s \376 2:%d/%d, bytes 100/20, time 0:00:01\r\n", stamp, 1 + int(i / 256), 1 + i % 256
  }
}' >"$dir/T-MAIL.LOG"
(cd "$dir" && "$program" -T05/03 T-MAIL.LOG >console)
check "65536 links: exit status" 0 "$?"
check "65536 links: console" "   Links      : 65536" "$(grep -a '^   Links      : ' "$dir/console")"
check "65536 links: link rows" 65536 "$(grep -ac $'^\xba   \xb3 2:' "$dir/T-MAIL.VRX")"

[ "$failures" -eq 0 ] || exit 1
