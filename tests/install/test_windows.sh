#!/usr/bin/env bash
# Runs every end-to-end case against the Windows programs under Wine.
#
#   test_windows.sh BUILD_DIR    (the folder that holds vornex.exe and vornex-pm.exe)
#
# The Wine prefix is BUILD_DIR/wineprefix (or $WINEPREFIX), made once with `wineboot -i`. One
# wineserver is kept for the whole run, so that each case starts quickly; it is stopped at the end.
# The cases are those of the host programs and, in windows-cases/, those of what only Windows does
# (keys beginning with "/"); the runner compares the console with CR LF line ends.
set -u
export LC_ALL=C

[ $# -eq 1 ] || { echo "usage: test_windows.sh BUILD_DIR" >&2; exit 2; }
here=$(cd "$(dirname -- "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd -- "$1" && pwd) || exit 2

wine=$(command -v wine || command -v wine64 || ls /usr/lib/wine/wine64 2>/dev/null) ||
  { echo "test_windows.sh: wine not found (Debian package wine64)" >&2; exit 2; }
wineserver=$(command -v wineserver || ls /usr/lib/wine/wineserver 2>/dev/null) ||
  { echo "test_windows.sh: wineserver not found" >&2; exit 2; }

export WINEPREFIX=${WINEPREFIX:-$build/wineprefix}
export WINEDEBUG=-all
# No Mono and no Gecko: the prefix is for console programs only, and nothing may be fetched.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Preparing the Wine prefix $WINEPREFIX"
  "$wine" wineboot -i >"$build/wineboot.log" 2>&1 || { cat "$build/wineboot.log"; exit 2; }
  "$wineserver" -w
fi
# faketime shifts the file times that Wine sees too, which would make every run under it update
# the prefix again (and hang doing so): the prefix is made once and then left as it is.
echo disable >"$WINEPREFIX/.update-timestamp"
# Wine finds its server through TMPDIR, so everything that talks to the server gets the TMPDIR
# that it was started with.
if [ -n "${TMPDIR+set}" ]; then
  keep_tmpdir="export TMPDIR='$TMPDIR'"
else
  keep_tmpdir="unset TMPDIR"
fi
"$wineserver" -p
trap '(eval "$keep_tmpdir"; "$wineserver" -k 2>/dev/null)' EXIT

# A program for run_case.sh: the .exe under Wine, with the arguments as given.
wrappers="$build/wine-programs"
mkdir -p "$wrappers"
for program in vornex vornex-pm; do
  [ -f "$build/$program.exe" ] || { echo "test_windows.sh: $build/$program.exe not built" >&2; exit 2; }
  printf '#!/bin/sh\n%s\nexec "%s" "%s" "$@"\n' "$keep_tmpdir" "$wine" "$build/$program.exe" \
    >"$wrappers/$program"
  chmod +x "$wrappers/$program"
done

# The first program of a Wine session also starts Wine's own services; started under faketime they
# do not come up. So one run with the real clock comes first.
"$wrappers/vornex" >/dev/null 2>&1

# Each case runs in a folder on drive C:, the current drive, as a nightly job's folder would be:
# then C:FIDO\T-MAIL.LOG is relative to the current folder, as on DOS, and C:\FIDO\T-MAIL.LOG is
# C:'s root folder, which must not hold one: the nightly job's C:\FIDO of a run before is removed.
export TMPDIR="$WINEPREFIX/drive_c/vornex-e2e"
mkdir -p "$TMPDIR"
fido="$WINEPREFIX/drive_c/FIDO"
rm -rf "$fido" || exit 2

# Why a case cannot run on Windows, or nothing when it can.
not_for_windows() {
  local case_dir=$1
  # Wine stops responding when the clock reads before 1970.
  if [ "$(tr -d ' \t\r\n' <"$case_dir/today" | cut -c1-4)" -lt 1970 ]; then
    echo "the date of the run is before 1970, which Wine cannot run at"
    return
  fi
  # Which of several names that differ only in case a name finds is the host's choice; a Windows
  # folder cannot hold such names at all.
  if [ -d "$case_dir/input" ] &&
    [ -n "$(cd "$case_dir/input" && find . | tr '[:lower:]' '[:upper:]' | sort | uniq -d)" ]; then
    echo "its input folder holds names that differ only in case"
  fi
}

passed=0
failed=0
skipped=0
failures=()
for case_dir in "$root"/tests/e2e/cases/*/ "$here"/windows-cases/*/; do
  case_dir=${case_dir%/}
  why=$(not_for_windows "$case_dir")
  if [ -n "$why" ]; then
    skipped=$((skipped + 2))
    echo "SKIP $(basename -- "$case_dir"): $why"
    continue
  fi
  for program in vornex vornex-pm; do
    out=$(VORNEX_CONSOLE_CRLF=1 bash "$root/tests/e2e/run_case.sh" "$wrappers/$program" "$case_dir" 2>&1)
    status=$?
    # Now and then Wine ends a program with 1 before it has run (nothing on the console, where the
    # program's first act is its banner): that run is made once more.
    if [ "$status" -ne 0 ] && printf '%s\n' "$out" | grep -q 'EOF on console.actual which is empty' &&
      printf '%s\n' "$out" | grep -q -- '--- exit status: expected [0-9]*, got 1$'; then
      echo "AGAIN $(basename -- "$case_dir") ($program.exe): Wine ended it with 1 before its banner"
      out=$(VORNEX_CONSOLE_CRLF=1 bash "$root/tests/e2e/run_case.sh" "$wrappers/$program" "$case_dir" 2>&1)
      status=$?
    fi
    if [ "$status" -eq 0 ]; then
      passed=$((passed + 1))
      printf '%s\n' "$out" | tail -n 1
    else
      failed=$((failed + 1))
      failures+=("$program.exe $(basename -- "$case_dir")")
      printf '%s\n' "$out"
    fi
  done
done

# The zip as an operator unpacks it into C:\FIDO\VORNEX: its files, the line ends of its texts, the
# programs README.TXT lists.
mkdir -p "$fido" || exit 2
zip=$(find "$build" -maxdepth 1 -name 'vornex-*-win64.zip' | head -n 1)
nightly_check() {  # nightly_check WHAT COMMAND...
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "PASS $what"
  else
    failed=$((failed + 1))
    failures+=("$what")
    echo "FAIL $what"
  fi
}
unzip_into() { (cd "$fido" && unzip -q "$zip" && mv vornex-*-win64 VORNEX); }
nightly_check "the Windows zip unpacks into C:\FIDO\VORNEX" unzip_into
for file in vornex.exe vornex-pm.exe vornex-view.exe vornex-summary.exe NIGHTLY.CMD README.TXT LICENSE.TXT \
  T-MAIL.LOG summary.schema.json; do
  nightly_check "the zip holds $file" test -s "$fido/VORNEX/$file"
done
crlf_only() { [ "$(tr -cd '\n' <"$1" | wc -c)" = "$(grep -c $'\r$' "$1")" ]; }
for file in NIGHTLY.CMD README.TXT; do nightly_check "$file has CR LF line ends" crlf_only "$fido/VORNEX/$file"; done
for program in VORNEX.EXE VORNEX-PM.EXE VORNEX-VIEW.EXE VORNEX-SUMMARY.EXE NIGHTLY.CMD; do
  nightly_check "README.TXT names $program" grep -q "^  $program " "$fido/VORNEX/README.TXT"
done
# NIGHTLY.CMD over several nights, its archive, its failures: nightly_cmd.sh, counted here.
nightly_said=$(wine=$wine keep_tmpdir=$keep_tmpdir bash "$here/nightly_cmd.sh" "$fido")
printf '%s\n' "$nightly_said"
passed=$((passed + $(printf '%s\n' "$nightly_said" | grep -c '^PASS ')))
nightly_failed=$(printf '%s\n' "$nightly_said" | grep -c '^FAIL ')
if [ "$nightly_failed" -gt 0 ] || ! printf '%s\n' "$nightly_said" | grep -q '^nightly_cmd.sh: [0-9]* passed, 0 failed$'; then
  failed=$((failed + nightly_failed + 1))
  failures+=("NIGHTLY.CMD (nightly_cmd.sh)")
fi
cp "$fido/VORNEX/T-MAIL.LOG" "$fido/T-MAIL.LOG"

# vornex-summary.exe from the zip on the example log: the posting's totals of its five days, the
# JSON's period, and -o writing a fresh file over an old one and refusing a folder at the name.
summary_run() {  # summary_run ARGUMENTS...: its standard output in UTF-8; its status in summary.status
  (eval "$keep_tmpdir"; cd "$fido" && faketime "2026-03-15 12:00:00" "$wine" 'C:\FIDO\VORNEX\vornex-summary.exe' "$@" \
    2>/dev/null >"$fido/summary.out"; echo "$?" >"$fido/summary.status")
  iconv -f CP437 -t UTF-8 "$fido/summary.out"
}
totals=$(summary_run --from 10/03 --to 14/03 T-MAIL.LOG | grep -a -A 2 '^   Period totals' | tr -d '\r' | tr -s ' ')
nightly_check "vornex-summary.exe sums up the example log's five days (got: $totals)" \
  test "$totals" = " Period totals : 81 calls: 39 mail in, 12 terminal, 30 out
 14 failed (4 in, 10 out), 55 mail sessions,
 12 terminal sessions"
gzip -c "$fido/T-MAIL.LOG" >"$fido/T-MAIL.LOG.1.gz"
zipped=$(summary_run --from 10/03 --to 14/03 T-MAIL.LOG.1.gz | grep -a -A 2 '^   Period totals' | tr -d '\r' | tr -s ' ')
nightly_check "vornex-summary.exe reads a gzip log as it is (status $(cat "$fido/summary.status"))" \
  test "$zipped" = "$totals" -a "$(cat "$fido/summary.status")" = 0
period=$(summary_run --format json T-MAIL.LOG | grep '"period"' | tr -d ' ')
nightly_check "vornex-summary.exe --format json: the 7 days up to yesterday (got: $period)" \
  test "$period" = '"period":{"from":"2026-03-08","to":"2026-03-14","days":7},'
echo old >"$fido/SUMMARY.TXT"
summary_run --days 5 -o 'C:\FIDO\SUMMARY.TXT' T-MAIL.LOG >/dev/null
nightly_check "vornex-summary.exe -o replaces an old file with the summary" grep -aq 'Days of the Period' "$fido/SUMMARY.TXT"
mkdir -p "$fido/SUMMARY.DIR"
summary_run --days 5 -o 'C:\FIDO\SUMMARY.DIR' T-MAIL.LOG >/dev/null
nightly_check "vornex-summary.exe -o refuses a folder at the name (status $(cat "$fido/summary.status"))" \
  test "$(cat "$fido/summary.status")" = 2 -a -d "$fido/SUMMARY.DIR"
echo precious >"$fido/KEPT.TXT" && ln -f "$fido/KEPT.TXT" "$fido/HARD.TXT"
summary_run --days 5 -o 'C:\FIDO\HARD.TXT' T-MAIL.LOG >/dev/null
nightly_check "vornex-summary.exe -o refuses a hard link, both names kept (status $(cat "$fido/summary.status"))" \
  test "$(cat "$fido/summary.status")" = 2 -a "$(cat "$fido/HARD.TXT")" = precious -a "$(stat -c %h "$fido/KEPT.TXT")" = 2

cp "$fido/T-MAIL.LOG" "$fido/LOG.COPY"
summary_run --month 03 -o 'C:\FIDO\T-MAIL.LOG' 'C:\FIDO\T-MAIL.LOG' >/dev/null
nightly_check "vornex-summary.exe -o at the log it reads: status 2, the log as it was (status $(cat "$fido/summary.status"))" \
  test "$(cat "$fido/summary.status")" = 2 -a -z "$(cmp "$fido/LOG.COPY" "$fido/T-MAIL.LOG" 2>&1)"

# A run that stops leaves yesterday's report as it was and no fresh file: a fatal stop while the
# log is read (a day with more sessions than the real-mode heap holds), and a run killed while it
# reads a large log (its fresh file goes with its handle).
stopped="$fido/STOPPED"
mkdir -p "$stopped"
awk 'BEGIN {
  for (i = 0; i < 4000; i++) {
    h = int(i / 300) % 24; m = int(i / 5) % 60
    printf "05/03 %02d:%02d:00 \376 Incoming call: CONNECT 33600\r\n", h, m
    printf "05/03 %02d:%02d:30 \376 2:5020/%d, bytes %d/%d, time 0:00:30\r\n", h, m, i + 1, 1000 + i, i
  }
}' >"$stopped/T-MAIL.LOG"
printf "yesterday's report\r\n" >"$stopped/OLD.VRX" && cp "$stopped/OLD.VRX" "$stopped/T-MAIL.VRX"
(eval "$keep_tmpdir"; cd "$stopped" && "$wine" 'C:\FIDO\VORNEX\vornex.exe' -T05/03 T-MAIL.LOG >/dev/null 2>&1; echo "$?" >"$stopped.status")
nightly_check "vornex.exe stopped by the heap (status $(cat "$stopped.status")): the old report kept, no fresh file" \
  test "$(cat "$stopped.status")" = 203 -a -z "$(cmp "$stopped/OLD.VRX" "$stopped/T-MAIL.VRX" 2>&1)" \
  -a -z "$(ls -A "$stopped" | grep '^\.vornex-')"
# The killed run waits for its log, a FIFO held open here; its fresh report is there while it waits.
mkfifo "$stopped/BIG.LOG" && exec 3<>"$stopped/BIG.LOG"
cp "$stopped/OLD.VRX" "$stopped/BIG.VRX"
(eval "$keep_tmpdir"; cd "$stopped" && exec "$wine" 'C:\FIDO\VORNEX\vornex-pm.exe' -T06/03 BIG.LOG >/dev/null 2>&1 3>&-) &
killed=$!
for ((i = 0; i < 100; i++)); do
  [ -n "$(ls -A "$stopped" | grep '^\.vornex-')" ] && break
  sleep 0.1
done
waited=$(ls -A "$stopped" | grep -c '^\.vornex-')
pkill -KILL -f 'vornex-pm.exe -T06/03 BIG.LOG'
wait "$killed" 2>/dev/null
exec 3>&-
sleep 2  # the server closes the killed process's handles
nightly_check "vornex-pm.exe killed while it waits for its log ($waited fresh file while it ran): the old report kept, no fresh file" \
  test "$waited" = 1 -a -z "$(cmp "$stopped/OLD.VRX" "$stopped/BIG.VRX" 2>&1)" -a -z "$(ls -A "$stopped" | grep '^\.vornex-')"

if [ "$failed" -gt 0 ]; then
  printf '\nFailed under Wine:\n'
  printf '  %s\n' "${failures[@]}"
fi
printf '%d passed, %d failed, %d skipped\n' "$passed" "$failed" "$skipped"
[ "$failed" -eq 0 ]
