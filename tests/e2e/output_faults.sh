#!/usr/bin/env bash
# What whoever may write the log's folder can plant at the names of the report
# and the debug log, and what a busy machine does to a run: links, hard links
# and FIFOs at the names before the run and during it, a debug log the run may
# write but not read, two runs over one folder at once, and too little address
# space.
#
#   output_faults.sh REAL_MODE_PROGRAM PROTECTED_MODE_PROGRAM
#
# Every check is shown. The run as another user needs root and setpriv, and is
# skipped with a message without them; the address-space sweep is skipped in a
# sanitizer build (VORNEX_SANITIZED set), whose shadow memory needs terabytes of
# address space. Exit status: 0 when all checks pass, 1 when any fails, 2 when
# the script cannot run.
#
# Needs bash, coreutils (timeout, mkfifo) and cmp; setpriv (util-linux) for the
# run without rights.

set -u
export LC_ALL=C

. "$(dirname "${BASH_SOURCE[0]}")/check.sh"

[ $# -eq 2 ] || die "usage: output_faults.sh REAL_MODE_PROGRAM PROTECTED_MODE_PROGRAM"
real=$(program_path "$1") || exit 2
protected=$(program_path "$2") || exit 2

work=$(mktemp -d "${TMPDIR:-/tmp}/vornex-outputs.XXXXXX") || die "mktemp failed"
trap 'exec 3>&- 2>/dev/null; rm -rf "$work"' EXIT

# Two days of 300 mail sessions each with 300 remote nodes, after 20,000 lines of
# an earlier day: long enough a run for two to meet.
log="$work/T-MAIL.LOG"
for ((i = 0; i < 20000; i++)); do
  printf '04/03 %02d:%02d:%02d Outgoing call to 2:5020/%d\r\n' $((i / 3600 % 24)) $((i / 60 % 60)) $((i % 60)) "$i"
done >"$log"
for day in 05/03 06/03; do
  for ((i = 0; i < 300; i++)); do
    printf '%s %02d:%02d:05 \376 Incoming call: CONNECT 33600\r\n' "$day" $((i / 60)) $((i % 60))
    printf '%s %02d:%02d:50 \376 2:5020/%d, bytes %d/%d, time 0:00:45\r\n' "$day" $((i / 60)) $((i % 60)) \
      $((i + 1)) $((1000 + i)) $((50 * i))
  done
done >>"$log"

# What is fed after the log into a FIFO in its place: lines of a later day, so
# that the reader, which reads in blocks, gets to the sessions before the end.
filler="$work/filler"
for ((i = 0; i < 5000; i++)); do printf '07/03 12:00:00 Outgoing call to 2:5020/%d\r\n' "$i"; done >"$filler"

# A folder that the planted links point into, with one file in it.
elsewhere="$work/elsewhere"
elsewhere_names() { (cd "$elsewhere" && ls -A | tr '\n' ' '); }
reset_elsewhere() {
  rm -rf "$elsewhere" && mkdir "$elsewhere" && printf 'not to be written\n' >"$elsewhere/victim"
}
victim_kept() { printf 'not to be written\n' | cmp -s - "$elsewhere/$1" && echo yes || echo "changed"; }

# run PROGRAM DIR ARGS...: the program in DIR, at most 10 seconds (124 when it
# hangs); DIR.out is the console with CR LF read as LF, DIR.status the status.
run() {
  local program=$1 dir=$2
  shift 2
  (cd "$dir" && exec timeout 10 "$program" "$@" </dev/null 3>&-) | sed 's/\r$//' >"$dir.out"
  echo "${PIPESTATUS[0]}" >"$dir.status"
}
status() { cat "$1.status"; }
last_line() { tail -n 1 -- "$1.out"; }
fresh() {  # a folder with a copy of the log
  rm -rf "$1" && mkdir -p "$1" && cp -- "$log" "$1/"
}

for program in "$real" "$protected"; do
  name=$(basename -- "$program")
  fresh "$work/reference-$name" && run "$program" "$work/reference-$name" -T05/03 T-MAIL.LOG
  check "$name: the reference run ends normally" 0 "$(status "$work/reference-$name")"
done

echo "--- planted before the run: each output x what is at its name"
# output: the name planted, the key, what the refusal says, the other output.
outputs=("report|T-MAIL.VRX||creating|VORNEX.DBG"
  "debug log with -D|VORNEX.DBG|-D|creating|T-MAIL.VRX"
  "debug log with -D+|VORNEX.DBG|-D+|opening for appending|T-MAIL.VRX")
plants=(elsewhere dangling hard-link fifo other-output log)
for program in "$real" "$protected"; do
  name=$(basename -- "$program")
  for output in "${outputs[@]}"; do
    IFS='|' read -r what target key action other <<<"$output"
    for plant in "${plants[@]}"; do
      dir="$work/plant-$name-${target%.*}${key}-$plant"
      fresh "$dir" && reset_elsewhere
      keys=("$key")
      case "$plant" in
        elsewhere) ln -s ../elsewhere/victim "$dir/$target" ;;
        dangling) ln -s ../elsewhere/made-by-the-run "$dir/$target" ;;
        hard-link) ln "$elsewhere/victim" "$dir/$target" ;;
        fifo) mkfifo "$dir/$target" ;;
        other-output)
          printf 'the other output\r\n' >"$dir/$other"
          ln -s "$other" "$dir/$target"
          [ -z "$key" ] && keys=(-D)  # the report's other output is there only with -D
          ;;
        log) ln -s T-MAIL.LOG "$dir/$target" ;;
      esac
      run "$program" "$dir" ${keys[@]+"${keys[@]}"} -T05/03 T-MAIL.LOG
      case="$name, $what, $plant:"
      check "$case status 5, at once" 5 "$(status "$dir")"
      check "$case the stop names the output" "Runtime error 5 at $action $target." "$(last_line "$dir")"
      check "$case the file elsewhere unchanged, nothing made there" "yes|victim " \
        "$(victim_kept victim)|$(elsewhere_names)"
      check "$case the log unchanged" yes "$(cmp -s -- "$log" "$dir/T-MAIL.LOG" && echo yes)"
      check "$case the name still holds what was planted" yes \
        "$(case "$plant" in
          fifo) [ -p "$dir/$target" ] && echo yes ;;
          hard-link) [ "$dir/$target" -ef "$elsewhere/victim" ] && echo yes ;;
          *) [ -L "$dir/$target" ] && echo yes ;;
        esac)"
      if [ "$plant" = other-output ]; then
        # The debug log is started before the report is created: a refused
        # report leaves it with its header and empty line, a refused debug log
        # leaves the report as it was.
        expected='the other output'
        [ "$target" = T-MAIL.VRX ] && expected='------ Vornex 1.00.007 Debug log of 05/03 generated at|'
        check "$case the other output holds only its own lines" "$expected" \
          "$(sed 's/\r$//' -- "$dir/$other" | tr '\n' '|' | sed 's/|$//; s/ at [0-9/]*|/ at|/')"
      fi
    done
  done
done

echo "--- planted during the run: the names swapped while the run waits for its log"
# The log is a FIFO held open here, so the run has made its outputs and waits
# in the middle of reading; the names are swapped, then the log is fed. The
# run holds its own files open and never writes through a name: nothing it
# writes reaches a file elsewhere or the log. The debug log has its name from
# the start; the report takes its name at the end, after a second look at
# what stands there, so a link planted there meanwhile stops the run with 5
# and stays as it was.
# variant: the key, what is done to the names, the status, the last console line.
refused='Runtime error 5 at creating T-MAIL.VRX.'
variants=("both outputs link elsewhere|-D|ln -sf ../elsewhere/victim VORNEX.DBG; ln -sf ../elsewhere/other T-MAIL.VRX|5|$refused"
  "the report links elsewhere|-S|ln -sf ../elsewhere/victim T-MAIL.VRX|5|$refused"
  "the report a hard link elsewhere|-S|ln ../elsewhere/victim T-MAIL.VRX|5|$refused"
  "both outputs link to the log|-D|ln -sf T-MAIL.LOG VORNEX.DBG; ln -sf T-MAIL.LOG T-MAIL.VRX|5|$refused"
  "the debug log moved over the report|-D|mv VORNEX.DBG T-MAIL.VRX|5|$refused"
  "the debug log removed|-D|rm VORNEX.DBG|0|")
# Whether a process in the folder has the FIFO open: the run, reading its log.
reading_fifo() {
  local proc
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/cwd" 2>/dev/null)" = "$1" ] || continue
    for fd in "$proc"/fd/*; do
      [ "$(readlink "$fd" 2>/dev/null)" = "$1/T-MAIL.LOG" ] && return 0
    done
  done
  return 1
}
for program in "$real" "$protected"; do
  name=$(basename -- "$program")
  index=0
  for variant in "${variants[@]}"; do
    IFS='|' read -r what key swap expected_status expected_line <<<"$variant"
    index=$((index + 1))
    dir="$work/swap-$name-$index"
    rm -rf "$dir" && mkdir -p "$dir" && mkfifo "$dir/T-MAIL.LOG" && reset_elsewhere
    exec 3<>"$dir/T-MAIL.LOG"
    run "$program" "$dir" "$key" -T05/03 T-MAIL.LOG 3>&- &
    runner=$!
    for ((wait = 0; wait < 100; wait++)); do
      reading_fifo "$dir" && break
      sleep 0.1
    done
    sleep 0.3
    (cd "$dir" && eval "$swap")
    cat -- "$log" "$filler" >&3
    exec 3>&-
    wait "$runner"
    check "$name, $what: status" "$expected_status" "$(status "$dir")"
    [ -n "$expected_line" ] && check "$name, $what: the stop names the report" "$expected_line" "$(last_line "$dir")"
    check "$name, $what: the files elsewhere unchanged, nothing made there" "yes|victim " \
      "$(victim_kept victim)|$(elsewhere_names)"
    check "$name, $what: the log is still the FIFO, no file left beside it" "yes|" \
      "$([ -p "$dir/T-MAIL.LOG" ] && echo yes)|$(cd "$dir" && ls -A | grep -v -x -e T-MAIL.LOG -e T-MAIL.VRX -e VORNEX.DBG)"
  done
done

echo "--- -D+ onto a debug log that the run may write but not read, as a user without rights"
# Its old entries must be copied into the fresh file: a file that cannot be
# read is refused, and stays as it was.
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null 2>&1; then
  echo "skip: running as another user needs root and setpriv"
else
  chmod 755 "$work"
  for program in "$real" "$protected"; do
    name=$(basename -- "$program")
    dir="$work/write-only-$name"
    fresh "$dir"
    printf 'an old entry\r\n\r\n' >"$dir/VORNEX.DBG"
    chown -R 65534:65534 "$dir" && chmod 0200 "$dir/VORNEX.DBG"
    (cd "$dir" && exec setpriv --reuid=65534 --regid=65534 --clear-groups -- "$program" -D+ -T05/03 T-MAIL.LOG \
      </dev/null >/dev/null 2>&1)
    check "$name: status 5" 5 "$?"
    check "$name: the old entries kept as they were" "an old entry|" \
      "$(sed 's/\r$//' -- "$dir/VORNEX.DBG" | tr '\n' '|' | sed 's/|$//')"
    check "$name: no report made" no "$([ -e "$dir/T-MAIL.VRX" ] && echo yes || echo no)"
  done
fi

echo "--- two runs at once over one folder, many trials"
# A run that ends with 0 leaves the whole report of its day; one that meets the
# other's lock stops with 5 before it touches a file. Never a mix.
for day in 05/03 06/03; do
  dir="$work/alone-${day%/*}"
  fresh "$dir" && run "$protected" "$dir" -D "-T$day" T-MAIL.LOG
done
trials=20
mixed=0 met=0 other=0
for ((trial = 0; trial < trials; trial++)); do
  dir="$work/together"
  fresh "$dir"
  run "$protected" "$dir" -D -T05/03 T-MAIL.LOG 2>/dev/null &
  first=$!
  (cd "$dir" && exec "$protected" -D -T06/03 T-MAIL.LOG </dev/null >"$dir.second.out" 2>&1)
  second_status=$?
  wait "$first"
  first_status=$(status "$dir")
  for outcome in "$first_status|$(last_line "$dir")" "$second_status|$(tail -n 1 "$dir.second.out")"; do
    case "$outcome" in
      0\|*) ;;
      "5|Runtime error 5 at locking the folder of T-MAIL.LOG.") met=$((met + 1)) ;;
      *) other=$((other + 1)) && printf '     trial %d: %s\n' "$trial" "$outcome" ;;
    esac
  done
  whole=no
  for day in 05 06; do
    if cmp -s "$dir/T-MAIL.VRX" "$work/alone-$day/T-MAIL.VRX" &&
      [ "$(grep -c 'Debug log of' "$dir/VORNEX.DBG")" = 1 ] && grep -q "Debug log of $day/03" "$dir/VORNEX.DBG"; then
      whole=yes
    fi
  done
  [ "$whole" = yes ] || mixed=$((mixed + 1))
done
check "every run ended with 0 or stopped at the lock" 0 "$other"
check "the report and the debug log are one run's, whole, in all $trials trials" 0 "$mixed"
echo "     (a run met the other's lock in $met of $trials trials)"

echo "--- an address-space limit from where the program can start, up 24 MiB"
if [ -n "${VORNEX_SANITIZED:-}" ]; then
  echo "skip: a sanitizer build needs more address space than any limit here"
else
  started() {  # whether the host gets the program to its own first line under the limit (KiB)
    local out
    out=$( (ulimit -v "$1" && exec "$2") 2>&1)
    case "$?|$out" in
      1\|VORNEX*|203\|"Runtime error 203"*) return 0 ;;
      *) return 1 ;;
    esac
  }
  for program in "$real" "$protected"; do
    name=$(basename -- "$program")
    low=1024 high=1048576
    started "$high" "$program" || die "$name does not start under a limit of 1 GiB"
    while [ $((high - low)) -gt 64 ]; do
      middle=$(((low + high) / 2))
      if started "$middle" "$program"; then high=$middle; else low=$middle; fi
    done
    dir="$work/sweep-$name"
    fresh "$dir"
    outcomes="" odd=""
    for ((limit = high; limit <= high + 24576; limit += 128)); do
      # The console's last line; a fatal stop follows the progress line after its CR.
      out=$( (cd "$dir" && ulimit -v "$limit" && exec "$program" -D -T05/03 T-MAIL.LOG </dev/null) 2>&1)
      result=$?
      out=$(printf '%s' "$out" | tr '\r' '\n' | tail -n 1)
      if [ "$result" = 0 ] && cmp -s "$dir/T-MAIL.VRX" "$work/reference-$name/T-MAIL.VRX"; then
        outcome=report
      elif [ "$result" = 203 ] && [[ "$out" == "Runtime error 203 at "* ]]; then
        outcome=203
      else
        outcome=other
        odd="$odd $limit:$result:$out"
      fi
      case " $outcomes " in *" $outcome "*) ;; *) outcomes="$outcomes $outcome" ;; esac
    done
    check "$name: from $high KiB on, only the whole report or Runtime error 203" "" "$odd"
    check "$name: the sweep crosses from the fatal stop 203 to the report" " 203 report" "$outcomes"
  done
fi

if [ "$failures" -ne 0 ]; then
  printf '\n%d check(s) failed\n' "$failures"
  exit 1
fi
printf '\nall checks passed\n'
exit 0
