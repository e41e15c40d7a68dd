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
archived() { (cd "$work/archive" 2>/dev/null && ls | grep '\.VRX$' | tr '\n' ' '); }
months() { (cd "$work/archive" 2>/dev/null && ls | grep -v '\.VRX$' | tr '\n' ' '); }
fresh() {  # fresh FOLDER LOGNAME DAY...: nothing but a folder holding the log
  rm -rf "${work:?}"/* && mkdir -p "$work/$1" && log_of "${@:3}" >"$work/$1/$2"
}

# The night the clocks go forward: 00:05 on 29 March is 23 hours after 00:05 on the 28th, and
# "yesterday" counted back 24 hours from it is the 27th.
fresh fido T-MAIL.LOG 27/03 28/03
check "after the short night of 28 March: status, nothing said" "0|" "$(nightly '2027-03-29 00:05:00' "$work/fido/T-MAIL.LOG")"
check "after the short night of 28 March: kept as 2027-03-28.VRX only" "2027-03-28.VRX " "$(archived)"
check "after the short night of 28 March: March so far summed up, and the index" \
  "2027-03.TXT 2027-03.html index.html " "$(months)"
check "the month's posting holds 27/03 and 28/03, not the 29th" "2 0" \
  "$(grep -ac '^. 2[78]/03/27 . *1 *0 *0 . *1 *0 ' "$work/archive/2027-03.TXT") $(grep -ac '^. 29/03/27' "$work/archive/2027-03.TXT")"
check "the index links the month's page" yes "$(grep -q 'href="2027-03.html"' "$work/archive/index.html" && echo yes)"
check "the kept report is the report of 28/03" yes \
  "$(cmp -s "$work/fido/T-MAIL.VRX" "$work/archive/2027-03-28.VRX" && grep -aq '28/03/27' "$work/archive/2027-03-28.VRX" && echo yes)"

# The night the clocks go back: a 25-hour day.
fresh fido T-MAIL.LOG 30/10 31/10
check "after the long night of 31 October: status, nothing said" "0|" "$(nightly '2027-11-01 00:05:00' "$work/fido/T-MAIL.LOG")"
check "after the long night of 31 October: kept as 2027-10-31.VRX" "2027-10-31.VRX " "$(archived)"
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
check "a day without activity: its report is kept" "2027-06-15.VRX " "$(archived)"
fresh fido T-MAIL.LOG 15/06
check "a missing log: status 1 and the reason" \
  "1|nightly.sh: the log $work/fido/NONE.LOG was not found; no report for 2027-06-15 " \
  "$(nightly '2027-06-16 00:05:00' "$work/fido/NONE.LOG")"
fresh fido T-MAIL.LOG 15/06
mkdir "$work/fido/T-MAIL.VRX"
check "a report that is a folder: status 1 and the program's message (names in capitals)" \
  "1|nightly.sh: Runtime error 5 at creating ${work^^}/FIDO/T-MAIL.VRX.; no report for 2027-06-15 " \
  "$(nightly '2027-06-16 00:05:00' "$work/fido/T-MAIL.LOG")"
check "nothing is kept when no report was made" "" "$(archived)"

[ "$failures" -eq 0 ]
