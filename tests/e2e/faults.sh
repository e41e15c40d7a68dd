#!/usr/bin/env bash
# What an unattended nightly run meets besides a good log: a console that cannot
# be written, a log that is a folder, that vanished since the last run, that is
# empty, one line of 100 MB or random bytes; a large debug log to add to; a day
# with more sessions than the real-mode heap holds.
#
#   faults.sh REAL_MODE_PROGRAM PROTECTED_MODE_PROGRAM
#
# Every check is shown. Exit status: 0 when all of them pass, 1 when any fails,
# 2 when the script cannot run.
#
# Needs only bash, coreutils, awk, cmp and grep.

set -u
export LC_ALL=C

. "$(dirname "${BASH_SOURCE[0]}")/check.sh"

[ $# -eq 2 ] || die "usage: faults.sh REAL_MODE_PROGRAM PROTECTED_MODE_PROGRAM"
real=$(program_path "$1") || exit 2
protected=$(program_path "$2") || exit 2

work=$(mktemp -d "${TMPDIR:-/tmp}/vornex-faults.XXXXXX") || die "mktemp failed"
trap 'rm -rf "$work"' EXIT

version=${VORNEX_VERSION:?the version text of the build, as CTest sets it}
banner_line="VORNEX $version Beta -- T-Mail Log Analyser & Statistics Generator"
debug_header_start="------ Vornex $version Debug log of 05/03 generated at "

# run DIR PROGRAM ARGS...: runs PROGRAM in the folder DIR (made if missing) with
# standard input from /dev/null; the console goes to DIR.out, standard error to
# DIR.err, the exit status to DIR.status. REDIRECT, when set, replaces the
# console's file (e.g. /dev/full); CLOSE, when set, closes those descriptors.
run() {
  local dir="$work/$1" program=$2
  shift 2
  mkdir -p "$dir"
  (
    cd "$dir" || exit 2
    case "${CLOSE:-}" in
      stdout) exec "$program" "$@" </dev/null >&- 2>"$dir.err" ;;
      stdin-stdout) exec "$program" "$@" <&- >&- 2>"$dir.err" ;;
      *) exec "$program" "$@" </dev/null >"${REDIRECT:-$dir.out}" 2>"$dir.err" ;;
    esac
  )
  echo $? >"$dir.status"
}
status() { cat "$work/$1.status"; }
console_lines() { tr '\r' '\n' <"$work/$1.out"; }
# The names in a folder, one line, in byte order.
names() { (cd "$work/$1" && ls -A | sort | tr '\n' ' '); }
# The lines of a CR LF file without their CR.
crlf_lines() { sed 's/\r$//' -- "$1"; }
# The lines of a file after its first N bytes, without their CR.
lines_after() { tail -c +$(($2 + 1)) -- "$1" | sed 's/\r$//'; }
# Whether a file ends with CR LF, and holds no line end but CR LF.
crlf_only() {
  if [ "$(tail -c 2 -- "$1" | od -An -c | tr -d ' ')" = '\r\n' ] &&
    [ "$(tr -cd '\r' <"$1" | wc -c)" = "$(tr -cd '\n' <"$1" | wc -c)" ]; then echo yes; else echo no; fi
}

# A small log of one day: two mail sessions and a terminal call on 05/03.
small_log() {
  printf '05/03 10:00:00 \376 Incoming call: CONNECT 33600\r\n'
  printf '05/03 10:00:10 Password protected session\r\n'
  printf '05/03 10:04:00 \376 2:5020/1042, bytes 10240/2048, time 0:04:00\r\n'
  printf '05/03 11:00:00 \376 Outgoing call: 1:2/3\r\n'
  printf '05/03 11:02:00 \376 1:2/3, bytes 500/100, time 0:02:00\r\n'
  printf '05/03 21:10:00 \376 Incoming call: CONNECT 2400\r\n'
  printf '05/03 21:10:10 Human caller.\r\n'
  printf '05/03 21:45:00 Returned to T-Mail with errorlevel 0\r\n'
}

echo "--- the console cannot be written"
# The fatal stop's message goes the way of the console, so only the status and
# the files can tell: a full device gives 101, a closed console 103.
small_log >"$work/small-log"
mkdir -p "$work/full" && cp -- "$work/small-log" "$work/full/T-MAIL.LOG"
REDIRECT=/dev/full run full "$real" -T05/03 -D T-MAIL.LOG
check "console on a full device: status 101 (disk write error)" 101 "$(status full)"
check "nothing on standard error" 0 "$(wc -c <"$work/full.err")"
check "the run stops at the banner, before it touches a file: no debug log, no report, the log untouched" \
  "T-MAIL.LOG |yes" "$(names full)|$(cmp -s "$work/small-log" "$work/full/T-MAIL.LOG" && echo yes)"
mkdir -p "$work/full-old" && cp -- "$work/small-log" "$work/full-old/T-MAIL.LOG"
printf 'an old report\r\n' >"$work/full-old/T-MAIL.VRX"
REDIRECT=/dev/full run full-old "$real" -T05/03 -D T-MAIL.LOG
check "with an old report: status 101, the old report as it was, no debug log" \
  "101|T-MAIL.LOG T-MAIL.VRX |an old report" \
  "$(status full-old)|$(names full-old)|$(crlf_lines "$work/full-old/T-MAIL.VRX")"

REDIRECT=/dev/full run full-usage "$real"
check "usage text onto a full device: status 101" 101 "$(status full-usage)"
check "and no file made" "" "$(names full-usage)"

mkdir -p "$work/closed" && cp -- "$work/small-log" "$work/closed/T-MAIL.LOG"
CLOSE=stdout run closed "$real" -T05/03 T-MAIL.LOG
check "console closed: status 103 (file not open)" 103 "$(status closed)"
# With input closed too, the log would take descriptor 0 and the report 1, the
# console's own, unless the program holds them.
mkdir -p "$work/closed-in" && cp -- "$work/small-log" "$work/closed-in/T-MAIL.LOG"
CLOSE=stdin-stdout run closed-in "$real" -T05/03 -H T-MAIL.LOG
check "console and input closed: status 103" 103 "$(status closed-in)"
check "no console text lands in a file: no report is made, the log is untouched" "T-MAIL.LOG |yes" \
  "$(names closed-in)|$(cmp -s "$work/small-log" "$work/closed-in/T-MAIL.LOG" && echo yes)"

echo "--- the first failure decides"
# The report's name is taken by a folder (the fatal stop 5), and the console is
# a file that takes every byte before the Runtime error line but not that line:
# the stop's own console write fails, and the run still leaves with 5.
for program in "$real" "$protected"; do
  name=first-$(basename -- "$program")
  mkdir -p "$work/$name/T-MAIL.VRX" && cp -- "$work/small-log" "$work/$name/T-MAIL.LOG"
  run "$name" "$program" -T05/03 T-MAIL.LOG
  message='Runtime error 5 at creating T-MAIL.VRX.'
  check "$(basename -- "$program"): without a limit the console ends with the stop" "5|$message" \
    "$(status "$name")|$(tail -n 1 "$work/$name.out")"
  before=$(($(wc -c <"$work/$name.out") - ${#message} - 1))
  (cd "$work/$name" && exec prlimit --fsize="$before" -- "$program" -T05/03 T-MAIL.LOG </dev/null \
    >"$work/$name.limited" 2>"$work/$name.err")
  limited_status=$?
  check "$(basename -- "$program"): with the console cut before that line: status 5, not 101" \
    "5|$before" "$limited_status|$(wc -c <"$work/$name.limited")"
done

echo "--- a failed write stops the run at once"
# A file-size limit of 1 KB: the debug log's entries fit under it, the report's
# histogram crosses it. The stop comes at that line, within the histogram.
for program in "$real" "$protected"; do
  name=write-$(basename -- "$program")
  mkdir -p "$work/$name" && cp -- "$work/small-log" "$work/$name/T-MAIL.LOG"
  (cd "$work/$name" && ulimit -f 1 && exec "$program" -T05/03 -D T-MAIL.LOG </dev/null 2>"$work/$name.err") |
    tr '\r' '\n' >"$work/$name.out"
  check "$(basename -- "$program"): status 101, the console stopped in the busy line" \
    "101|   Busy line  : Runtime error 101 at writing T-MAIL.VRX." "${PIPESTATUS[0]}|$(tail -n 1 "$work/$name.out")"
  check "$(basename -- "$program"): the debug log ends where the histogram began; no report, no other file" \
    "       > Making histogram ...|T-MAIL.LOG VORNEX.DBG " \
    "$(crlf_lines "$work/$name/VORNEX.DBG" | tail -n 1)|$(ls -A -- "$work/$name" | tr '\n' ' ')"
done

echo "--- names the run must not write"
# A folder of one component that does not exist is "path not found".
mkdir -p "$work/no-folder"
run no-folder "$real" -T05/03 -D a/x.log
check "-D a/x.log in an empty folder: status 3 (path not found)" "3|Runtime error 3 at creating A/VORNEX.DBG." \
  "$(status no-folder)|$(tail -n 1 "$work/no-folder.out")"
# The report would be the log itself, under another name of the same file.
for kind in symbolic hard; do
  name=alias-$kind
  mkdir -p "$work/$name" && cp -- "$work/small-log" "$work/$name/A.LOG"
  if [ $kind = symbolic ]; then ln -s A.LOG "$work/$name/A.VRX"; else ln "$work/$name/A.LOG" "$work/$name/A.VRX"; fi
  run "$name" "$real" -T05/03 A.LOG
  check "A.VRX a $kind link to A.LOG: status 5, the log kept" "5|yes" \
    "$(status "$name")|$(cmp -s "$work/small-log" "$work/$name/A.LOG" && echo yes)"
done

echo "--- the log is a folder"
mkdir -p "$work/folder/T-MAIL.LOG"
printf 'not a log\r\n' >"$work/folder/T-MAIL.LOG/readme.txt"
run folder "$real" -T05/03 -D
check "status 2 (log not found)" 2 "$(status folder)"
check "console: banner, then the message and an empty line" \
  "$banner_line|$(printf '\a\a\a')Error: Log file not found - T-MAIL.LOG||5" \
  "$(sed -n 1p "$work/folder.out")|$(sed -n 4p "$work/folder.out")|$(sed -n 5p "$work/folder.out")|$(wc -l <"$work/folder.out")"
check "no report; the folder keeps its file" "T-MAIL.LOG VORNEX.DBG |readme.txt " \
  "$(names folder)|$(names folder/T-MAIL.LOG)"
check "the debug log notes the missing log" "       ? Log file not found: T-MAIL.LOG" \
  "$(crlf_lines "$work/folder/VORNEX.DBG" | tail -n 1)"

echo "--- the log vanishes between two runs"
mkdir -p "$work/vanish"
small_log >"$work/vanish/T-MAIL.LOG"
run vanish "$real" -T05/03 -D+
check "first run: status 0" 0 "$(status vanish)"
cp -- "$work/vanish/T-MAIL.VRX" "$work/report-before"
cp -- "$work/vanish/VORNEX.DBG" "$work/debug-before"
rm -f -- "$work/vanish/T-MAIL.LOG"
run vanish "$real" -T05/03 -D+
check "second run: status 2 (log not found)" 2 "$(status vanish)"
check "console: the message names the log" "$(printf '\a\a\a')Error: Log file not found - T-MAIL.LOG" \
  "$(sed -n 4p "$work/vanish.out")"
check "the first run's report stays as it was" yes "$(cmp -s "$work/report-before" "$work/vanish/T-MAIL.VRX" && echo yes)"
size=$(wc -c <"$work/debug-before")
check "the debug log keeps the first run's block" yes \
  "$(cmp -s -n "$size" "$work/debug-before" "$work/vanish/VORNEX.DBG" && echo yes)"
check "and adds the header, an empty line and the not-found entry, no closing line" \
  "${debug_header_start}||       ? Log file not found: T-MAIL.LOG|3" \
  "$(lines_after "$work/vanish/VORNEX.DBG" "$size" | sed -n 1p | cut -c1-${#debug_header_start})|$(
    lines_after "$work/vanish/VORNEX.DBG" "$size" | sed -n 2,3p | tr '\n' '|')$(
    lines_after "$work/vanish/VORNEX.DBG" "$size" | wc -l)"
check "no other file" "T-MAIL.VRX VORNEX.DBG " "$(names vanish)"

echo "--- a log of 0 bytes"
mkdir -p "$work/empty" && : >"$work/empty/T-MAIL.LOG"
run empty "$real" -T05/03 -D
check "status 5 (the last section, links, found nothing)" 5 "$(status empty)"
check "console: progress 0, total 0, all sections empty" \
  "   Processing : 0 lines|   Processing : 0 lines.|   Busy line  : 0%|   Sessions   : 0|   Links      : 0" \
  "$(console_lines empty | sed -n '7,11p' | tr '\n' '|' | sed 's/|$//')"
check "the report: 18 histogram lines and both empty tables, CR LF throughout" "yes|Vornex $version" \
  "$(crlf_only "$work/empty/T-MAIL.VRX")|$(crlf_lines "$work/empty/T-MAIL.VRX" | tail -n 1 | grep -o "Vornex $version\$")"
check "the debug log has no end-of-file entry, and the totals" \
  "000000 = Total lines of log-file T-MAIL.LOG read.|       = Total sessions processed: 0|       = Total links processed: 0" \
  "$(crlf_lines "$work/empty/VORNEX.DBG" | grep -E '^0|processed' | tr '\n' '|' | sed 's/|$//')"

echo "--- a FIFO named like the log, with no writer"
mkdir -p "$work/fifo" && mkfifo "$work/fifo/T-MAIL.LOG"
run fifo timeout 10 "$real" -T05/03 -H -S -L
check "the run does not wait for a writer: the log reads as empty, status 0" 0 "$(status fifo)"
check "console: total 0" "   Processing : 0 lines." "$(console_lines fifo | grep -F "lines.")"

# A writer that is there when the run opens the log but writes only later:
# the run waits for the lines (its open did not block, its reads do).
mkdir -p "$work/fifo-late" && mkfifo "$work/fifo-late/T-MAIL.LOG"
(exec 3>"$work/fifo-late/T-MAIL.LOG" && sleep 0.5 && small_log >&3) &
writer=$!
sleep 0.2
run fifo-late timeout 10 "$real" -T05/03 -H -S -L
wait "$writer"
check "a writer that starts late: the lines are read, status 0" "0|   Processing : 8 lines." \
  "$(status fifo-late)|$(console_lines fifo-late | grep -F "lines.")"

echo "--- a log of one line of 100 MB"
mkdir -p "$work/long"
line_bytes=104857600
{
  printf '05/03 10:00:00 '
  head -c $((line_bytes - 15)) /dev/zero | tr '\0' 'x'
  printf '\r\n'
} >"$work/long/T-MAIL.LOG"
run long "$real" -T05/03 -D T-MAIL.LOG
# Read in pieces of 255 characters, each counted as a line.
pieces=$(((line_bytes + 254) / 255))
check "status 5 (no sessions)" 5 "$(status long)"
check "console: the pieces counted as lines" "   Processing : $pieces lines." \
  "$(console_lines long | grep -F 'lines.')"
check "progress shown at every 25th piece" $((pieces / 25)) "$(console_lines long | grep -c 'lines$')"
check "the report is whole" "yes" "$(crlf_only "$work/long/T-MAIL.VRX")"
check "the debug log's line total" "$(printf '%06d' "$pieces") = Total lines of log-file T-MAIL.LOG read." \
  "$(crlf_lines "$work/long/VORNEX.DBG" | grep 'Total lines')"
check "the log is untouched, and nothing but the report and the debug log is made" \
  "$((line_bytes + 2))|T-MAIL.LOG T-MAIL.VRX VORNEX.DBG " "$(wc -c <"$work/long/T-MAIL.LOG")|$(names long)"
rm -f -- "$work/long/T-MAIL.LOG"

echo "--- a log of random bytes"
mkdir -p "$work/random"
# 64 KiB from a fixed linear congruential generator, the same on every machine:
# awk writes octal escapes, printf turns them into bytes.
awk 'BEGIN {
  x = 20260305
  for (line = 0; line < 512; line++) {
    s = ""
    for (i = 0; i < 128; i++) { x = (x * 69069 + 1) % 4294967296; s = s sprintf("\\%03o", int(x / 16777216)) }
    print s
  }
}' | while IFS= read -r chunk; do printf "$chunk"; done >"$work/random/T-MAIL.LOG"
cp -- "$work/random/T-MAIL.LOG" "$work/random-log"
check "the generator gives 65536 bytes" 65536 "$(wc -c <"$work/random/T-MAIL.LOG")"
for program in "$real" "$protected"; do
  name=random-$(basename -- "$program")
  mkdir -p "$work/$name" && cp -- "$work/random-log" "$work/$name/T-MAIL.LOG"
  run "$name" "$program" -T05/03 -D T-MAIL.LOG
  check "$(basename -- "$program"): status 5 (no day 05/03 in it)" 5 "$(status "$name")"
  check "$(basename -- "$program"): console ends with the three sections and an empty line" \
    "   Busy line  : 0%|   Sessions   : 0|   Links      : 0|" "$(console_lines "$name" | tail -n 4 | tr '\n' '|' | sed 's/|$//')"
  check "$(basename -- "$program"): report whole, log untouched, no other file" "yes|yes|T-MAIL.LOG T-MAIL.VRX VORNEX.DBG " \
    "$(crlf_only "$work/$name/T-MAIL.VRX")|$(cmp -s "$work/random-log" "$work/$name/T-MAIL.LOG" && echo yes)|$(names "$name")"
  check "$(basename -- "$program"): the debug log ends with its closing empty line" "       = Total links processed: 0|" \
    "$(crlf_lines "$work/$name/VORNEX.DBG" | tail -n 2 | tr '\n' '|' | sed 's/|$//')"
done
check "both builds write the same report" yes \
  "$(cmp -s "$work/random-$(basename -- "$real")/T-MAIL.VRX" "$work/random-$(basename -- "$protected")/T-MAIL.VRX" && echo yes)"

echo "--- a log compressed with gzip, and one of random bytes: what standard error says"
mkdir -p "$work/gzip"
small_log | gzip -c >"$work/gzip/T-MAIL.LOG.2.gz"
run gzip "$real" -T05/03 T-MAIL.LOG.2.gz
check "a gzip log: status 5, named as compressed on standard error" \
  "5|VORNEX: T-MAIL.LOG.2.GZ is compressed with gzip: vornex-summary reads it" \
  "$(status gzip)|$(cat "$work/gzip.err")"
check "random bytes: no line of a mailer's log" "VORNEX: T-MAIL.LOG holds no line of a mailer's log" \
  "$(cat "$work/random-$(basename -- "$real").err")"

echo "--- -D+ onto a debug log of 10 MB"
mkdir -p "$work/append"
small_log >"$work/append/T-MAIL.LOG"
awk 'BEGIN { for (i = 0; i < 200000; i++) printf "%06d   an entry of an older run, %020d\r\n", i, i * 7 }' \
  >"$work/append/VORNEX.DBG"
cp -- "$work/append/VORNEX.DBG" "$work/old-debug"
old_size=$(wc -c <"$work/old-debug")
check "the old debug log is 10 MB or more" yes "$([ "$old_size" -ge 10000000 ] && echo yes)"
run append "$real" -T05/03 -D+ T-MAIL.LOG
check "status 0, and the report written beside it" "0|T-MAIL.LOG T-MAIL.VRX VORNEX.DBG " "$(status append)|$(names append)"
check "console: Debug info with +" "   Debug info + VORNEX.DBG" "$(sed -n 6p "$work/append.out")"
check "nothing of the old content is lost" yes "$(cmp -s -n "$old_size" "$work/old-debug" "$work/append/VORNEX.DBG" && echo yes)"
check "the new block follows it: header, empty line, ..., closing empty line" \
  "${debug_header_start}||" \
  "$(lines_after "$work/append/VORNEX.DBG" "$old_size" | sed -n 1p | cut -c1-${#debug_header_start})|$(
    lines_after "$work/append/VORNEX.DBG" "$old_size" | sed -n 2p)|$(
    lines_after "$work/append/VORNEX.DBG" "$old_size" | tail -n 1)"
check "the new block has the day's three sessions" 3 \
  "$(lines_after "$work/append/VORNEX.DBG" "$old_size" | grep -cE '^[0-9]{6,}   [0-9]')"

echo "--- a day with more sessions than the real-mode heap holds"
sessions=7000
awk -v n=$sessions 'BEGIN {
  for (i = 0; i < n; i++) {
    h = int(i / 300) % 24; m = int(i / 5) % 60
    printf "05/03 %02d:%02d:00 \376 Incoming call: CONNECT 33600\r\n", h, m
    printf "05/03 %02d:%02d:30 \376 2:5020/%d, bytes %d/%d, time 0:00:30\r\n", h, m, i + 1, 1000 + i, i
  }
}' >"$work/heap-log"
for program in "$real" "$protected"; do
  name=heap-$(basename -- "$program")
  mkdir -p "$work/$name" && cp -- "$work/heap-log" "$work/$name/T-MAIL.LOG"
  run "$name" "$program" -T05/03 -D T-MAIL.LOG
done
check "real mode: status 203 (heap exhausted)" 203 "$(status heap-"$(basename -- "$real")")"
real_dir="$work/heap-$(basename -- "$real")"
check "real mode: the console ends with the fatal stop" "Runtime error 203 at allocating heap memory." \
  "$(console_lines "heap-$(basename -- "$real")" | tail -n 1)"
check "real mode: no report is left (it was never whole), the log untouched" "no|yes" \
  "$([ -e "$real_dir/T-MAIL.VRX" ] && echo yes || echo no)|$(cmp -s "$work/heap-log" "$real_dir/T-MAIL.LOG" && echo yes)"

# The session entries of a debug log: each one's heap figures a(b) c(d) fall by
# one node from the free heap of the entry before; prints the number of entries,
# the free heap before the first, the fall, the free heap after the last, and
# "chained" when every entry agrees.
heap_trace() {
  crlf_lines "$1" | awk '
    /^[0-9]+   [0-9]+\([0-9]+\) [0-9]+\([0-9]+\)  / {
      split($2, a, /[()]/); split($3, b, /[()]/)
      before = a[1] + 0; after = b[1] + 0
      if (a[1] != a[2] || b[1] != b[2]) broken = 1
      if (n == 0) { first = before; drop = before - after }
      else if (before != last || before - after != drop) broken = 1
      last = after; n++
    }
    END { printf "%d %d %d %d %s", n, first, drop, last, (broken || drop <= 0) ? "broken" : "chained" }'
}
read -r entries first drop last chained <<<"$(heap_trace "$real_dir/VORNEX.DBG")"
check "real mode: debug entries chain, each falling by one node" chained "$chained"
check "real mode: the first entry starts from the whole arena" 255984 "$first"
check "real mode: entries until the next node no longer fits" "$((255984 / drop)) yes" \
  "$entries $([ "$last" -lt "$drop" ] && echo yes)"
check "real mode: the debug log stops there, with no line total" 0 "$(grep -c 'Total lines' "$real_dir/VORNEX.DBG")"

pm="heap-$(basename -- "$protected")"
check "protected mode: status 0" 0 "$(status "$pm")"
check "protected mode: every session and link counted" "   Sessions   : $sessions|   Links      : $sessions" \
  "$(console_lines "$pm" | grep -E '^   (Sessions|Links) ' | tr '\n' '|' | sed 's/|$//')"
read -r entries first pm_drop last chained <<<"$(heap_trace "$work/$pm/VORNEX.DBG")"
check "protected mode: all $sessions session entries chain from the 16 MiB arena by the same node size" \
  "$sessions 16777216 $drop chained" "$entries $first $pm_drop $chained"
check "protected mode: the report has a row for every session and every link" "$sessions $sessions" \
  "$(grep -c $'\xb3 i 2:5020/' "$work/$pm/T-MAIL.VRX") $(grep -c $'^\xba   \xb3 2:5020/' "$work/$pm/T-MAIL.VRX")"

echo
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
