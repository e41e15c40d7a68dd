#!/bin/bash
# vornex-pm over a generated log read from its file, on one thread and on 2,
# 3 and 4 (VORNEX_THREADS), the day in the middle of the log and a day it
# has no line of: the console, the report and the debug log must be the
# same byte for byte. The build may be one with ThreadSanitizer, which then
# stops a run at the first data race.
#
#   check_threads.sh BUILD_DIR
set -euo pipefail

build=$(cd "${1:?usage: check_threads.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/vornex_gen_log" "$work/T-MAIL.LOG" 3M 7 busy >"$work/day" 2>/dev/null
day=$(cut -c1-5 "$work/day")
failed=0
for target in "$day" 31/02; do
  for threads in 1 2 3 4; do
    dir=$work/$threads
    rm -rf "$dir" && mkdir -p "$dir"
    ln "$work/T-MAIL.LOG" "$dir/T-MAIL.LOG"
    status=0
    (cd "$dir" && VORNEX_THREADS=$threads "$build/vornex-pm" "-T$target" -D T-MAIL.LOG >console 2>errors) || status=$?
    # A day without lines ends with the status of an empty report.
    if [ -s "$dir/errors" ] || { [ "$status" -ne 0 ] && [ "$target" != 31/02 ]; }; then
      echo "check_threads: $threads threads, day $target: status $status" >&2
      cat "$dir/errors" >&2
      failed=1
      continue
    fi
    [ "$threads" = 1 ] && continue
    for file in console T-MAIL.VRX VORNEX.DBG; do
      [ -e "$work/1/$file" ] || [ -e "$dir/$file" ] || continue
      if ! cmp -s "$work/1/$file" "$dir/$file"; then
        echo "check_threads: $threads threads, day $target: $file differs from one thread's" >&2
        failed=1
      fi
    done
  done
done
[ "$failed" = 0 ] && echo "check_threads: the same on 1 to 4 threads"
exit "$failed"
