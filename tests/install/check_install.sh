#!/usr/bin/env bash
# Checks an installed Vornex: the files are where an operator looks for them, the manual page
# renders without a warning, and the installed programs and the nightly job work on the installed
# example log.
#
#   check_install.sh PREFIX     (what `make install PREFIX=...` or the .deb's /usr holds)
#
# VORNEX_VERSION in the environment is the version of the build (make passes it).
#
# Needs bash, coreutils, faketime, iconv, groff, man and binutils.
set -u
export LC_ALL=C

[ $# -eq 1 ] || { echo "usage: check_install.sh PREFIX" >&2; exit 2; }
version=${VORNEX_VERSION:?the version text of the build}
prefix=$(cd -- "$1" && pwd) || exit 2
doc=$prefix/share/doc/vornex
share=$prefix/share/vornex
man1=$prefix/share/man/man1

# shellcheck source=tests/install/check.sh
. "$(dirname -- "$0")/check.sh"
on_failure() {
  case $1 in nightly.sh*) sed 's/^/    nightly.sh said: /' "$work/nightly.out" 2>/dev/null ;; esac
}

# The layout: the nightly job outside share/doc, which an admin may leave out.
for file in bin/vornex bin/vornex-pm bin/vornex-view bin/vornex-summary share/vornex/nightly.sh; do
  check "$file is an installed program" test -x "$prefix/$file"
done
for file in bin/vornex bin/vornex-pm bin/vornex-view bin/vornex-summary; do
  check "$file is stripped" bash -c "! readelf -S '$prefix/$file' | grep -q '\.debug_\|\.symtab'"
done
for file in share/man/man1/vornex.1.gz share/man/man1/vornex-pm.1.gz share/man/man1/vornex-view.1.gz \
  share/man/man1/vornex-summary.1.gz share/doc/vornex/summary.schema.json \
  share/vornex/vornex.cron share/doc/vornex/README.md share/doc/vornex/copyright share/doc/vornex/changelog.gz \
  share/doc/vornex/T-MAIL.LOG; do
  check "$file is installed" test -s "$prefix/$file"
done
check "the example cron line runs the installed nightly job" \
  grep -q '^#5 0 .* /usr/share/vornex/nightly.sh ' "$share/vornex.cron"

# The manual pages: no warning from groff or man, and vornex-pm(1) is the vornex page.
quiet() { [ -z "$("$@" 2>&1 >/dev/null)" ]; }
for page in vornex vornex-view vornex-summary; do
  check "groff -ww -man -z $page.1 is silent" quiet bash -c "zcat '$man1/$page.1.gz' | groff -ww -man -z"
  check "man --warnings -l $page.1.gz is silent" quiet man --warnings -l "$man1/$page.1.gz"
done
check "man vornex-pm shows the vornex page" \
  cmp -s <(MANPATH=$prefix/share/man MANWIDTH=80 man -P cat vornex-pm 2>/dev/null) \
  <(MANWIDTH=80 man -P cat -l "$man1/vornex.1.gz" 2>/dev/null)
check "the manual page has the REPORT section" \
  bash -c "MANWIDTH=80 man -P cat -l '$man1/vornex.1.gz' 2>/dev/null | grep -q '^REPORT'"

work=$(mktemp -d "${TMPDIR:-/tmp}/vornex-install.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT

# The installed programs on the installed example log (14 March is its busiest day): a table of
# arguments, the date of the run, and the exit status, for both programs.
#   status 0: a day with activity; 5: a day the log does not hold; 2: no such log; 1: usage
runs=(
  "0|2026-03-14|-D T-MAIL.LOG"
  "0|2026-03-15|-1 T-MAIL.LOG"
  "5|2026-06-01|T-MAIL.LOG"
  "2|2026-03-14|MISSING.LOG"
  "1|2026-03-14|"
)
for program in vornex vornex-pm; do
  for run in "${runs[@]}"; do
    IFS='|' read -r want today args <<<"$run"
    rm -rf "$work/run" && mkdir "$work/run" && cp "$doc/T-MAIL.LOG" "$work/run/"
    # shellcheck disable=SC2086 # the arguments are words
    (cd "$work/run" && faketime "$today 12:00:00" "$prefix/bin/$program" $args >"$work/console" 2>&1)
    got=$?
    check "$program $args on $today: exit status $got, expected $want" test "$got" = "$want"
  done
  # The last run with a report: the 14th, with the debug log.
  rm -rf "$work/run" && mkdir "$work/run" && cp "$doc/T-MAIL.LOG" "$work/run/"
  (cd "$work/run" && faketime "2026-03-14 12:00:00" "$prefix/bin/$program" -D T-MAIL.LOG >/dev/null)
  check "$program writes a report that reads as code page 437" \
    bash -c "iconv -f CP437 -t UTF-8 '$work/run/T-MAIL.VRX' | grep -q '^╔═══'"
  check "$program writes the debug log beside the log" \
    grep -q "^------ Vornex $version Debug log of 14/03 generated at 14/03/2026" "$work/run/VORNEX.DBG"
  check "$program --version shows the version" grep -q "^VORNEX $version " <("$prefix/bin/$program" --version)
done

# The nightly job, run the way cron runs it: on the 15th it reports the 14th and keeps the report;
# on a day without activity it warns and still succeeds; without the log it fails.
nightly() {  # nightly DATE LOG: runs the installed nightly.sh with the installed programs
  (cd "$work" && VORNEX_BIN="$prefix/bin" faketime "$1 00:05:00" "$share/nightly.sh" "$2" "$work/archive" \
    >"$work/nightly.out" 2>&1)
}
rm -rf "$work/run" "$work/archive" && mkdir "$work/run" && cp "$doc/T-MAIL.LOG" "$work/run/t-mail.log"
check "nightly.sh succeeds on a day with activity" nightly 2026-03-15 "$work/run/t-mail.log"
check "nightly.sh says nothing on a day with activity" test ! -s "$work/nightly.out"
check "nightly.sh keeps the day's report as 2026-03-14.VRX" cmp -s "$work/run/T-MAIL.VRX" "$work/archive/2026-03-14.VRX"
check "nightly.sh keeps its web page as 2026-03-14.html" \
  cmp -s <("$prefix/bin/vornex-view" --html "$work/run/T-MAIL.VRX") "$work/archive/2026-03-14.html"
rm -rf "$work/archive"
# shellcheck disable=SC2016 # the arguments of the inner shell
check "nightly.sh finds the installed programs without VORNEX_BIN" \
  env -u VORNEX_BIN PATH=/usr/bin:/bin sh -c 'cd "$1" && faketime "2026-03-15 00:05:00" "$2" "$3" "$1/archive" >"$1/nightly.out" 2>&1' \
  sh "$work" "$share/nightly.sh" "$work/run/t-mail.log"
check "and keeps the report" cmp -s "$work/run/T-MAIL.VRX" "$work/archive/2026-03-14.VRX"
check "nightly.sh succeeds on a day without activity" nightly 2026-06-02 "$work/run/t-mail.log"
check "nightly.sh warns on a day without links" grep -q 'no links on 2026-06-01' "$work/nightly.out"
check "nightly.sh keeps the empty day's report too" test -s "$work/archive/2026-06-01.VRX"
fails() { ! "$@"; }
check "nightly.sh fails without the log" fails nightly 2026-03-15 "$work/run/NONE.LOG"
check "nightly.sh says the log was not found" grep -q 'was not found' "$work/nightly.out"
# A fatal stop with 5 (the report would be a folder) is no empty day, though both end with 5.
mkdir -p "$work/stuck/T-MAIL.VRX" && cp "$doc/T-MAIL.LOG" "$work/stuck/t-mail.log"
check "nightly.sh fails when the report cannot be written" fails nightly 2026-03-15 "$work/stuck/t-mail.log"
check "nightly.sh passes on the program's message" \
  grep -q 'Runtime error 5 at creating .*T-MAIL.VRX. (access denied); no report for 2026-03-14' "$work/nightly.out"

# A day busier than the real-mode heap holds: vornex stops with 203 and the job falls back on
# vornex-pm, whose report lists all 7000 sessions.
awk 'BEGIN { for (i = 0; i < 7000; i++) {
  h = int(i / 300) % 24; m = int(i / 5) % 60
  printf "14/03 %02d:%02d:00 \376 Incoming call: CONNECT 33600\r\n", h, m
  printf "14/03 %02d:%02d:30 \376 2:5020/%d, bytes 100/200, time 0:00:30\r\n", h, m, i % 3000 + 1
} }' >"$work/run/t-mail.log"
check "nightly.sh makes a very busy day's report with vornex-pm" nightly 2026-03-15 "$work/run/t-mail.log"
check "nightly.sh tells it used vornex-pm" grep -q 'with vornex-pm' "$work/nightly.out"
check "the very busy day's report totals 7000 sessions" \
  grep -aq '^. Total .......  7000 ' "$work/archive/2026-03-14.VRX"

# The installed viewer on the installed programs' report: the diamonds as glyphs, and a page.
(cd "$work/run" && rm -f ./* && cp "$doc/T-MAIL.LOG" . && faketime "2026-03-14 12:00:00" "$prefix/bin/vornex" T-MAIL.LOG >/dev/null)
check "vornex-view shows the date between diamonds" \
  grep -q '║ ♦  14/03/26  ♦ ║' <("$prefix/bin/vornex-view" "$work/run/T-MAIL.VRX")
check "vornex-view --html makes a page titled with the day" \
  grep -q '<title>Vornex report of 14/03/26</title>' <("$prefix/bin/vornex-view" --html "$work/run/T-MAIL.VRX")

# The installed summary of the installed example log, as a posting and as JSON.
check "vornex-summary sums up the example log's five days" \
  grep -q '^   Period totals : 81 calls: 39 mail in, 12 terminal, 30 out' <(cd "$work/run" && faketime "2026-03-15 12:00:00" "$prefix/bin/vornex-summary" \
    --from 10/03 --to 14/03 T-MAIL.LOG | iconv -f CP437 -t UTF-8)
check "vornex-summary --version tells the version" \
  test "$("$prefix/bin/vornex-summary" --version)" = "vornex-summary $version"

printf 'install: %d passed, %d failed\n' "$passed" "$failed"
[ "$failed" -eq 0 ]
