#!/usr/bin/env bash
# NIGHTLY.CMD of the unpacked zip over several nights, run as the Task Scheduler runs it (through
# cmd) at a chosen time under faketime: what it keeps in its archive each night, a day too busy for
# vornex.exe, the fatal stops it names in words, the files it cannot keep, and what it leaves.
#
#   nightly_cmd.sh FIDO    (the host folder of C:\FIDO, which holds the zip unpacked as VORNEX)
#
# Called by test_windows.sh, with the Wine program in $wine and in $keep_tmpdir the command that
# gives a program of Wine the TMPDIR of the running wineserver. Prints PASS or FAIL for each check;
# exit status 1 when any fails.
set -u
export LC_ALL=C

[ $# -eq 1 ] || { echo "usage: nightly_cmd.sh FIDO" >&2; exit 2; }
fido=$1
: "${wine:?the Wine program}" "${keep_tmpdir:?the TMPDIR of the wineserver}"
err="$fido/VORNEX/VORNEX.ERR"
work="$fido/WORK"
rm -rf "$work" && mkdir -p "$work" || exit 2

passed=0
failed=0
check() {  # check WHAT EXPECTED GOT
  if [ "$2" = "$3" ]; then
    passed=$((passed + 1))
    echo "PASS $1"
  else
    failed=$((failed + 1))
    printf 'FAIL %s\n  expected: %s\n  got:      %s\n' "$1" "$2" "$3"
  fi
}

# nightly NOW ARGUMENTS...: NIGHTLY.CMD with those arguments at local time NOW, in C:\FIDO; prints
# its exit status and the lines it added to VORNEX.ERR, each ending in "/" (without its CR).
nightly() {
  local now=$1 before
  shift
  before=$( (wc -l <"$err") 2>/dev/null || echo 0)
  (eval "$keep_tmpdir"; cd "$fido" && faketime "$now" "$wine" cmd /c 'C:\FIDO\VORNEX\NIGHTLY.CMD' "$@" \
    >/dev/null 2>&1)
  printf '%s|' "$?"
  tail -n +"$((before + 1))" "$err" 2>/dev/null | tr -d '\r' | tr '\n' '/'
}
# program NOW OUT PROGRAM ARGUMENTS...: a program of the zip at NOW, its standard output in OUT.
program() {
  local now=$1 out=$2 exe=$3
  shift 3
  (eval "$keep_tmpdir"; cd "$fido" && faketime "$now" "$wine" "C:\\FIDO\\VORNEX\\$exe" "$@" >"$out" 2>/dev/null)
}
# A log with one session on each day named (dd/mm).
log_of() {
  local day
  for day in "$@"; do
    printf '%s 10:00:00 \376 Incoming call: CONNECT 33600\r\n' "$day"
    printf '%s 10:01:30 \376 2:5020/1042, bytes 12000/3000, time 0:01:30\r\n' "$day"
  done
}
# The names in an archive folder, one line.
# shellcheck disable=SC2012 # the names are the job's own
names() { (cd "$1" 2>/dev/null && ls -A | tr '\n' ' '); }
# What is in an archive folder besides the day's and the month's files: a fresh file left.
others() {
  # shellcheck disable=SC2010 # the names are the job's own
  (cd "$1" 2>/dev/null && ls -A | grep -Ev '^([0-9]{4}-[0-9]{2}(-[0-9]{2}\.(VRX|html)|\.(TXT|utf8\.txt|html|csv))|index\.html)$' | tr '\n' ' ')
}
same() { cmp -s "$1" "$2" && echo same; }

# kept NOW DAY: the archive C:\FIDO\STATS after the night at NOW, which reported on DAY (YYYY-MM-DD)
# from C:\FIDO\NIGHTS\T-MAIL.LOG: the day's report as it is beside the log, its page, and the month
# so far as the posting, the page and the table of its days that vornex-summary makes of the log.
kept() {
  local now=$1 day=$2 month=${2%-??} format
  local stats="$fido/STATS" dd_mm_yy="${day:8:2}/${day:5:2}/${day:2:2}"
  check "night of $day: the kept report is the report beside the log, of $dd_mm_yy" "same|yes" \
    "$(same "$fido/NIGHTS/T-MAIL.VRX" "$stats/$day.VRX")|$(grep -aq "$dd_mm_yy" "$stats/$day.VRX" && echo yes)"
  program "$now" "$work/page" vornex-view.exe --html 'C:\FIDO\NIGHTS\T-MAIL.VRX'
  check "night of $day: the kept page is the page of that report" same "$(same "$work/page" "$stats/$day.html")"
  for format in text utf8 csv; do
    local name=$month.$format options=(--format "$format")
    [ "$format" = text ] && name=$month.TXT
    [ "$format" = utf8 ] && name=$month.utf8.txt options=(--format text --utf8)
    program "$now" "$work/month" vornex-summary.exe --month "$month" "${options[@]}" 'C:\FIDO\NIGHTS\T-MAIL.LOG'
    check "night of $day: $name is the month's summary as $format" same "$(same "$work/month" "$stats/$name")"
  done
  check "night of $day: the month's page links the index and the day's page" yes \
    "$(grep -q 'href="index.html"' "$stats/$month.html" && grep -q "href=\"$day.html\"" "$stats/$month.html" && echo yes)"
  check "night of $day: the index links the month's page and its UTF-8 posting" yes \
    "$(grep -q "href=\"$month.html\"" "$stats/index.html" && grep -q "href=\"$month.utf8.txt\"" "$stats/index.html" && echo yes)"
  check "night of $day: $month.csv has a row for each day of the month up to $day" \
    "$(for ((d = 1; d <= 10#${day:8:2}; d++)); do printf '%s-%02d ' "$month" "$d"; done)" \
    "$(tail -n +2 "$stats/$month.csv" | cut -d, -f1 | tr '\n' ' ')"
  check "night of $day: no fresh file left in the archive" "" "$(others "$stats")"
}

# Four nights over a month's end, into C:\FIDO\STATS: a day with activity (the example log's
# busiest), a day without, the month's last day, and the first day of the next month.
# The example log ends with a code 26, which ends the log for vornex: it is left out so that the
# days to come can be added.
mkdir -p "$fido/NIGHTS" && tr -d '\032' <"$fido/VORNEX/T-MAIL.LOG" >"$fido/NIGHTS/T-MAIL.LOG"
nights=('C:\FIDO\NIGHTS\T-MAIL.LOG' 'C:\FIDO\STATS')
check "night of 14/03: status 0, nothing to say" "0|" "$(nightly '2026-03-15 00:05:00' "${nights[@]}")"
check "night of 14/03: the day's report and page, the month's posting, page and days" \
  "2026-03-14.VRX 2026-03-14.html 2026-03.TXT 2026-03.csv 2026-03.html 2026-03.utf8.txt index.html " "$(names "$fido/STATS")"
kept '2026-03-15 00:05:00' 2026-03-14
cp "$fido/STATS/2026-03-14.VRX" "$fido/STATS/2026-03-14.html" "$work/"

# A fresh file of a job stopped midway is removed by the next night's run. Hard links planted at
# the day's names are replaced, not written through: each kept file is written fresh and renamed.
echo "a stopped run's" >"$fido/STATS/~nightly-12345.tmp"
echo "not to be written" >"$work/victim"
ln "$work/victim" "$fido/STATS/2026-03-15.VRX" && ln "$work/victim" "$fido/STATS/2026-03-15.html"
check "night of 15/03, a day without activity: status 0 and the warning" \
  "0|2026-03-15 no links (exit status 5)/" "$(nightly '2026-03-16 00:05:00' "${nights[@]}")"
check "night of 15/03: the day added, the day before as it was" \
  "2026-03-14.VRX 2026-03-14.html 2026-03-15.VRX 2026-03-15.html 2026-03.TXT 2026-03.csv 2026-03.html 2026-03.utf8.txt index.html |same|same" \
  "$(names "$fido/STATS")|$(same "$work/2026-03-14.VRX" "$fido/STATS/2026-03-14.VRX")|$(same "$work/2026-03-14.html" "$fido/STATS/2026-03-14.html")"
kept '2026-03-16 00:05:00' 2026-03-15
check "night of 15/03: the file that links at the day's names named is as it was" "not to be written|1" \
  "$(head -c 40 "$work/victim" | tr -cd '[:print:]')|$(stat -c %h "$work/victim")"

log_of 31/03 01/04 >>"$fido/NIGHTS/T-MAIL.LOG"
check "night of 31/03: status 0, nothing to say" "0|" "$(nightly '2026-04-01 00:05:00' "${nights[@]}")"
kept '2026-04-01 00:05:00' 2026-03-31
check "night of 31/03: the whole month's posting holds the 31st" 1 \
  "$(grep -ac '^. 31/03/26 . *1 *0 *0 . *1 *0 ' "$fido/STATS/2026-03.TXT")"
cp "$fido/STATS"/2026-03.* "$work/"

# A page of the name there already is replaced.
echo "an old page" >"$fido/STATS/2026-04-01.html"
check "night of 01/04: status 0, nothing to say" "0|" "$(nightly '2026-04-02 00:05:00' "${nights[@]}")"
kept '2026-04-02 00:05:00' 2026-04-01
check "night of 01/04: March's files as the night of its last day left them" "same same same same" \
  "$(for f in TXT utf8.txt html csv; do same "$work/2026-03.$f" "$fido/STATS/2026-03.$f" | tr '\n' ' '; done | sed 's/ $//')"
check "night of 01/04: 4 days and 2 months kept" "8 8" \
  "$(names "$fido/STATS" | tr ' ' '\n' | grep -c -- '-..-..\.') $(names "$fido/STATS" | tr ' ' '\n' | grep -c '^....-..\.')"
check "night of 01/04: the index links April, then March" "2026-04.html 2026-03.html" \
  "$(grep -o 'href="2026-0[34].html"' "$fido/STATS/index.html" | cut -d'"' -f2 | uniq | tr '\n' ' ' | sed 's/ $//')"

# Without an archive, and with no argument at all (the log C:\FIDO\T-MAIL.LOG): the report only.
cp "$fido/VORNEX/T-MAIL.LOG" "$fido/T-MAIL.LOG"
check "no archive named: status 0" "0|" "$(nightly '2026-03-15 00:05:00' 'C:\FIDO\T-MAIL.LOG')"
rm -f "$fido/T-MAIL.VRX"
check "no argument: status 0" "0|" "$(nightly '2026-03-15 00:05:00')"
check "no argument: the report of 14/03 made beside C:\FIDO\T-MAIL.LOG" yes \
  "$(grep -aq '14/03/26' "$fido/T-MAIL.VRX" && echo yes)"
check "a day without activity, no archive: status 0 and the warning" "0|2026-06-01 no links (exit status 5)/" \
  "$(nightly '2026-06-02 00:05:00' 'C:\FIDO\T-MAIL.LOG')"
check "too many arguments: status 1 and the usage" "1|????-??-?? no report: usage: NIGHTLY.CMD [LOG [ARCHIVE]]/" \
  "$(nightly '2026-03-15 00:05:00' 'C:\FIDO\T-MAIL.LOG' 'C:\FIDO\STATS' more)"

# Folders whose names mean something to cmd: an ampersand, brackets, an exclamation mark.
odd='R&D (1)!'
mkdir -p "$fido/$odd" && cp "$fido/VORNEX/T-MAIL.LOG" "$fido/$odd/"
check "a log and an archive in $odd: status 0, nothing to say" "0|" \
  "$(nightly '2026-03-15 00:05:00' "C:\\FIDO\\$odd\\T-MAIL.LOG" "C:\\FIDO\\$odd\\STATS")"
check "a log and an archive in $odd: all kept, the report as it is" \
  "2026-03-14.VRX 2026-03-14.html 2026-03.TXT 2026-03.csv 2026-03.html 2026-03.utf8.txt index.html |same" \
  "$(names "$fido/$odd/STATS")|$(same "$fido/$odd/T-MAIL.VRX" "$fido/$odd/STATS/2026-03-14.VRX")"
check "a missing log in $odd: status 1 and its name as it is" \
  "1|2026-03-14 no report: the log C:\\FIDO\\$odd\\NONE.LOG was not found, exit status 2/" \
  "$(nightly '2026-03-15 00:05:00' "C:\\FIDO\\$odd\\NONE.LOG" "C:\\FIDO\\$odd\\STATS")"

# A log that is no mailer's: what vornex.exe says, once (the month's summaries say it too), then
# the warning.
mkdir -p "$fido/WEB" && printf '10.0.0.1 - - [15/Mar/2026:10:00:00 +0100] "GET / HTTP/1.0" 200 512\r\n' >"$fido/WEB/T-MAIL.LOG"
check "a log that is no mailer's: status 0, what vornex.exe says once, then the warning" \
  "0|VORNEX: C:\\FIDO\\WEB\\T-MAIL.LOG holds no line of a mailer's log/2026-03-15 no links (exit status 5)/" \
  "$(nightly '2026-03-16 00:05:00' 'C:\FIDO\WEB\T-MAIL.LOG' 'C:\FIDO\WEB-STATS')"

# A day too busy for the heap of vornex.exe is made again with vornex-pm.exe, and kept.
mkdir -p "$fido/BUSY"
awk 'BEGIN { for (i = 0; i < 7000; i++) {
  t = i * 10; stamp = sprintf("15/06 %02d:%02d:%02d", int(t / 3600), int(t / 60) % 60, t % 60)
  printf "%s \376 Incoming call: CONNECT 33600\r\n%s \376 2:5020/%d, bytes 100/20, time 0:00:05\r\n", stamp, stamp, 1 + i % 7 } }' \
  >"$fido/BUSY/T-MAIL.LOG"
check "a day too busy for vornex.exe: status 0, made with vornex-pm.exe" \
  "0|2026-06-15 was too busy for vornex.exe: the report made with vornex-pm.exe/" \
  "$(nightly '2026-06-16 00:05:00' 'C:\FIDO\BUSY\T-MAIL.LOG' 'C:\FIDO\BUSY-STATS')"
check "a day too busy for vornex.exe: the report of 15/06 kept, its page, June's files" \
  "2026-06-15.VRX 2026-06-15.html 2026-06.TXT 2026-06.csv 2026-06.html 2026-06.utf8.txt index.html |same|yes" \
  "$(names "$fido/BUSY-STATS")|$(same "$fido/BUSY/T-MAIL.VRX" "$fido/BUSY-STATS/2026-06-15.VRX")|$(grep -aq '15/06/26' "$fido/BUSY/T-MAIL.VRX" && echo yes)"

# No report: a missing log, and the fatal stops, each in the program's words and what its number
# means; 2 and 3 are also the statuses of a missing log and an empty day. Nothing is kept of the
# day. 5: the report's name is a folder. 3: the log's folder has a path so long that the fresh
# report's does not fit in a Windows path. 2: the fresh report is taken away while the run waits
# for its log (a FIFO held open here).
check "a missing log: status 1 and the reason" \
  "1|2026-03-14 no report: the log C:\\FIDO\\NONE.LOG was not found, exit status 2/" \
  "$(nightly '2026-03-15 00:05:00' 'C:\FIDO\NONE.LOG' 'C:\FIDO\FAULT-STATS')"
mkdir -p "$fido/DENIED/T-MAIL.VRX" && cp "$fido/VORNEX/T-MAIL.LOG" "$fido/DENIED/"
check "a fatal stop 5: status 1 and its words" \
  "1|2026-03-14 no report: Runtime error 5 at creating C:\\FIDO\\DENIED\\T-MAIL.VRX. (access denied), exit status 5/" \
  "$(nightly '2026-03-15 00:05:00' 'C:\FIDO\DENIED\T-MAIL.LOG' 'C:\FIDO\FAULT-STATS')"
long=$(printf 'L%.0s' {1..232})
mkdir -p "$fido/$long" && cp "$fido/VORNEX/T-MAIL.LOG" "$fido/$long/"
check "a fatal stop 3: status 1 and its words" \
  "1|2026-03-14 no report: Runtime error 3 at creating C:\\FIDO\\$long\\T-MAIL.VRX. (path not found), exit status 3/" \
  "$(nightly '2026-03-15 00:05:00' "C:\\FIDO\\$long\\T-MAIL.LOG" 'C:\FIDO\FAULT-STATS')"
mkdir -p "$fido/FIFO" && mkfifo "$fido/FIFO/T-MAIL.LOG" && exec 3<>"$fido/FIFO/T-MAIL.LOG"
(exec 3>&-; nightly '2026-03-15 00:05:00' 'C:\FIDO\FIFO\T-MAIL.LOG' 'C:\FIDO\FAULT-STATS' >"$work/fifo.said") &
waiting=$!
for ((i = 0; i < 100; i++)); do
  [ -n "$(find "$fido/FIFO" -name '.vornex-*')" ] && break
  sleep 0.1
done
rm -f "$fido/FIFO"/.vornex-*
log_of 14/03 >&3
exec 3>&-
wait "$waiting"
check "a fatal stop 2: status 1 and its words" \
  "1|2026-03-14 no report: Runtime error 2 at creating C:\\FIDO\\FIFO\\T-MAIL.VRX. (file not found), exit status 2/" \
  "$(cat "$work/fifo.said")"
check "no report: nothing kept" "" "$(names "$fido/FAULT-STATS")"

# The month's posting cannot be written (a folder at its name): the job fails, after keeping the
# day's report and page.
mkdir -p "$fido/FULL-STATS/2026-03.TXT"
said=$(nightly '2026-03-15 00:05:00' 'C:\FIDO\T-MAIL.LOG' 'C:\FIDO\FULL-STATS')
check "a month's posting that cannot be written: status 1, and why" \
  "1|2026-03-14 not kept: the summary of 2026-03 could not be written to C:\\FIDO\\FULL-STATS\\2026-03.TXT/" \
  "${said%%|*}|$(printf '%s' "$said" | tr '/' '\n' | grep -a '^2026-03-14 ')/"
check "a month's posting that cannot be written: what vornex-summary.exe said comes first" yes \
  "$(printf '%s' "$said" | grep -q '^1|vornex-summary: .*2026-03.TXT.*/2026-03-14 not kept' && echo yes)"
check "a month's posting that cannot be written: the day kept, no fresh file" "2026-03-14.VRX 2026-03-14.html 2026-03.TXT |" \
  "$(names "$fido/FULL-STATS")|$(others "$fido/FULL-STATS")"

crlf_only() { [ "$(tr -cd '\n' <"$1" | wc -c)" = "$(grep -c $'\r$' "$1")" ]; }
check "VORNEX.ERR: every line ends with CR LF, none with a blank before it" yes \
  "$(crlf_only "$err" && ! grep -q $' \r$' "$err" && echo yes)"
check "NIGHTLY.CMD leaves no LAST.OUT or LAST.ERR beside it" "" \
  "$(cd "$fido/VORNEX" && find . -name 'LAST.*' | tr '\n' ' ')"

printf 'nightly_cmd.sh: %d passed, %d failed\n' "$passed" "$failed"
[ "$failed" -eq 0 ]
