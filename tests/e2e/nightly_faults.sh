#!/usr/bin/env bash
# The nightly job (examples/nightly.sh) on a sysop's machine rather than a tidy one: a locale that
# sorts names unlike byte order, a umask that keeps new files private, each fatal stop of the
# programs named in words, and archive files that cannot be written. The job runs at 00:05 on
# 16 June 2027 under faketime and reports on the 15th.
#
#   nightly_faults.sh BUILD_DIR      (the folder that holds vornex and the other programs)
#
# Needs bash, coreutils, faketime, strace, the time zone data, and the en_US locale (installed, or
# made here with localedef from the sources of Debian's package locales). As root it runs in a
# mount namespace of its own, where an archive can be a file system made read-only.
set -u
export LC_ALL=C
export TZ=Europe/Berlin
# faketime's preload comes before any sanitizer runtime; tell ASan not to mind.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

[ $# -eq 1 ] || { echo "usage: nightly_faults.sh BUILD_DIR" >&2; exit 2; }
if [ "$(id -u)" -eq 0 ] && [ -z "${VORNEX_OWN_MOUNTS:-}" ] && unshare -m --propagation private true 2>/dev/null; then
  VORNEX_OWN_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
fi
bin=$(cd -- "$1" && pwd) || exit 2
job=$(cd "$(dirname -- "$0")/../../examples" && pwd)/nightly.sh
[ -f /usr/share/zoneinfo/Europe/Berlin ] || { echo "nightly_faults.sh: no time zone data (Debian package tzdata)" >&2; exit 2; }
command -v strace >/dev/null 2>&1 || { echo "nightly_faults.sh: no strace (Debian package strace)" >&2; exit 2; }

top=$(mktemp -d "${TMPDIR:-/tmp}/vornex-nightly-faults.XXXXXX") || exit 2
trap 'rm -rf "$top"' EXIT
work=$top/run locales=$top/locales
mkdir -p "$work" "$locales" || exit 2
# shellcheck source=tests/e2e/check.sh
. "$(dirname "${BASH_SOURCE[0]}")/check.sh"

now='2027-06-16 00:05:00'
day=2027-06-15

# A log with one session on each day named.
log_of() {
  local day
  for day in "$@"; do
    printf '%s 10:00:00 \376 Incoming call: CONNECT 33600\r\n' "$day"
    printf '%s 10:01:30 \376 2:5020/1042, bytes 12000/3000, time 0:01:30\r\n' "$day"
  done
}
fresh() {  # fresh: nothing in $work but the job's own temporary folder
  rm -rf "${work:?}"/* && mkdir -p "$work/tmp"
}
# nightly LOG [NAME=VALUE...]: the job at $now in $work with the programs of $programs (the
# build's unless set), the environment added, the archive $work/archive and TMPDIR $work/tmp;
# prints its exit status and what it said.
programs=$bin
nightly() {
  local log=$1
  shift
  (cd "$work" && env VORNEX_BIN="$programs" TMPDIR="$work/tmp" "$@" faketime "$now" sh "$job" "$log" "$work/archive" \
    >"$work/said" 2>&1)
  echo "$?|$(tr '\n' ' ' <"$work/said")"
}
# The month's posting: the sessions of 15/06 and of 14/06 as it lists them.
posted() {
  printf '%s %s' "$(grep -ac '^. 15/06/27 . *1 *0 *0 . *1 *0 ' "$work/archive/2027-06.TXT" 2>/dev/null)" \
    "$(grep -ac '^. 14/06/27 . *1 *0 *0 . *1 *0 ' "$work/archive/2027-06.TXT" 2>/dev/null)"
}
# What the job leaves that is none of its kept files: temporary files in the archive (its own and
# those of the programs), anything in a folder planted in the archive, anything in its TMPDIR.
leftovers() {
  find "$work/archive" -mindepth 1 \( -name '.*' -o -path "$work/archive/*/*" \) -printf '%P ' 2>/dev/null
  find "$work/tmp" -mindepth 1 -printf 'tmp/%P ' 2>/dev/null
}

echo "--- under a locale that sorts names unlike byte order"
# vornex takes each part of a path in capitals, else the first name in byte order that differs
# only in case; the job must find the same file, whatever the locale's order of names. Each row:
# what is there (live: the log of the day, stale: a log of the day before, old: an old report),
# the log as given, and the report vornex writes.
locale_env=()
if locale -a 2>/dev/null | grep -qix 'en_US\.utf-\{0,1\}8'; then
  locale_env=(LC_ALL=en_US.UTF-8)
elif [ -f /usr/share/i18n/locales/en_US ] && localedef -i en_US -f UTF-8 "$locales/en_US.UTF-8" >/dev/null 2>&1; then
  locale_env=(LOCPATH="$locales" LC_ALL=en_US.UTF-8)
fi
if [ ${#locale_env[@]} -eq 0 ]; then
  echo "skip: no en_US.UTF-8 locale, nor its source to make it (Debian package locales: tools/setup.sh test)"
else
  check "the locale sorts lower case first, unlike byte order" "fido Fido t-mail.vrx T-mail.vrx " \
    "$(printf '%s\n' Fido fido T-mail.vrx t-mail.vrx | env "${locale_env[@]}" sort | tr '\n' ' ')"
  rows=(
    "folders Fido and fido|fido/T-MAIL.LOG|Fido/T-MAIL.VRX|live=Fido/T-MAIL.LOG stale=fido/T-MAIL.LOG old=fido/T-MAIL.VRX"
    "folders FIDO and fido|fido/T-MAIL.LOG|FIDO/T-MAIL.VRX|live=FIDO/T-MAIL.LOG stale=fido/T-MAIL.LOG old=fido/T-MAIL.VRX"
    "old reports T-mail.vrx and t-mail.vrx|fido/T-MAIL.LOG|fido/T-mail.vrx|live=fido/T-MAIL.LOG old=fido/T-mail.vrx old=fido/t-mail.vrx"
    "an old t-mail.vrx beside T-MAIL.VRX|FIDO/T-MAIL.LOG|FIDO/T-MAIL.VRX|live=FIDO/T-MAIL.LOG old=FIDO/t-mail.vrx old=FIDO/T-MAIL.VRX"
    "logs T-mail.log and t-mail.log|fido/t-mail.log|fido/T-MAIL.VRX|live=fido/T-mail.log stale=fido/t-mail.log"
  )
  for row in "${rows[@]}"; do
    IFS='|' read -r what given report files <<<"$row"
    fresh
    for file in $files; do
      mkdir -p "$work/$(dirname -- "${file#*=}")"
      case $file in
        live=*) log_of 15/06 >"$work/${file#*=}" ;;
        stale=*) log_of 14/06 >"$work/${file#*=}" ;;
        old=*) echo "an old report" >"$work/${file#*=}" ;;
      esac
    done
    check "$what: status, nothing said" "0|" "$(nightly "$work/$given" "${locale_env[@]}")"
    check "$what: the report vornex wrote is kept, with the day's session" yes \
      "$(cmp -s "$work/$report" "$work/archive/$day.VRX" && grep -aq '2:5020/1042' "$work/$report" && echo yes)"
    check "$what: the month's posting is of the log vornex read" "1 0" "$(posted)"
  done
fi

echo "--- the modes of what the archive keeps"
# The archive is for a web server: every file the job puts there is 0644 under any umask, also
# where an older file of that name was private. A folder the job makes is 0755 (else its 0644
# files could not be read through it); one that was there keeps its mode, the sysop's to choose.
kept="644 2027-06-15.VRX 644 2027-06-15.html 644 2027-06.TXT 644 2027-06.csv 644 2027-06.html 644 2027-06.utf8.txt 644 index.html "
rows=(
  "umask 022, no archive yet|022|-|755"
  "umask 077, no archive yet|077|-|755"
  "umask 022, an archive of 0750 whose files are 0600|022|750|750"
  "umask 077, an archive of 0750 whose files are 0600|077|750|750"
)
for row in "${rows[@]}"; do
  IFS='|' read -r what mask folder_mode expected <<<"$row"
  fresh
  mkdir -p "$work/fido" && log_of 15/06 >"$work/fido/T-MAIL.LOG"
  if [ "$folder_mode" != - ]; then
    mkdir -p "$work/archive"
    for name in 2027-06-15.VRX 2027-06-15.html 2027-06.TXT 2027-06.utf8.txt 2027-06.html 2027-06.csv index.html; do
      echo "old" >"$work/archive/$name" && chmod 600 "$work/archive/$name"
    done
    chmod "$folder_mode" "$work/archive"
  fi
  check "$what: status, nothing said" "0|" "$(umask "$mask" && nightly "$work/fido/T-MAIL.LOG")"
  check "$what: the archive's mode" "$expected" "$(stat -c %a "$work/archive")"
  check "$what: every file kept 0644" "$kept" \
    "$(find "$work/archive" -mindepth 1 -printf '%m %f\n' | sort -k 2 | tr '\n' ' ')"
done

echo "--- each fatal stop in words, and the statuses that share its number"
# The real programs, each stopped by a system call that fails as the number's cause would (strace
# injects the error), in a folder of programs that stands for the build's. The call is found by
# its place in a run of the program just like the job's.
fake=$work/fake
setup_fake() {  # the build's programs in $fake; the one INJECT_INTO names runs under strace with $INJECT
  local program
  rm -rf "$fake" && mkdir -p "$fake"
  ln -s "$bin/vornex-view" "$bin/vornex-summary" "$fake/"
  for program in vornex vornex-pm; do
    # shellcheck disable=SC2016 # the wrapper's own expansions
    {
      printf '#!/bin/sh\n# %s, with one system call failing as INJECT says (strace -e inject=)\n' "$program"
      printf 'case ${INJECT_INTO:-vornex} in %s) ;; *) exec "%s" "$@" ;; esac\n' "$program" "$bin/$program"
      # (LeakSanitizer, of a sanitizer build, cannot work under strace.)
      printf 'export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"\n'
      printf 'exec strace -o /dev/null -e trace="${INJECT%%%%:*}" -e inject="$INJECT" "%s" "$@"\n' "$bin/$program"
    } >"$fake/$program"
    chmod +x "$fake/$program"
  done
}
# call_number PROGRAM CALLS AWK: the number of the call of the first of CALLS that AWK picks from
# a trace of PROGRAM over the job's log as the job runs it, in the environment of the wrappers
# (the run's report then removed).
call_number() {
  (cd "$work" && ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" faketime "$now" \
    strace -o "$work/trace" -e trace="$2" "$bin/$1" -1 "$work/fido/T-MAIL.LOG" </dev/null >/dev/null 2>&1)
  rm -f -- "$work/fido/T-MAIL.VRX"
  awk -v call="${2%%,*}" "$3" "$work/trace"
}
# The report's creation, the first read of the log (a plain file is read at places), the first
# write into the report, and the reservation of the heap (the last MAP_NORESERVE mapping before
# the program opens a folder).
created='/^openat\(/ { n++ } /O_TMPFILE/ { print n; exit }'
read_log='/^pread64\(/ { n++ } /Incoming call/ { print n; exit }'
wrote='/^write\(/ { n++ } /^write\([3-9]/ { print n; exit }'
reserved='/^mmap\(/ { n++; if (/MAP_NORESERVE/) last = n } /^openat\(.*O_DIRECTORY/ { print last; exit }'
busy_log() {
  awk 'BEGIN { for (i = 0; i < 7000; i++) {
    t = i * 10; stamp = sprintf("15/06 %02d:%02d:%02d", int(t / 3600), int(t / 60) % 60, t % 60)
    printf "%s \376 Incoming call: CONNECT 33600\r\n%s \376 2:5020/%d, bytes 100/20, time 0:00:05\r\n", stamp, stamp, 1 + i % 7 } }'
}
R="${work^^}/FIDO/T-MAIL"
no_report="no report for $day"
rows=(
  "file not found|vornex|openat|$created|ENOENT|Runtime error 2 at creating $R.VRX. (file not found); $no_report"
  "path not found|vornex|openat|$created|ENOTDIR|Runtime error 3 at creating $R.VRX. (path not found); $no_report"
  "too many open files|vornex|openat|$created|EMFILE|Runtime error 4 at creating $R.VRX. (too many open files); $no_report"
  "access denied|vornex|openat|$created|EACCES|Runtime error 5 at creating $R.VRX. (access denied); $no_report"
  "disk read error|vornex|pread64|$read_log|EIO|Runtime error 100 at reading $R.LOG. (disk read error); $no_report"
  "disk write error|vornex|write|$wrote|ENOSPC|Runtime error 101 at writing $R.VRX. (disk write error); $no_report"
  "file not open|vornex|write|$wrote|EBADF|Runtime error 103 at writing $R.VRX. (file not open); $no_report"
  "heap exhausted, after the retry with vornex-pm|vornex-pm|mmap|$reserved|ENOMEM|Runtime error 203 at reserving the heap. (heap exhausted); $no_report"
)
for row in "${rows[@]}"; do
  IFS='|' read -r what program call pick error said <<<"$row"
  fresh
  mkdir -p "$work/fido"
  if [ "$program" = vornex-pm ]; then
    busy_log >"$work/fido/T-MAIL.LOG"
    said="nightly.sh: $day was too busy for vornex; making the report with vornex-pm nightly.sh: $said"
  else
    log_of 15/06 >"$work/fido/T-MAIL.LOG"
    said="nightly.sh: $said"
  fi
  setup_fake
  number=$(call_number "$program" "$call,openat" "$pick")
  check "$what: the call to fail found in a run of $program" yes "$([ -n "$number" ] && echo yes)"
  check "$what: status 1, the program's stop in words" "1|$said " \
    "$(programs=$fake nightly "$work/fido/T-MAIL.LOG" INJECT_INTO="$program" INJECT="$call:error=$error:when=${number:-1}")"
  check "$what: nothing kept" "" "$(ls -A "$work/archive" 2>/dev/null)"
done

# No program stops with another number; one that did is named by it. A vornex that says what a
# fatal stop says.
fresh
mkdir -p "$work/fido" "$fake" && log_of 15/06 >"$work/fido/T-MAIL.LOG"
printf '#!/bin/sh\nprintf "   Statistics : T-MAIL.VRX\\n   Sessions   : Runtime error 150 at writing T-MAIL.VRX.\\n"\nexit 150\n' \
  >"$fake/vornex"
chmod +x "$fake/vornex"
check "a number the job does not know: status 1, the number named" \
  "1|nightly.sh: Runtime error 150 at writing T-MAIL.VRX. (error 150); $no_report " \
  "$(programs=$fake nightly "$work/fido/T-MAIL.LOG")"

# Exit status 3 that is no fatal stop: a day whose only session took no time.
fresh
mkdir -p "$work/fido"
printf '15/06 10:00:00 \376 Incoming call: CONNECT 33600\r\n15/06 10:00:00 \376 2:5020/1042, bytes 12000/3000, time 0:00:00\r\n' \
  >"$work/fido/T-MAIL.LOG"
check "exit status 3 with no Runtime error: a warning, status 0" "0|nightly.sh: no time on line on $day (exit status 3) " \
  "$(nightly "$work/fido/T-MAIL.LOG")"
check "exit status 3 with no Runtime error: the report kept" yes \
  "$(cmp -s "$work/fido/T-MAIL.VRX" "$work/archive/$day.VRX" && echo yes)"

echo "--- archive files that cannot be written"
# A folder where a kept file goes: the job fails, names the file, and leaves nothing half-made
# (no temporary file, nothing put inside the folder).
A=$work/archive
rows=(
  "the month's posting a folder|2027-06.TXT|the summary of 2027-06 could not be written to $A/2027-06.TXT"
  "the month's page a folder|2027-06.html|the summary of 2027-06 could not be written to $A/2027-06.html"
  "the index a folder|index.html|the index $A/index.html could not be written"
  "the day's report a folder|$day.VRX|the report $work/fido/T-MAIL.VRX could not be kept in $A"
  "the day's page a folder|$day.html|the web page of the report could not be kept in $A"
)
for row in "${rows[@]}"; do
  IFS='|' read -r what folder said <<<"$row"
  fresh
  mkdir -p "$work/fido" "$A/$folder" && log_of 15/06 >"$work/fido/T-MAIL.LOG"
  out=$(nightly "$work/fido/T-MAIL.LOG")
  check "$what: status 1, the file named last" "1|nightly.sh: $said" "${out%%|*}|$(tail -n 1 "$work/said")"
  check "$what: nothing left half-made" "" "$(leftovers)"
done

# The archive read-only once the day's files are in it, when the job next makes a file there (its
# mktemp, looked up on PATH, does it first): as root a file system of its own remounted read-only
# (root may write any folder), else the folder's write bits taken away.
fresh
mkdir -p "$work/fido" "$A" "$work/hook" && log_of 15/06 >"$work/fido/T-MAIL.LOG"
made_read_only=""
if [ "$(id -u)" -ne 0 ]; then
  made_read_only="chmod a-w"
elif [ -n "${VORNEX_OWN_MOUNTS:-}" ] && mount -t tmpfs -o size=4m tmpfs "$A" 2>/dev/null; then
  made_read_only="mount -o remount,ro"
fi
if [ -z "$made_read_only" ]; then
  echo "skip: a read-only archive needs, as root, a mount namespace of the test's own"
else
  cat >"$work/hook/mktemp" <<HOOK
#!/bin/sh
case \$* in "$A"/*) [ ! -e "$A/$day.html" ] || $made_read_only "$A" || exit 9 ;; esac
exec "$(command -v mktemp)" "\$@"
HOOK
  chmod +x "$work/hook/mktemp"
  out=$(nightly "$work/fido/T-MAIL.LOG" PATH="$work/hook:$PATH")
  check "a read-only archive: status 1, the month's posting named" \
    "1|nightly.sh: the summary of 2027-06 could not be written to $A/2027-06.TXT" "${out%%|*}|$(tail -n 1 "$work/said")"
  check "a read-only archive: the day's files kept, no month file, nothing left half-made" \
    "2027-06-15.VRX 2027-06-15.html |" "$(find "$A" -mindepth 1 -printf '%f\n' | sort | tr '\n' ' ')|$(leftovers)"
  if [ "$made_read_only" = "chmod a-w" ]; then chmod u+w "$A"; else umount "$A"; fi
fi

[ "$failures" -eq 0 ]
