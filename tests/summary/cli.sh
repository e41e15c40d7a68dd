#!/usr/bin/env bash
# vornex-summary from the command line: what a wrong command line, a log that cannot be read
# and a log that is no mailer log give (status, one line on standard error, nothing on standard
# output), that a run writes nothing but the output asked for, and -o FILE: a fresh file renamed
# into place, that keeps the permission bits of the file it replaces, and that refuses what is no
# plain file of one link at the name (a symbolic link, a FIFO, a hard link, a folder), leaving it
# and whatever it points to as they were.
#
#   cli.sh VORNEX_SUMMARY EXAMPLE_LOG
set -u
export LC_ALL=C
# faketime's preload comes before any sanitizer runtime; tell ASan not to mind.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

here=$(cd "$(dirname -- "$0")" && pwd)
# shellcheck source=tests/e2e/check.sh
. "$here/../e2e/check.sh"
[ $# -eq 2 ] || die "usage: cli.sh VORNEX_SUMMARY EXAMPLE_LOG"
summary=$(program_path "$1") || exit 2
work=$(mktemp -d "${TMPDIR:-/tmp}/vornex-summary-cli.XXXXXX") || exit 2
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
cp "$2" "$work/T-MAIL.LOG"
cd "$work" || exit 2

# One run on 15/03/2026 (the example log's days are 10/03 to 14/03): its status, its standard
# error's lines and its standard output's bytes into $status, $err_lines, $err and $out_bytes.
run() {
  faketime '2026-03-15 12:00:00' "$summary" "$@" >"$work/out" 2>"$work/err"
  status=$?
  err=$(cat "$work/err")
  err_lines=$(wc -l <"$work/err")
  out_bytes=$(wc -c <"$work/out")
}

# A command line that asks for nothing that can be done: status 1, one line, no output.
while IFS='|' read -r name args pattern; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2086
  run $args
  check "$name: status 1" 1 "$status"
  check "$name: one line on standard error" "1 yes" "$err_lines $(grep -q -- "$pattern" "$work/err" && echo yes)"
  check "$name: nothing on standard output" 0 "$out_bytes"
done <<'CASES'
unknown option|--bogus|unknown option '--bogus'
a day that no month has|--from 32/01|bad date '32/01'
day and month 0|--from 00/00|bad date '00/00'
a day of no year|--from 10/03 --to 31/04|bad date '31/04'
past today|--from 10/03 --to 20/03|goes past today
longer than a year|--days 367|from 1 to 366
a 29/02 four years back|--from 29/02|longer than 366 days
the month begun today|--month 03 --from 01/03|one period at a time
--to without --from|--to 12/03|--to ends a period
an unknown format|--format pdf|unknown format 'pdf'
a table without csv|--table links|--table chooses
UTF-8 of no posting|--utf8 --format json|--utf8 writes the text posting
an option without its value|--days|needs a value
CASES

# A log that cannot be read: status 2 with the host's words.
run --days 3 MISSING.LOG
check "a missing log: status 2" 2 "$status"
check "a missing log: the host's error" "vornex-summary: MISSING.LOG: No such file or directory" "$err"
mkdir "$work/FOLDER.LOG"
run --days 3 FOLDER.LOG
check "a folder for a log: status 2" 2 "$status"
check "a folder for a log: the host's error" "vornex-summary: FOLDER.LOG: Is a directory" "$err"
rmdir "$work/FOLDER.LOG"
if [ "$(id -u)" -ne 0 ]; then
  cp T-MAIL.LOG LOCKED.LOG && chmod 000 LOCKED.LOG
  run --days 3 LOCKED.LOG
  check "an unreadable log: status 2" 2 "$status"
  check "an unreadable log: the host's error" "vornex-summary: LOCKED.LOG: Permission denied" "$err"
  rm -f LOCKED.LOG
fi

# A log that is no mailer log: an empty summary and the warning, as vornex gives it (an empty log
# holds no line of a mailer's log either).
printf 'just some text\r\nof no mailer at all\r\n' >NOTES.TXT
run --days 5 --format csv NOTES.TXT
check "no mailer log: status 0" 0 "$status"
check "no mailer log: the warning" "vornex-summary: NOTES.TXT holds no line of a mailer's log" "$err"
check "no mailer log: five days of zeros" 5 "$(tr -d '\r' <out | grep -c '^2026-03-1[0-4],0,0,0,0,0,0,0,0,0,0,0,0,0,0$')"
: >EMPTY.LOG
run --days 5 EMPTY.LOG
check "an empty log: status 0 and the warning" "0 vornex-summary: EMPTY.LOG holds no line of a mailer's log" "$status $err"
rm -f NOTES.TXT EMPTY.LOG

# The default log and period: T-MAIL.LOG here, the 7 days up to yesterday.
run --format json
check "the defaults: status 0" 0 "$status"
check "the defaults: the 7 days up to yesterday" '"period": {"from": "2026-03-08", "to": "2026-03-14", "days": 7},' \
  "$(grep '"period"' out | sed 's/^ *//')"

# Nothing is written but the output asked for.
before=$(ls -la "$work" | sed 1d | awk '{print $1, $5, $9}' | grep -v -e ' out$' -e ' err$')
for format in text csv json html; do run --format "$format" --days 5; done
after=$(ls -la "$work" | sed 1d | awk '{print $1, $5, $9}' | grep -v -e ' out$' -e ' err$')
check "four formats to standard output leave the folder as it was" "$before" "$after"

# -o FILE: the same bytes as standard output, in a fresh file renamed into place.
run --days 5 --format json
cp out expected.json
mkdir sub
run --days 5 --format json -o sub/S.JSON
check "-o: status 0, nothing on standard output" "0 0" "$status $out_bytes"
check "-o: the bytes of standard output" yes "$(cmp -s expected.json sub/S.JSON && echo yes)"
check "-o: nothing else in its folder" "S.JSON" "$(ls -A sub)"
printf 'old\n' >sub/KEPT.JSON && chmod 640 sub/KEPT.JSON
run --days 5 --format json --output=sub/KEPT.JSON
check "-o over a file: replaced, its permission bits kept" "0 yes 640" \
  "$status $(cmp -s expected.json sub/KEPT.JSON && echo yes) $(stat -c %a sub/KEPT.JSON)"

# What is no plain file of one link at the name is refused; it and what it points to stay.
printf 'precious\n' >sub/TARGET
refused() {  # description, name
  local listing
  listing=$(ls -la sub | sed 1d | awk '{print $1, $2, $9, $10, $11}')
  run --days 5 -o "$2"
  check "$1: status 2 and one line" "2 1" "$status $err_lines"
  check "$1: the folder as it was" "$listing" "$(ls -la sub | sed 1d | awk '{print $1, $2, $9, $10, $11}')"
  check "$1: the file it points to untouched" precious "$(cat sub/TARGET)"
}
ln -s TARGET sub/LINK
refused "-o at a symbolic link" sub/LINK
ln -s MISSING sub/DANGLING
refused "-o at a dangling symbolic link" sub/DANGLING
ln sub/TARGET sub/HARD
refused "-o at a hard link" sub/HARD
mkfifo sub/FIFO
refused "-o at a FIFO" sub/FIFO
mkdir sub/DIR
refused "-o at a folder" sub/DIR
run --days 5 -o missing-folder/S.TXT
check "-o in a missing folder: status 2" 2 "$status"
run --days 5 -o sub/LINK
check "-o at a link: the message says why and that it is left" \
  "vornex-summary: creating sub/LINK: access denied (only a plain file of one name that is not the log is replaced; what stands there is left as it is)" \
  "$err"

# A set-id bit of the file replaced never comes over: the permission bits alone.
printf 'old\n' >sub/SETID.JSON && chmod 4755 sub/SETID.JSON
run --days 5 --format json -o sub/SETID.JSON
check "-o over a set-id file: replaced, 755 without the set-id bit" "0 yes 755" \
  "$status $(cmp -s expected.json sub/SETID.JSON && echo yes) $(stat -c %a sub/SETID.JSON)"

# -o never names the log, by its name or through a second name: status 2, the log as it was.
cp T-MAIL.LOG log-copy
mkdir logs && cp T-MAIL.LOG logs/T-MAIL.LOG && ln -s T-MAIL.LOG logs/ALIAS.LOG
for case in "the log named twice|--month 03 -o T-MAIL.LOG T-MAIL.LOG" \
  "the default log|--month 03 -o T-MAIL.LOG" \
  "the default log in other letters|--month 03 -o ./T-MAIL.LOG" \
  "the log through a link to it|-o logs/T-MAIL.LOG logs/ALIAS.LOG" \
  "a link to the log|-o logs/ALIAS.LOG logs/T-MAIL.LOG"; do
  IFS='|' read -r what args <<<"$case"
  # shellcheck disable=SC2086
  run $args
  check "-o at $what: status 2, one line" "2 1" "$status $err_lines"
  check "-o at $what: the logs as they were" "yes yes" \
    "$(cmp -s log-copy T-MAIL.LOG && echo yes) $(cmp -s log-copy logs/T-MAIL.LOG && echo yes)"
  check "-o at $what: no file left" "ALIAS.LOG T-MAIL.LOG |" "$(ls -A logs | tr '\n' ' ')|$(ls -A | grep '^\.vornex')"
done

# A FIFO or a device as the log is read without waiting for a writer.
mkfifo QUIET.FIFO
run --days 3 --format csv --table days QUIET.FIFO
check "a FIFO without a writer: read as an empty log at once" "0 vornex-summary: QUIET.FIFO holds no line of a mailer's log" \
  "$status $err"
run --days 3 --format csv --table days /dev/null
check "a device: read as an empty log" 0 "$status"

# A fatal stop (here the heap refused under an address-space limit) goes to standard error, never
# into the output, and names the heap.
for limit in 40000 60000 80000 120000; do
  (ulimit -v "$limit" && exec faketime '2026-03-15 12:00:00' "$summary" --days 3 --format json) \
    >"$work/limited.json" 2>"$work/limited.err"
  limited=$?
  [ "$limited" -ne 0 ] && break
done
if [ "$limited" -eq 2 ] && grep -q "heap" "$work/limited.err"; then
  check "under a memory limit: nothing on standard output" 0 "$(wc -c <"$work/limited.json")"
  check "under a memory limit: one line naming the heap" "1 yes no" \
    "$(wc -l <"$work/limited.err") $(grep -c -q 'heap' "$work/limited.err" && echo yes) $(grep -q "period's sessions" "$work/limited.err" && echo yes || echo no)"
else
  echo "skip: no address-space limit made the heap's reservation fail (status $limited: $(cat "$work/limited.err"))"
fi

# A log that steps round the calendar, a year every three lines, holding no session: memory
# follows the period, not the years the log holds (5 MB of it took 300 MiB when every year's
# days were kept).
awk 'BEGIN { for (i = 0; i < 60000; i++) printf "01/01 10:00:00 Waiting\r\n01/05 10:00:00 Waiting\r\n01/09 10:00:00 Waiting\r\n" }' \
  >STEPPING.LOG
/usr/bin/time -f %M -o "$work/rss" faketime '2026-03-15 12:00:00' "$summary" --days 366 --format csv STEPPING.LOG \
  >/dev/null 2>"$work/err"
stepping=$?
if [ -n "${VORNEX_SANITIZED:-}" ]; then
  check "a log of 60,000 years: status 0" 0 "$stepping"
  echo "skip: the peak of a sanitized build is the sanitizers' own"
else
  check "a log of 60,000 years: status 0, at most 64 MiB at the peak" "0 yes" \
    "$stepping $([ "$(tail -n 1 "$work/rss")" -lt 65536 ] && echo yes || cat "$work/rss")"
fi

# A period the log does not reach: the summary still, status 0, and where the log's lines run.
run --month 01 --format csv
check "a month the log does not reach: status 0, zeros, and the days the log covers" \
  "0|vornex-summary: T-MAIL.LOG holds no line of 01/01-31/01; its lines run from 10/03/26 to 14/03/26" \
  "$status|$err"

# A date with its year: in a log of fifteen months, two Decembers, the earlier one summed alone is
# the summary of that December cut out of the log (but for the year of its dates).
month_log() {  # YEAR_TAG: a month of December and then January, sessions of bytes made of the tag
  awk -v tag="$1" 'BEGIN {
    for (d = 1; d <= 31; d++) {
      printf "%02d/12 10:00:00 \376 Incoming call: CONNECT 33600\r\n", d
      printf "%02d/12 10:02:00 \376 2:5020/%d, bytes %d/%d, time 0:02:00\r\n", d, d, tag * 100 + d, d
    }
  }'
}
{ month_log 1; for m in 01 02 03 04 05 06 07 08 09 10 11; do printf '15/%s 12:00:00 Waiting\r\n' "$m"; done
  month_log 2; printf '10/01 12:00:00 Waiting\r\n'; } >YEARS.LOG
month_log 1 >EARLIER.LOG
days_without_dates() { tr -d '\r' <"$1" | cut -d, -f2-; }
faketime '2026-01-12 12:00:00' "$summary" --month 2024-12 --format csv YEARS.LOG >"$work/years.csv" 2>/dev/null
faketime '2025-01-12 12:00:00' "$summary" --month 12 --format csv EARLIER.LOG >"$work/earlier.csv" 2>/dev/null
check "--month 2024-12 of two Decembers is the earlier one alone" "yes|2024-12-31" \
  "$(cmp -s <(days_without_dates "$work/years.csv") <(days_without_dates "$work/earlier.csv") && echo yes)|$(tail -n 1 "$work/years.csv" | tr -d '\r' | cut -d, -f1)"
run --from 2026-03-10 --to 2026-03-14 --format csv
check "dates with their year: the example's five days" "0 5" "$status $(tr -d '\r' <out | grep -c '^2026-03-1[0-4],')"

# "-" is standard input: the same summary as of the file, and never written over by -o.
faketime '2026-03-15 12:00:00' "$summary" --from 10/03 --to 14/03 --format csv T-MAIL.LOG >"$work/file.csv" 2>/dev/null
faketime '2026-03-15 12:00:00' "$summary" --from 10/03 --to 14/03 --format csv - <T-MAIL.LOG >"$work/stdin.csv" 2>/dev/null
check "- reads standard input as the log" "0|yes" "$?|$(cmp -s "$work/file.csv" "$work/stdin.csv" && echo yes)"
cat T-MAIL.LOG | faketime '2026-03-15 12:00:00' "$summary" --days 5 --format csv - >"$work/piped.csv" 2>/dev/null
check "- reads a pipe" "0" "${PIPESTATUS[1]}"
faketime '2026-03-15 12:00:00' "$summary" --days 5 -o T-MAIL.LOG - <T-MAIL.LOG >/dev/null 2>&1
check "-o at the file behind standard input: status 2, the log as it was" "2|yes" \
  "$?|$(cmp -s log-copy T-MAIL.LOG && echo yes)"

# A rotated set: the example log cut in three, a day split across two of them, the oldest
# compressed with gzip in two members, the middle one ending without its last line end, named in
# any order: one history, the same summary as of the log they were cut from.
mkdir rotated
lines=$(wc -l <T-MAIL.LOG)
third=$((lines / 3))
head -n "$third" T-MAIL.LOG >rotated/first
head -n "$((third / 2))" rotated/first | gzip -c >rotated/T-MAIL.LOG.2.gz
tail -n +"$((third / 2 + 1))" rotated/first | gzip -c >>rotated/T-MAIL.LOG.2.gz
sed -n "$((third + 1)),$((2 * third))p" T-MAIL.LOG | head -c -2 >rotated/T-MAIL.LOG.1
tail -n +"$((2 * third + 1))" T-MAIL.LOG >rotated/T-MAIL.LOG
touch -d '2026-03-11 00:00' rotated/T-MAIL.LOG.2.gz
touch -d '2026-03-12 00:00' rotated/T-MAIL.LOG.1
check "the cut is of a day's lines on both sides" "yes" \
  "$([ "$(tail -n 1 rotated/T-MAIL.LOG.1 | cut -c1-5)" = "$(head -n 1 rotated/T-MAIL.LOG | cut -c1-5)" ] && echo yes)"
for table in days links sessions; do
  faketime '2026-03-15 12:00:00' "$summary" --from 10/03 --to 14/03 --format csv --table "$table" T-MAIL.LOG \
    >"$work/whole.csv" 2>/dev/null
  faketime '2026-03-15 12:00:00' "$summary" --from 10/03 --to 14/03 --format csv --table "$table" \
    rotated/T-MAIL.LOG rotated/T-MAIL.LOG.2.gz rotated/T-MAIL.LOG.1 >"$work/set.csv" 2>"$work/err"
  check "a rotated set, oldest gzip: the $table as of the one log" "0|yes|" \
    "$?|$(cmp -s "$work/whole.csv" "$work/set.csv" && echo yes)|$(cat "$work/err")"
done
zcat rotated/T-MAIL.LOG.2.gz | faketime '2026-03-15 12:00:00' "$summary" --from 10/03 --to 11/03 --format csv - \
  >"$work/piped.csv" 2>/dev/null
faketime '2026-03-15 12:00:00' "$summary" --from 10/03 --to 11/03 --format csv rotated/T-MAIL.LOG.2.gz \
  >"$work/direct.csv" 2>/dev/null
check "a gzip log read as it is, as through zcat" "yes" "$(cmp -s "$work/piped.csv" "$work/direct.csv" && echo yes)"
# A gzip stream that is corrupt or cut off is status 2 with the log's name, never an empty summary.
size=$(wc -c <rotated/T-MAIL.LOG.2.gz)
head -c "$((size / 2))" rotated/T-MAIL.LOG.2.gz >rotated/CUT.gz
{ head -c 40 rotated/T-MAIL.LOG.2.gz; head -c 200 /dev/zero | tr '\0' '\377'; tail -c +241 rotated/T-MAIL.LOG.2.gz; } \
  >rotated/BAD.gz
run --days 5 rotated/CUT.gz
check "a gzip log cut off: status 2, its name and why, nothing written" \
  "2|vornex-summary: rotated/CUT.gz: the gzip stream is cut off before its end|0" "$status|$err|$out_bytes"
run --days 5 rotated/BAD.gz
check "a corrupt gzip log: status 2, its name and why" "2|yes|0" \
  "$status|$(grep -q '^vornex-summary: rotated/BAD.gz: corrupt gzip data' "$work/err" && echo yes)|$out_bytes"

[ "$failures" -eq 0 ] || { echo "cli.sh: $failures failed" >&2; exit 1; }
