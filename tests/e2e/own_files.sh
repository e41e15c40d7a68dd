#!/usr/bin/env bash
# The run writes only files of its own making, in the folder it locked: what a
# hostile neighbour who may write the log's folder (or rename it) does while
# runs go on, names that only look like drives, the log and the outputs as one
# file under two names, a folder path through a file, a console into a closed
# pipe.
#
#   own_files.sh PROGRAM
#
# Exit status: 0 when every check passes, 1 when any fails, 2 when the script cannot run.
#
# Needs bash, coreutils (timeout, mkfifo), cmp and awk.

set -u
export LC_ALL=C

. "$(dirname "${BASH_SOURCE[0]}")/check.sh"

[ $# -eq 1 ] || die "usage: own_files.sh PROGRAM"
program=$(program_path "$1") || exit 2
work=$(mktemp -d "${TMPDIR:-/tmp}/vornex-own.XXXXXX") || die "mktemp failed"
trap 'exec 3>&- 2>/dev/null; kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT

# A day of 50 sessions after 5,000 lines of another day.
log="$work/T-MAIL.LOG"
awk 'BEGIN {
  for (i = 0; i < 5000; i++) printf "04/03 10:%02d:%02d Outgoing call to 2:5020/%d\r\n", i / 60 % 60, i % 60, i
  for (i = 0; i < 50; i++) {
    printf "05/03 11:%02d:05 \376 Incoming call: CONNECT 33600\r\n", i
    printf "05/03 11:%02d:50 \376 2:5020/%d, bytes 1000/50, time 0:00:45\r\n", i, i + 1
  }
}' >"$log"

elsewhere="$work/elsewhere"
mkdir -p "$elsewhere"
victim() { printf 'not to be written\n' >"$elsewhere/victim"; }
victim_kept() { printf 'not to be written\n' | cmp -s - "$elsewhere/victim" && echo yes || echo changed; }
others_in() { (cd "$1" && ls -A | grep -v -x -e T-MAIL.LOG -e T-MAIL.VRX -e VORNEX.DBG | tr '\n' ' '); }

echo "--- a hard link to a file elsewhere planted at the report's name and taken away again, over and over"
dir="$work/race"
mkdir -p "$dir" && cp -- "$log" "$dir/" && victim
(
  cd "$dir" || exit
  while :; do
    ln -f ../elsewhere/victim T-MAIL.VRX 2>/dev/null
    ln -f ../elsewhere/victim VORNEX.DBG 2>/dev/null
    rm -f T-MAIL.VRX VORNEX.DBG
  done
) &
linker=$!
statuses=" "
for ((i = 0; i < 1000; i++)); do
  (cd "$dir" && exec "$program" -D -T05/03 T-MAIL.LOG </dev/null >/dev/null 2>&1)
  status=$?
  case "$statuses" in *" $status "*) ;; *) statuses="$statuses$status " ;; esac
done
kill "$linker" 2>/dev/null
wait "$linker" 2>/dev/null
check "1000 runs: the file elsewhere never emptied or written" yes "$(victim_kept)"
check "1000 runs: each ended normally or refused the link (0 or 5)" yes \
  "$(case "$statuses" in *[!05\ ]*) echo "no:$statuses" ;; *) echo yes ;; esac)"
check "1000 runs: no fresh file left behind" "" "$(others_in "$dir")"

echo "--- the log's folder renamed and replaced by a link to another folder during a run"
for key in -D -D+; do
  top="$work/swap$key"
  mkdir -p "$top/logs" "$top/other"
  mkfifo "$top/logs/T-MAIL.LOG"
  printf 'kept\r\n' >"$top/other/VORNEX.DBG"
  printf 'kept\r\n' >"$top/other/T-MAIL.VRX"
  exec 3<>"$top/logs/T-MAIL.LOG"
  (cd "$top" && exec timeout 20 "$program" "$key" -T05/03 logs/T-MAIL.LOG </dev/null >/dev/null 2>&1 3>&-) &
  runner=$!
  for ((wait = 0; wait < 100; wait++)); do
    [ -e "$top/logs/T-MAIL.VRX" ] && break
    sleep 0.05
  done
  mv "$top/logs" "$top/moved" && ln -s other "$top/logs"
  timeout 20 cat -- "$log" >&3
  exec 3>&-
  wait "$runner"
  status=$?
  check "$key: the run ends normally" 0 "$status"
  check "$key: the other folder's files untouched, nothing made there" "kept|kept|T-MAIL.VRX VORNEX.DBG" \
    "$(tr -d '\r' <"$top/other/VORNEX.DBG")|$(tr -d '\r' <"$top/other/T-MAIL.VRX")|$(ls -A "$top/other" | tr '\n' ' ' | sed 's/ $//')"
  check "$key: the report and the debug log whole in the folder that was locked" "yes|yes" \
    "$(tail -c 17 "$top/moved/T-MAIL.VRX" | grep -q 'Vornex 1.00.007' && echo yes)|$(grep -ac 'Total links processed: 50' "$top/moved/VORNEX.DBG" | sed 's/^1$/yes/')"
done

echo "--- a log name with a colon that is no drive letter"
for name in node:T-MAIL.LOG 2:5020.LOG; do
  dir="$work/colon-${name%%:*}"
  mkdir -p "$dir" && cp -- "$log" "$dir/$name"
  report="$(printf '%s' "${name%.*}" | tr a-z A-Z).VRX"
  (cd "$dir" && exec "$program" -D -T05/03 "$name" </dev/null >"$dir.out" 2>&1)
  check "$name: the run ends normally" 0 "$?"
  check "$name: the report and the debug log beside the log" "yes|yes" \
    "$([ -f "$dir/$report" ] && echo yes)|$([ -f "$dir/$(printf "%s" "${name%%:*}" | tr a-z A-Z):VORNEX.DBG" ] && echo yes)"
  # A second run while the first waits for its log (a FIFO) meets the first's lock.
  rm -f "$dir/$name" && mkfifo "$dir/$name"
  exec 3<>"$dir/$name"
  (cd "$dir" && exec timeout 20 "$program" -T05/03 "$name" </dev/null >"$dir.first" 2>&1 3>&-) &
  first=$!
  for ((wait = 0; wait < 100; wait++)); do
    grep -q 'Statistics' "$dir.first" 2>/dev/null && break
    sleep 0.05
  done
  sleep 0.2
  (cd "$dir" && exec timeout 20 "$program" -T05/03 "$name" </dev/null 2>&1 3>&-) | tr -d '\r' | tail -n 1 >"$dir.second"
  timeout 20 cat -- "$log" >&3
  exec 3>&-
  wait "$first"
  check "$name: the first run ends normally" 0 "$?"
  check "$name: the second stops at the lock" "Runtime error 5 at locking the folder of $(printf '%s' "$name" | tr a-z A-Z)." \
    "$(cat "$dir.second")"
  check "$name: one footer in the report" 1 "$(grep -ac 'Vornex 1.00.007' "$dir/$report")"
done

echo "--- the log and an output one file, the report and the debug log one file"
dir="$work/log-link"
mkdir -p "$dir" && cp -- "$log" "$dir/T-MAIL.VRX" && ln -s T-MAIL.VRX "$dir/T-MAIL.LOG"
out=$(cd "$dir" && "$program" -T05/03 T-MAIL.LOG </dev/null | tr -d '\r' | tail -n 1)
check "the log a link to the report's name: status 5" "Runtime error 5 at creating T-MAIL.VRX." "$out"
check "the log unchanged" yes "$(cmp -s -- "$log" "$dir/T-MAIL.VRX" && echo yes)"
dir="$work/hard-pair"
mkdir -p "$dir" && cp -- "$log" "$dir/" && printf 'old\r\n' >"$dir/VORNEX.DBG" && ln "$dir/VORNEX.DBG" "$dir/T-MAIL.VRX"
out=$(cd "$dir" && "$program" -D+ -T05/03 T-MAIL.LOG </dev/null | tr -d '\r' | tail -n 1)
check "the report and the debug log one file: refused" "Runtime error 5 at opening for appending VORNEX.DBG." "$out"
check "the file as it was" "old" "$(tr -d '\r' <"$dir/T-MAIL.VRX")"

echo "--- names of the host: a drive dropped, a path through a file, permission bits kept"
dir="$work/drive"
mkdir -p "$dir" && cp -- "$log" "$dir/"
(cd "$dir" && exec "$program" -T05/03 Z:T-MAIL.LOG </dev/null >"$dir.out" 2>&1)
check "Z:T-MAIL.LOG: the run ends normally" 0 "$?"
check "Z:T-MAIL.LOG: the log and the report named with the drive" "   Using log  : Z:T-MAIL.LOG|   Statistics : Z:T-MAIL.VRX" \
  "$(grep -a -e '^   Using log' -e '^   Statistics' "$dir.out" | tr -d '\r' | tr '\n' '|' | sed 's/|$//')"
check "Z:T-MAIL.LOG: the report in the current folder" yes "$([ -f "$dir/T-MAIL.VRX" ] && echo yes)"
dir="$work/through-file"
mkdir -p "$dir" && printf 'a file\n' >"$dir/README"
(cd "$dir" && exec "$program" -T05/03 README/T-MAIL.LOG </dev/null >"$dir.out" 2>&1)
check "README/T-MAIL.LOG, README a file: status 2" 2 "$?"
check "README/T-MAIL.LOG: the log is missing" "Error: Log file not found - README/T-MAIL.LOG" \
  "$(grep -a 'Error' "$dir.out" | tr -d '\r\a')"
dir="$work/modes"
mkdir -p "$dir" && cp -- "$log" "$dir/" && printf 'old\r\n' >"$dir/T-MAIL.VRX" && chmod 640 "$dir/T-MAIL.VRX"
(cd "$dir" && exec "$program" -T05/03 T-MAIL.LOG </dev/null >/dev/null 2>&1)
check "a report of mode 640 replaced by one of mode 640" 640 "$(stat -c %a "$dir/T-MAIL.VRX")"

echo "--- a console into a closed pipe"
dir="$work/pipe"
mkdir -p "$dir" && cp -- "$log" "$dir/"
status=$( (cd "$dir" && { "$program" -T05/03 T-MAIL.LOG </dev/null; echo $? >"$dir.status"; } | true) ; cat "$dir.status")
check "the run stops with 101, not a signal" 101 "$status"

echo "--- a read-only file system"
if [ "$(id -u)" -ne 0 ] || ! mkdir -p "$work/ro" || ! mount -t tmpfs -o size=1m tmpfs "$work/ro" 2>/dev/null; then
  echo "skip: mounting a file system read-only needs root and a mount namespace that allows it"
else
  cp -- "$log" "$work/ro/" && mount -o remount,ro "$work/ro"
  out=$(cd "$work/ro" && "$program" -T05/03 T-MAIL.LOG </dev/null | tr -d '\r' | tail -n 1)
  check "the report on a read-only file system: access denied" "Runtime error 5 at creating T-MAIL.VRX." "$out"
  umount "$work/ro"
fi

[ "$failures" -eq 0 ] || { printf '\n%d check(s) failed\n' "$failures"; exit 1; }
printf '\nall checks passed\n'
