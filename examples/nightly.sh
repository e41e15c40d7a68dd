#!/bin/sh
# The nightly statistics of a mailer's log, for cron. Run shortly after
# midnight, it reports on the day that has just ended and acts on the exit
# status of vornex:
#
#   5 0 * * *  /usr/share/doc/vornex/nightly.sh /var/fido/T-MAIL.LOG /var/fido/stats
#
#   nightly.sh LOG [ARCHIVE]
#
# LOG      the mailer's log; the report (the log's name with .VRX) is written
#          beside it, so its folder must be writable for the user of the job.
# ARCHIVE  optional: a folder where each day's report is kept as YYYY-MM-DD.VRX.
#
# Exit status 0 when the day's report was made; a day without sessions or
# links is reported too, with a warning line on standard error, which cron
# mails to the owner of the job. Exit status 1, with a message, when no report
# was made: the log is missing, or a file could not be read or written (the
# program's "Runtime error N at ..." line). A day too busy for the heap of
# vornex (Runtime error 203) is made again with vornex-pm.
#
# The programs are taken from PATH; VORNEX_BIN names another folder.
set -u

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: nightly.sh LOG [ARCHIVE]" >&2
  exit 1
fi
log=$1
archive=${2:-}
bin=${VORNEX_BIN:+$VORNEX_BIN/}
day=$(date -d yesterday +%Y-%m-%d)

# The report lies beside the log: the log's name up to its first full stop,
# cut to 8 characters, in capitals, with .VRX.
name=$(basename -- "$log")
base=$(printf '%.8s' "${name%%.*}" | tr '[:lower:]' '[:upper:]')
report="$(dirname -- "$log")/${base:-T-MAIL}.VRX"

# The console of the run, for telling a fatal stop from an empty day: both
# may end with 2, 3, 4 or 5, but only a fatal stop ends with "Runtime error".
console=$(mktemp) || { echo "nightly.sh: no temporary file for the console" >&2; exit 1; }
trap 'rm -f "$console"' EXIT
run() {
  "$1" -1 "$log" >"$console" 2>&1
}

run "${bin}vornex"
status=$?
if [ "$status" -eq 203 ]; then
  echo "nightly.sh: $day was too busy for vornex; making the report with vornex-pm" >&2
  run "${bin}vornex-pm"
  status=$?
fi

stopped=$(tr '\r' '\n' <"$console" | grep -a '^Runtime error ' | tail -n 1)
if [ -n "$stopped" ]; then
  echo "nightly.sh: $stopped; no report for $day" >&2
  exit 1
fi

case $status in
  0) ;;
  3) echo "nightly.sh: no time on line on $day (exit status 3)" >&2 ;;
  4) echo "nightly.sh: no sessions on $day (exit status 4)" >&2 ;;
  5) echo "nightly.sh: no links on $day (exit status 5)" >&2 ;;
  2)
    echo "nightly.sh: the log $log was not found; no report for $day" >&2
    exit 1
    ;;
  *)
    echo "nightly.sh: vornex ended with exit status $status; no report for $day" >&2
    exit 1
    ;;
esac

if [ -n "$archive" ]; then
  # An older report under another case of the same name is the one written.
  [ -f "$report" ] || report=$(find "$(dirname -- "$report")" -maxdepth 1 -iname "${base:-T-MAIL}.VRX" | sort | head -n 1)
  if ! { mkdir -p -- "$archive" && cp -- "$report" "$archive/$day.VRX"; }; then
    echo "nightly.sh: the report $report could not be kept in $archive" >&2
    exit 1
  fi
fi
exit 0
