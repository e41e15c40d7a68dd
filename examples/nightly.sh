#!/bin/sh
# The nightly statistics of a mailer's log, for cron. Run shortly after
# midnight, it reports on the day that has just ended and acts on the exit
# status of vornex:
#
#   5 0 * * *  /usr/share/vornex/nightly.sh /var/fido/T-MAIL.LOG /var/fido/stats
#
#   nightly.sh LOG [ARCHIVE]
#
# LOG      the mailer's log, named as vornex takes it (a folder ending in "/"
#          means its T-MAIL.LOG; any case); the report (the log's name with
#          .VRX) is written beside it, so its folder must be writable for the
#          user of the job.
# ARCHIVE  optional: a folder where each day's report is kept as YYYY-MM-DD.VRX,
#          and beside it the report as a web page, YYYY-MM-DD.html. The month
#          of that day is summed up there too, each night afresh, by
#          vornex-summary, against the month before: YYYY-MM.TXT (the
#          posting, code page 437), YYYY-MM.utf8.txt (the same as UTF-8, for
#          a browser), YYYY-MM.html (the web page, linking the index, the
#          months before and after and the days' pages) and YYYY-MM.csv (its
#          days, which the index is made from); index.html is a table of the
#          twelve newest months, each linking its page and posting.
#          Each file is written fresh and renamed into place, readable by
#          all (0644 whatever the umask, for a web server; a folder the job
#          makes is 0755, one that is there keeps its mode).
#
# Exit status 0 when the day's report was made; a day without sessions or
# links is reported too, with a warning line on standard error, which cron
# mails to the owner of the job. Exit status 1, with a message, when no report
# was made: the log is missing, or a file could not be read or written (the
# program's "Runtime error N at ..." line, and what N means), or the month's
# summary could not be written. A day too busy for the heap of vornex (Runtime
# error 203) is made again with vornex-pm. What vornex says on standard error
# (such as a log that holds no line of a mailer's log) is passed on. Stopped by
# INT, TERM or HUP, the job removes its temporary files and ends by that signal;
# no half-written file takes a name in the archive.
#
# The programs are those of the installation the job belongs to (installed as
# PREFIX/share/vornex/nightly.sh, they are in PREFIX/bin), else those on PATH;
# VORNEX_BIN names another folder.
set -u

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: nightly.sh LOG [ARCHIVE]" >&2
  exit 1
fi
log=$1
archive=${2:-}
bin=${VORNEX_BIN:+$VORNEX_BIN/}
installed=$(dirname -- "$0")/../../bin
if [ -z "$bin" ] && [ -x "$installed/vornex" ]; then
  bin=$installed/
fi
# The day that has just ended, as vornex -1 takes it: noon of yesterday, which
# is a day back even after a night that was an hour short or long.
if ! noon=$(date -d "$(date +%Y-%m-%d) 12:00:00" +%s) || ! day=$(date -d "@$((noon - 86400))" +%Y-%m-%d); then
  echo "nightly.sh: date cannot tell yesterday's date" >&2
  exit 1
fi

# The file a DOS-style name stands for, found the way vornex finds it: "\" as
# "/", a drive letter dropped, each part of the path the name that exists in
# that case, else the first one in byte order that differs only in case.
host_path() {
  # shellcheck disable=SC1003 # one backslash
  rest=$(printf '%s' "$1" | tr '\\' '/')
  case $rest in [A-Za-z]:*) rest=${rest#??} ;; esac
  case $rest in /*) found="" ;; *) found="." ;; esac
  old_ifs=$IFS
  IFS=/
  set -f
  for part in $rest; do
    [ -n "$part" ] || continue
    if [ ! -e "$found/$part" ] && [ -d "${found:-/}" ]; then
      # shellcheck disable=SC2012 # names with a line end are not a mailer's
      match=$(ls -A -- "${found:-/}" | LC_ALL=C sort | LC_ALL=C awk -v want="$part" \
        'toupper($0) == toupper(want) { print; exit }')
      [ -n "$match" ] && part=$match
    fi
    found="$found/$part"
  done
  IFS=$old_ifs
  set +f
  printf '%s\n' "$found"
}

# The job's own temporary files: the console and standard error of the run
# (in $TMPDIR), and the file being written into the archive. They are removed
# when the job ends, and when it is stopped by INT, TERM or HUP (sh runs no
# EXIT trap on a signal); then the job ends by that signal, so that whoever
# started it sees it killed (status 128+N in a shell). A signal that comes
# while a program of the job runs is acted on when that program has ended.
console='' errors='' fresh=''
# shellcheck disable=SC2317 # called by the traps
clean_up() { rm -f -- ${console:+"$console"} ${errors:+"$errors"} ${fresh:+"$fresh"}; }
# shellcheck disable=SC2317 # called by the traps
stopped_by() {  # stopped_by SIGNAL STATUS
  clean_up
  trap - "$1" EXIT
  kill -s "$1" $$
  exit "$2"
}
trap clean_up EXIT
trap 'stopped_by INT 130' INT
trap 'stopped_by TERM 143' TERM
trap 'stopped_by HUP 129' HUP

# The console of the run, for telling a fatal stop from an empty day: both
# may end with 2, 3, 4 or 5, but only a fatal stop ends with "Runtime error".
console=$(mktemp) || { echo "nightly.sh: no temporary file for the console" >&2; exit 1; }
errors=$(mktemp) || { echo "nightly.sh: no temporary file for standard error" >&2; exit 1; }
run() {
  "$1" -1 "$log" >"$console" 2>"$errors"
  ran=$?
  cat "$errors" >&2
  return "$ran"
}

run "${bin}vornex"
status=$?
if [ "$status" -eq 203 ]; then
  echo "nightly.sh: $day was too busy for vornex; making the report with vornex-pm" >&2
  run "${bin}vornex-pm"
  status=$?
fi

# The error numbers of a fatal stop, in words.
error_words() {
  case $1 in
    2) echo "file not found" ;;
    3) echo "path not found" ;;
    4) echo "too many open files" ;;
    5) echo "access denied" ;;
    100) echo "disk read error" ;;
    101) echo "disk write error" ;;
    103) echo "file not open" ;;
    203) echo "heap exhausted" ;;
    *) echo "error $1" ;;
  esac
}


# A fatal stop is the console's last line, after a section's label or the
# progress line's CR as the case may be.
stopped=$(tr '\r' '\n' <"$console" | tail -n 1 | grep -ao 'Runtime error [0-9][0-9]* at .*')
if [ -n "$stopped" ]; then
  number=$(printf '%s\n' "$stopped" | sed -n 's/^Runtime error \([0-9]*\) .*/\1/p')
  echo "nightly.sh: $stopped ($(error_words "$number")); no report for $day" >&2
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

# into_archive NAME COMMAND...: what COMMAND writes into the file named by
# $fresh becomes ARCHIVE/NAME. It is written as a fresh file in the archive
# and renamed over NAME, so that a link planted at NAME is replaced, never
# written through, and a folder there is no place for it (mv -T).
into_archive() {
  name=$1
  shift
  (umask 022 && mkdir -p -- "$archive") || return 1
  fresh=$(mktemp "$archive/.nightly.XXXXXXXX") || return 1
  if "$@" && [ -f "$fresh" ] && [ ! -L "$fresh" ] && chmod 644 "$fresh" && mv -f -T -- "$fresh" "$archive/$name"; then
    fresh=''
    return 0
  fi
  rm -f -- "$fresh"
  fresh=''
  return 1
}
# A copy of the run's own report: a plain file of one name (a link or hard
# link planted at the report's name after the run is not the run's report),
# copied as itself (a link swapped in meanwhile is copied as a link, and
# refused).
# shellcheck disable=SC2317 # called by into_archive
copy_report() { [ -f "$report" ] && [ ! -L "$report" ] && [ "$(stat -c %h -- "$report")" = 1 ] && cp -P -- "$report" "$fresh"; }
# shellcheck disable=SC2317 # called by into_archive
page_of_report() { "${bin}vornex-view" --html "$archive/$day.VRX" >"$fresh"; }

if [ -n "$archive" ]; then
  # The console names the report as vornex wrote it.
  report=$(sed -n 's/^   Statistics : //p' "$console" | head -n 1)
  [ -n "$report" ] && report=$(host_path "$report")
  if ! into_archive "$day.VRX" copy_report; then
    echo "nightly.sh: the report $report could not be kept in $archive" >&2
    exit 1
  fi
  if ! into_archive "$day.html" page_of_report; then
    echo "nightly.sh: the web page of the report could not be kept in $archive" >&2
    exit 1
  fi

  # The month so far (the whole month after its last day), read from the log
  # that vornex read and the logs rotated from it since the month before began
  # (T-MAIL.LOG.1, T-MAIL.LOG.2.gz, ...: one written to before then holds none
  # of the lines of either month), which the summary reads as one, oldest
  # first; the month before is what the month is compared with.
  month=${day%-??}
  if ! since=$(date -d "$month-01 -1 month" +%Y-%m-01); then
    echo "nightly.sh: date cannot tell the month before $month" >&2
    exit 1
  fi
  logfile=$(host_path "$(sed -n 's/^   Using log  : //p' "$console" | head -n 1)")
  # shellcheck disable=SC2317 # called by into_archive
  month_summary() {  # month_summary OPTION...: into $fresh
    set -- "$@" -o "$fresh" -- "$logfile"
    for rotated in "$logfile".*; do
      [ -f "$rotated" ] && [ -n "$(find "$rotated" -maxdepth 0 -newermt "$since" 2>/dev/null)" ] &&
        set -- "$@" "$rotated"
    done
    "${bin}vornex-summary" --month "$month" "$@"
  }
  # The posting (code page 437, for posting), the same as UTF-8 text (for a
  # browser), the web page linking the archive around it, and the table of
  # the month's days that the index is made from.
  for name in "$month.TXT" "$month.utf8.txt" "$month.html" "$month.csv"; do
    case $name in
      *.TXT) set -- --format text ;;
      *.utf8.txt) set -- --format text --utf8 ;;
      *.html) set -- --format html --links ;;
      *) set -- --format csv --table days ;;
    esac
    # vornex has said it already when the log holds no line of a mailer's log.
    if ! into_archive "$name" month_summary "$@" 2>"$errors"; then
      cat "$errors" >&2
      echo "nightly.sh: the summary of $month could not be written to $archive/$name" >&2
      exit 1
    fi
    grep -v "holds no line of a mailer's log" "$errors" >&2
  done
  # The twelve newest months of the archive, each linking its page and posting.
  # shellcheck disable=SC2317 # called by into_archive
  index_of_months() { "${bin}vornex-summary" --index "$archive" -o "$fresh"; }
  if ! into_archive index.html index_of_months 2>"$errors"; then
    cat "$errors" >&2
    echo "nightly.sh: the index $archive/index.html could not be written" >&2
    exit 1
  fi
fi
exit 0
