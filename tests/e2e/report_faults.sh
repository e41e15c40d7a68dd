#!/usr/bin/env bash
# Failed writes of the report and the debug log: a name taken by a folder, and a
# file-size limit that the report runs into half way.
#
#   report_faults.sh PROGRAM
#
# Every check is shown. Exit status: 0 when all of them pass, 1 when any fails,
# 2 when the script cannot run.
#
# Needs only bash, coreutils and cmp.

set -u
export LC_ALL=C

. "$(dirname "${BASH_SOURCE[0]}")/check.sh"

[ $# -eq 1 ] || die "usage: report_faults.sh PROGRAM"
program=$(program_path "$1") || exit 2

work=$(mktemp -d "${TMPDIR:-/tmp}/vornex-faults.XXXXXX") || die "mktemp failed"
trap 'rm -rf "$work"' EXIT

# A day of 300 mail sessions with 300 remote nodes: the sessions list and the
# links statistics get 300 rows each, about 48 KB of report in all.
log="$work/T-MAIL.LOG"
for ((i = 0; i < 300; i++)); do
  printf '05/03 %02d:%02d:05 \376 Incoming call: CONNECT 33600\r\n' $((i / 60)) $((i % 60))
  printf '05/03 %02d:%02d:50 \376 2:5020/%d, bytes %d/%d, time 0:00:45\r\n' $((i / 60)) $((i % 60)) \
    $((i + 1)) $((1000 + i)) $((50 * i))
done >"$log"

# run NAME [ulimit-blocks|-] ARGS...: runs the program in the folder NAME with a
# copy of the log; leaves NAME.out (the console, CR LF line ends read as LF) and
# NAME.status. The console goes through a pipe, so that a file-size limit
# applies to the program's files only. SETUP, when set, runs in the folder first.
run() {
  local dir="$work/$1" blocks=$2
  shift 2
  mkdir -p "$dir" && cp -- "$log" "$dir/"
  [ -n "${SETUP:-}" ] && (cd "$dir" && eval "$SETUP")
  (
    cd "$dir" || exit 2
    [ "$blocks" = - ] || ulimit -f "$blocks"
    exec "$program" "$@" </dev/null
  ) | sed 's/\r$//' >"$dir.out"
  echo "${PIPESTATUS[0]}" >"$dir.status"
}
last_line() { tail -n 1 -- "$work/$1.out"; }
banner_and() {  # the console of a run stopped before the log was read: banner, notice, empty line, message
  printf '%s|%s|%s|%s' "$(sed -n 1p "$work/$1.out")" "$(sed -n 3p "$work/$1.out")" "$(sed -n 4p "$work/$1.out")" \
    "$(wc -l <"$work/$1.out")"
}
is_prefix() {  # yes when the file is the first bytes of the reference
  local size
  size=$(wc -c <"$1")
  if [ "$size" -le "$(wc -c <"$2")" ] && cmp -s -n "$size" -- "$1" "$2"; then echo yes; else cmp -n "$size" -- "$1" "$2" 2>&1; fi
}
version=${VORNEX_VERSION:?the version text of the build, as CTest sets it}
banner_line="VORNEX $version Beta -- T-Mail Log Analyser & Statistics Generator"
folder_is_untouched() {  # the folder holds the unchanged log and the named folder, empty, and nothing else
  local dir="$work/$1" name=$2
  if cmp -s -- "$log" "$dir/T-MAIL.LOG" && [ -d "$dir/$name" ] && [ -z "$(ls -A -- "$dir/$name")" ] &&
    [ "$(ls -A -- "$dir" | sort | tr '\n' ' ')" = "$(printf '%s\n' T-MAIL.LOG "$name" | sort | tr '\n' ' ')" ]; then
    echo yes
  else
    ls -lA -- "$dir" | tr '\n' ';'
  fi
}

# The report a run without limits writes: the reference for the cut ones.
run reference - -T05/03 T-MAIL.LOG
check "reference run ends normally" 0 "$(cat "$work/reference.status")"
reference="$work/reference/T-MAIL.VRX"
reference_size=$(wc -c <"$reference")
[ "$reference_size" -gt 40000 ] || die "the reference report is too small for the limits below: $reference_size bytes"
run histogram-reference - -T05/03 -S -L T-MAIL.LOG

echo "--- the report's name is taken by a folder"
SETUP='mkdir T-MAIL.VRX' run report-folder - -T05/03 T-MAIL.LOG
check "status is 5 (access denied)" 5 "$(cat "$work/report-folder.status")"
check "console: banner, then the fatal stop before the file names" \
  "$banner_line||Runtime error 5 at creating T-MAIL.VRX.|4" "$(banner_and report-folder)"
check "the log and the folder stay as they were" yes "$(folder_is_untouched report-folder T-MAIL.VRX)"

SETUP='mkdir t-mail.vrx' run report-folder-lower - -T05/03 T-MAIL.LOG
check "a folder t-mail.vrx is the report's name too: status 5" 5 "$(cat "$work/report-folder-lower.status")"
check "the message names the report as normalised" "Runtime error 5 at creating T-MAIL.VRX." \
  "$(last_line report-folder-lower)"
check "the log and the folder stay as they were" yes "$(folder_is_untouched report-folder-lower t-mail.vrx)"

echo "--- the debug log's name is taken by a folder"
for key in -D -D+; do
  SETUP='mkdir VORNEX.DBG' run "debug-folder$key" - "$key" -T05/03 T-MAIL.LOG
  check "$key: status is 5 (access denied)" 5 "$(cat "$work/debug-folder$key.status")"
  check "$key: console: banner, then the fatal stop" "$banner_line||Runtime error 5 at creating VORNEX.DBG.|4" \
    "$(banner_and "debug-folder$key")"
  check "$key: the run stops before the report is created" yes "$(folder_is_untouched "debug-folder$key" VORNEX.DBG)"
done

echo "--- a file-size limit of 8 KB, reached in the sessions list"
run limit-sessions 8 -T05/03 T-MAIL.LOG
check "status is 101 (disk write error)" 101 "$(cat "$work/limit-sessions.status")"
check "the stop comes during the sessions list" "   Sessions   : Runtime error 101 at writing T-MAIL.VRX." \
  "$(last_line limit-sessions)"
# The report takes its name only when it is whole: the stop leaves no report
# where there was none, and no file of the run's own beside the log.
check "no report is left, cut or whole, and nothing but the log" "T-MAIL.LOG " \
  "$(ls -A -- "$work/limit-sessions" | tr '\n' ' ')"

echo "--- a file-size limit of 1 KB with the histogram alone"
printf 'yesterday\r\n' >"$work/old-report"
SETUP='cp -- "$work/old-report" T-MAIL.VRX' run limit-histogram 1 -T05/03 -S -L T-MAIL.LOG
check "status is 101 (disk write error)" 101 "$(cat "$work/limit-histogram.status")"
check "console: the stop comes at the line that crosses the limit, within the histogram" \
  "   Busy line  : Runtime error 101 at writing T-MAIL.VRX." "$(last_line limit-histogram)"
check "yesterday's report stays as it was, and nothing else is left" "yes|T-MAIL.LOG T-MAIL.VRX " \
  "$(cmp -s "$work/old-report" "$work/limit-histogram/T-MAIL.VRX" && echo yes)|$(ls -A -- "$work/limit-histogram" | tr '\n' ' ')"

if [ "$failures" -ne 0 ]; then
  printf '\n%d check(s) failed (%s)\n' "$failures" "$program"
  exit 1
fi
printf '\nall checks passed (%s)\n' "$program"
exit 0
