#!/usr/bin/env bash
# The nightly job (examples/nightly.sh) with the built programs, as cron runs it five minutes
# after midnight, under faketime in a time zone with summer time: the day it files the report
# under, the report found wherever and in whatever case vornex wrote it, empty days and failures.
#
#   nightly.sh BUILD_DIR      (the folder that holds vornex and vornex-pm)
#
# Needs bash, coreutils, faketime and the time zone data (Europe/Berlin).
set -u
export LC_ALL=C
export TZ=Europe/Berlin
# faketime's preload comes before any sanitizer runtime; tell ASan not to mind.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

[ $# -eq 1 ] || { echo "usage: nightly.sh BUILD_DIR" >&2; exit 2; }
bin=$(cd -- "$1" && pwd) || exit 2
job=$(cd "$(dirname -- "$0")/../../examples" && pwd)/nightly.sh
[ -f /usr/share/zoneinfo/Europe/Berlin ] || { echo "nightly.sh: no time zone data (Debian package tzdata)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vornex-nightly.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/e2e/check.sh
. "$(dirname "${BASH_SOURCE[0]}")/check.sh"

# A log with one session on each of the days the cases report on.
log_of() {
  local day
  for day in "$@"; do
    printf '%s 10:00:00 \376 Incoming call: CONNECT 33600\r\n' "$day"
    printf '%s 10:01:30 \376 2:5020/1042, bytes 12000/3000, time 0:01:30\r\n' "$day"
  done
}

# nightly NOW LOG: runs the job at local time NOW in $work, keeping reports in $work/archive;
# prints its exit status and what it said.
nightly() {
  (cd "$work" && VORNEX_BIN=$bin faketime "$1" sh "$job" "$2" "$work/archive" >"$work/said" 2>&1)
  echo "$?|$(tr '\n' ' ' <"$work/said")"
}
# shellcheck disable=SC2012 # the archive's names are dates
archived() { (cd "$work/archive" 2>/dev/null && ls | grep -E '^[0-9]{4}-[0-9]{2}-[0-9]{2}\.' | tr '\n' ' '); }
months() { (cd "$work/archive" 2>/dev/null && ls | grep -v -E '^[0-9]{4}-[0-9]{2}-[0-9]{2}\.' | tr '\n' ' '); }
fresh() {  # fresh FOLDER LOGNAME DAY...: nothing but a folder holding the log
  rm -rf "${work:?}"/* && mkdir -p "$work/$1" && log_of "${@:3}" >"$work/$1/$2"
}

# A month begun in a log since rotated: the month's posting is of the live log and its
# predecessors, the oldest compressed; one written to before the month began is left out.
fresh fido T-MAIL.LOG 24/03 25/03
log_of 20/03 21/03 22/03 | gzip -c >"$work/fido/T-MAIL.LOG.2.gz"
log_of 23/03 >"$work/fido/T-MAIL.LOG.1"
log_of 01/02 28/02 >"$work/fido/T-MAIL.LOG.3"
log_of 30/01 >"$work/fido/T-MAIL.LOG.4"
touch -d '2027-03-22 23:00' "$work/fido/T-MAIL.LOG.2.gz"
touch -d '2027-03-23 23:00' "$work/fido/T-MAIL.LOG.1"
touch -d '2027-02-28 23:00' "$work/fido/T-MAIL.LOG.3"
touch -d '2027-01-31 23:00' "$work/fido/T-MAIL.LOG.4"
touch -d '2027-03-25 23:00' "$work/fido/T-MAIL.LOG"
check "a month begun in rotated logs: status, nothing said" "0|" "$(nightly '2027-03-26 00:05:00' "$work/fido/T-MAIL.LOG")"
check "the month's posting holds the days of all three logs, 20/03 to 25/03" "6" \
  "$(grep -ac '^. 2[0-5]/03/27 . *1 *0 *0 . *1 *0 ' "$work/archive/2027-03.TXT")"
# The same days of February, from the log rotated in February: 01/02 and not 28/02.
check "the month is compared with February's first 25 days, from the log rotated then" "yes 1" \
  "$(grep -aq 'Period before : 01/02/27 to 25/02/27 (25 days) *.$' "$work/archive/2027-03.TXT" && echo yes) $(grep -a '. Mail sessions ' "$work/archive/2027-03.TXT" | tr -s ' ' | cut -d ' ' -f 7)"

# The night the clocks go forward: 00:05 on 29 March is 23 hours after 00:05 on the 28th, and
# "yesterday" counted back 24 hours from it is the 27th.
fresh fido T-MAIL.LOG 27/03 28/03
check "after the short night of 28 March: status, nothing said" "0|" "$(nightly '2027-03-29 00:05:00' "$work/fido/T-MAIL.LOG")"
check "after the short night of 28 March: kept as 2027-03-28.VRX and .html only" "2027-03-28.VRX 2027-03-28.html " "$(archived)"
check "after the short night of 28 March: March so far summed up, and the index" \
  "2027-03.TXT 2027-03.csv 2027-03.html 2027-03.utf8.txt index.html " "$(months)"
check "the posting as UTF-8: a byte order mark, then the days and totals as the code page 437 one" yes \
  "$(head -c 3 "$work/archive/2027-03.utf8.txt" | od -An -tx1 | grep -q 'ef bb bf' &&
     grep -a '/03/27\|Period totals' "$work/archive/2027-03.TXT" | iconv -f CP437 -t UTF-8 |
       cmp -s - <(grep -a '/03/27\|Period totals' "$work/archive/2027-03.utf8.txt") && echo yes)"
check "the index: a row of March linking its page and its UTF-8 posting" yes \
  "$(grep -a '2027-03' "$work/archive/index.html" | grep -q 'href="2027-03.utf8.txt"' &&
     grep -q '<table' "$work/archive/index.html" && echo yes)"
check "the month's page links the index and the day kept, not a day that was not" "yes no" \
  "$(grep -q 'href="index.html"' "$work/archive/2027-03.html" && grep -q 'href="2027-03-28.html"' "$work/archive/2027-03.html" && echo yes) $(grep -q 'href="2027-03-27.html"' "$work/archive/2027-03.html" && echo yes || echo no)"
check "the month's days table: a row for each day of March so far" 28 \
  "$(grep -c '^2027-03-' "$work/archive/2027-03.csv")"
check "the month's posting holds 27/03 and 28/03, not the 29th" "2 0" \
  "$(grep -ac '^. 2[78]/03/27 . *1 *0 *0 . *1 *0 ' "$work/archive/2027-03.TXT") $(grep -ac '^. 29/03/27' "$work/archive/2027-03.TXT")"
check "the index links the month's page" yes "$(grep -q 'href="2027-03.html"' "$work/archive/index.html" && echo yes)"
check "the kept report is the report of 28/03" yes \
  "$(cmp -s "$work/fido/T-MAIL.VRX" "$work/archive/2027-03-28.VRX" && grep -aq '28/03/27' "$work/archive/2027-03-28.VRX" && echo yes)"
check "the kept web page is the page of that report" yes \
  "$("$bin/vornex-view" --html "$work/fido/T-MAIL.VRX" | cmp -s - "$work/archive/2027-03-28.html" && echo yes)"

# The night the clocks go back: a 25-hour day.
fresh fido T-MAIL.LOG 30/10 31/10
check "after the long night of 31 October: status, nothing said" "0|" "$(nightly '2027-11-01 00:05:00' "$work/fido/T-MAIL.LOG")"
check "after the long night of 31 October: kept as 2027-10-31.VRX" "2027-10-31.VRX 2027-10-31.html " "$(archived)"
check "after the last day of October: the whole month summed up" "31 2" \
  "$(grep -ac '^. [0-9][0-9]/10/27 ' "$work/archive/2027-10.TXT") $(grep -ac '^. 3[01]/10/27 . *1 *0 *0 . *1 *0 ' "$work/archive/2027-10.TXT")"

# The log named in other ways that vornex takes: each part of the path in another case, a folder
# ending in "/", no extension, and a report of the name already there in lower case (which vornex
# writes over rather than making a second one).
cases=(
  "folder in another case|fido|T-MAIL.LOG|FIDO/t-mail.log|T-MAIL.VRX"
  "folder ending in /|fido|T-MAIL.LOG|fido/|T-MAIL.VRX"
  "name without extension|Fido|T-Mail.log|fido/t-mail|T-MAIL.VRX"
  "report there in lower case|fido|T-MAIL.LOG|fido/T-MAIL.LOG|t-mail.vrx"
)
for row in "${cases[@]}"; do
  IFS='|' read -r what folder name given report <<<"$row"
  fresh "$folder" "$name" 15/06
  [ "$report" = T-MAIL.VRX ] || echo "an old report" >"$work/$folder/$report"
  check "$what: status, nothing said" "0|" "$(nightly '2027-06-16 00:05:00' "$work/$given")"
  check "$what: the report vornex wrote is kept" yes \
    "$(cmp -s "$work/$folder/$report" "$work/archive/2027-06-15.VRX" && grep -aq '15/06/27' "$work/$folder/$report" && echo yes)"
done

# An empty day is reported and kept with a warning; a missing log and a report that cannot be
# written make no report and fail.
fresh fido T-MAIL.LOG 14/06
check "a day without activity: status 0 and a warning" "0|nightly.sh: no links on 2027-06-15 (exit status 5) " \
  "$(nightly '2027-06-16 00:05:00' "$work/fido/T-MAIL.LOG")"
check "a day without activity: its report is kept" "2027-06-15.VRX 2027-06-15.html " "$(archived)"
rm -rf "${work:?}"/* && mkdir -p "$work/fido" &&
  printf '10.0.0.1 - - [15/Jun/2027:10:00:00 +0200] "GET / HTTP/1.0" 200 512\r\n' >"$work/fido/T-MAIL.LOG"
check "a log that is no mailer's: what vornex says, then the warning" \
  "0|VORNEX: ${work^^}/FIDO/T-MAIL.LOG holds no line of a mailer's log nightly.sh: no links on 2027-06-15 (exit status 5) " \
  "$(nightly '2027-06-16 00:05:00' "$work/fido/T-MAIL.LOG")"
fresh fido T-MAIL.LOG 15/06
check "a missing log: status 1 and the reason" \
  "1|nightly.sh: the log $work/fido/NONE.LOG was not found; no report for 2027-06-15 " \
  "$(nightly '2027-06-16 00:05:00' "$work/fido/NONE.LOG")"
fresh fido T-MAIL.LOG 15/06
mkdir "$work/fido/T-MAIL.VRX"
check "a report that is a folder: status 1 and the program's message (names in capitals)" \
  "1|nightly.sh: Runtime error 5 at creating ${work^^}/FIDO/T-MAIL.VRX. (access denied); no report for 2027-06-15 " \
  "$(nightly '2027-06-16 00:05:00' "$work/fido/T-MAIL.LOG")"
check "nothing is kept when no report was made" "" "$(archived)"

# A fatal stop after a section's label (the report's folder taken away while the run goes on
# would be one; a file-size limit is another) is a failure of the job, not an empty day.
fresh fido T-MAIL.LOG 15/06
for ((i = 0; i < 400; i++)); do log_of 15/06; done >>"$work/fido/T-MAIL.LOG"
check "a fatal stop after a section's label: status 1 and the program's message" \
  "1|nightly.sh: Runtime error 101 at writing ${work^^}/FIDO/T-MAIL.VRX. (disk write error); no report for 2027-06-15 " \
  "$(ulimit -f 8 && nightly '2027-06-16 00:05:00' "$work/fido/T-MAIL.LOG")"
check "nothing is kept after a fatal stop" "" "$(archived)"

# The archive: a link planted at the day's name there is replaced, never written through; a
# report that is not the run's own (a link planted at its name after the run) is not kept.
fresh fido T-MAIL.LOG 15/06
mkdir -p "$work/archive" && echo "not to be written" >"$work/victim"
ln -s ../victim "$work/archive/2027-06-15.VRX" && ln -s ../victim "$work/archive/2027-06-15.html"
check "a link at the archive's name: status, nothing said" "0|" "$(nightly '2027-06-16 00:05:00' "$work/fido/T-MAIL.LOG")"
check "links at the archive's names: the file they named untouched, the report and its page in their place" \
  "not to be written|yes|yes" \
  "$(cat "$work/victim")|$([ ! -L "$work/archive/2027-06-15.VRX" ] && cmp -s "$work/fido/T-MAIL.VRX" "$work/archive/2027-06-15.VRX" && echo yes)|$([ ! -L "$work/archive/2027-06-15.html" ] && grep -q '<html' "$work/archive/2027-06-15.html" && echo yes)"
check "no temporary file left in the archive" "" "$(cd "$work/archive" && ls -A | grep '^\.' | tr '\n' ' ')"

# A day too busy for the heap of vornex is made again with vornex-pm.
fresh fido T-MAIL.LOG
awk 'BEGIN { for (i = 0; i < 7000; i++) {
  t = i * 10; stamp = sprintf("15/06 %02d:%02d:%02d", int(t / 3600), int(t / 60) % 60, t % 60)
  printf "%s \376 Incoming call: CONNECT 33600\r\n%s \376 2:5020/%d, bytes 100/20, time 0:00:05\r\n", stamp, stamp, 1 + i % 7 } }' \
  >"$work/fido/T-MAIL.LOG"
check "a day too busy for vornex: status 0, made with vornex-pm" \
  "0|nightly.sh: 2027-06-15 was too busy for vornex; making the report with vornex-pm " \
  "$(nightly '2027-06-16 00:05:00' "$work/fido/T-MAIL.LOG")"
check "a day too busy for vornex: the report of all its sessions is kept" yes \
  "$(grep -aq 'Total \.\.\.\.\.\.\.  7000' "$work/archive/2027-06-15.VRX" && echo yes)"

# Installed as make install lays it out, the job takes the programs of its own installation
# when VORNEX_BIN is not set and PATH has none.
fresh fido T-MAIL.LOG 15/06
mkdir -p "$work/prefix/bin" "$work/prefix/share/vornex"
cp -- "$job" "$work/prefix/share/vornex/nightly.sh"
for program in vornex vornex-pm vornex-view vornex-summary; do ln -s "$bin/$program" "$work/prefix/bin/$program"; done
check "installed under a prefix: found its programs" "0|" \
  "$(cd "$work" && PATH=/usr/bin:/bin faketime '2027-06-16 00:05:00' sh "$work/prefix/share/vornex/nightly.sh" \
    "$work/fido/T-MAIL.LOG" "$work/archive" >"$work/said" 2>&1
    echo "$?|$(tr '\n' ' ' <"$work/said")")"
check "installed under a prefix: the report and its page kept" "2027-06-15.VRX 2027-06-15.html " "$(archived)"

# Stopped by a signal while the day's web page is being written into the archive, by a
# vornex-view that sends the signal to the job alone (the job acts on it when the program has
# ended) or to the job's whole process group (the program dies too, as under Ctrl-C): the job
# leaves none of its temporary files, in the archive or in its own $TMPDIR, the archive's old
# files are as they were, and the job ends by that signal. The job runs under set -m, in a
# process group of its own and with INT not ignored (a background command starts with INT
# ignored, and sh cannot trap a signal ignored on entry). No faketime here: its wrapper waits
# for the job and would be killed with the job's group. The day is the real yesterday, counted
# as the job counts it; the log holds nothing of it.
yesterday() { date -d "@$(($(date -d "$(date +%Y-%m-%d) 12:00:00" +%s) - 86400))" +%Y-%m-%d; }
stopped() {  # stopped SIGNAL TARGET: the job, its vornex-view signalling TARGET; prints its status
  (set -m
    STOP_SIGNAL=$1 STOP_TARGET=$2 STOP_SEEN=$work/seen VORNEX_BIN=$work/fake TMPDIR=$work/tmp \
      sh "$job" "$work/fido/T-MAIL.LOG" "$work/archive" >"$work/said" 2>&1 &
    wait "$!"
    echo "$?") 2>/dev/null  # not the shell's notice of the job killed
}
for row in "HUP 129" "INT 130" "TERM 143"; do
  read -r signal status <<<"$row"
  for target in job group; do
    what="SIG$signal to the $target while the page is written"
    fresh fido T-MAIL.LOG 15/06
    mkdir -p "$work/fake" "$work/tmp" "$work/archive" "$work/before"
    for program in vornex vornex-pm vornex-summary; do ln -s "$bin/$program" "$work/fake/$program"; done
    # What the job has made in $TMPDIR and in the archive, then the signal; the page after it.
    cat >"$work/fake/vornex-view" <<'VIEW'
#!/bin/sh
ls -A "$TMPDIR" | grep -c . >"$STOP_SEEN"
ls -A "$(dirname -- "$2")" | grep -c '^\.nightly\.' >>"$STOP_SEEN"
if [ "$STOP_TARGET" = job ]; then kill -s "$STOP_SIGNAL" "$PPID"; else kill -s "$STOP_SIGNAL" 0; fi
echo '<html>the page</html>'
VIEW
    chmod +x "$work/fake/vornex-view"
    day=$(yesterday)
    for name in "$day.html" "${day%-??}.TXT" "${day%-??}.html" index.html 2000-01-01.VRX; do
      echo "the old $name" >"$work/archive/$name"
    done
    cp -p -- "$work/archive"/* "$work/before/"
    check "$what: ended by the signal" "$status" "$(stopped "$signal" "$target")"
    check "$what: its temporary files were there when it was stopped" "yes yes" \
      "$(awk '{ printf "%s%s", (NR > 1 ? " " : ""), ($1 > 0 ? "yes" : "no") }' "$work/seen")"
    check "$what: no temporary file left in the archive" "" "$(find "$work/archive" -mindepth 1 -name '.*' -printf '%f ')"
    check "$what: none left in its TMPDIR" "" "$(find "$work/tmp" -mindepth 1 -printf '%f ')"
    check "$what: the archive's old files as they were" "" \
      "$(cd "$work/before" && for name in *; do cmp -s -- "$name" "$work/archive/$name" || printf '%s ' "$name"; done)"
  done
done

[ "$failures" -eq 0 ]
