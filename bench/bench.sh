#!/bin/bash
# The speed benchmark (`make bench`): how long vornex-pm takes over a large
# log against `wc -l` on the same log, and how much memory it needs.
#
#   bench/bench.sh [BUILD_DIR]
#
# BENCH_SIZE (default 1G), BENCH_SEED (1) and BENCH_RUNS (5) choose the log
# and the number of timed runs of each command. The generated logs are kept in
# BUILD_DIR/bench/data and written again only when size or seed change.
#
# After a warm-up run of each, the commands take turns: wc -l, vornex-pm with
# all sections, vornex-pm with -D, and vornex-pm on a log of 1 MiB for the
# memory it needs on a small log. The figures are the medians of the wall
# times and of the peak resident memory (GNU time's %M).
#
# The console output of every run is checked against what the program writes
# when each progress line goes out at once: its first lines, then the progress
# lines worked out from the log by the awk program below, then the final count.
set -euo pipefail

# The progress lines as the program shows them when each one goes out at
# once, and the final line count into count_file. The log is read a line at a
# time: a line ends with CR, LF or CR LF; a line of more than 255 characters
# is read as pieces of 255 (and the rest), each counted as a line. A call of
# the reader ends with a piece of more than 15 characters; after each call the
# count is shown when it stands on a multiple of 25, also after the call that
# meets the end of the log. (The generated logs hold no code 26 and end with a
# line end.)
progress_awk='
BEGIN { RS = "\r\n|\r|\n"; count = 0 }
{
  rest = length($0)
  do {
    piece = rest > 255 ? 255 : rest
    rest -= piece
    count++
    if (piece > 15 && count % 25 == 0) printf "   Processing : %d lines\r", count
  } while (rest > 0)
}
END {
  if (count % 25 == 0) printf "   Processing : %d lines\r", count
  print count > count_file
}'

build=${1:-build}
size=${BENCH_SIZE:-1G}
seed=${BENCH_SEED:-1}
runs=${BENCH_RUNS:-5}

build=$(cd "$build" && pwd)
gen=$build/bench/vornex_gen_log
pm=$build/vornex-pm
data=$build/bench/data
times=$data/times
# The console output of the runs goes to memory when it can (/dev/shm), so
# that writing it back to disk does not slow down the runs after.
mkdir -p "$data"
consoles=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "$data")/vornex-bench.XXXXXX")
trap 'rm -rf "$consoles"' EXIT

for tool in "$gen" "$pm"; do
  [ -x "$tool" ] || { echo "bench: $tool is missing; build first (make build)" >&2; exit 1; }
done
if [ ! -x /usr/bin/time ] && [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  apt-get install -y time >/dev/null 2>&1 || { apt-get update >/dev/null 2>&1 && apt-get install -y time >/dev/null 2>&1; }
fi
[ -x /usr/bin/time ] || { echo "bench: GNU time (/usr/bin/time, Debian package time) is needed" >&2; exit 1; }
command -v awk >/dev/null || { echo "bench: awk is needed" >&2; exit 1; }
[ -n "${EPOCHREALTIME:-}" ] || { echo "bench: bash 5 or later is needed" >&2; exit 1; }
(( runs >= 5 )) || { echo "bench: BENCH_RUNS must be at least 5" >&2; exit 1; }

# A log in a folder of its own under the program's default name, so that the
# console shows the same names for every log; with it the day it has sessions
# on, its progress lines and its final line count.
make_log() {  # folder size
  local dir=$data/$1 key="$2 $seed"
  mkdir -p "$dir"
  if [ "$(cat "$dir/key" 2>/dev/null)" != "$key" ]; then
    echo "bench: writing a log of $2 (seed $seed) to $dir"
    rm -f "$dir/key"
    "$gen" "$dir/T-MAIL.LOG" "$2" "$seed" > "$dir/day"
    LC_ALL=C awk -v count_file="$dir/count" "$progress_awk" "$dir/T-MAIL.LOG" > "$dir/progress"
    echo "$key" > "$dir/key"
  fi
}

# The console of a run against the one written line by line at once.
check_console() {  # name folder head_lines
  local out=$consoles/$1 dir=$2 head progress ending
  head=$(head -n "$3" "$out" | wc -c)
  progress=$(stat -c %s "$dir/progress")
  ending=$(tail -c +$((head + progress + 1)) "$out" | head -n 1)
  if ! tail -c +$((head + 1)) "$out" | head -c "$progress" | cmp -s - "$dir/progress" ||
     [ "$ending" != "   Processing : $(cat "$dir/count") lines." ]; then
    cp "$out" "$times/$1.console"
    echo "bench: the console of run '$1' is not what the program writes unbuffered (see $times/$1.console)" >&2
    exit 1
  fi
}

# One timed run: wall time in microseconds and peak RSS in KiB, one line each.
run() {  # name folder head_lines command...
  local name=$1 dir=$2 head_lines=$3 t0 t1
  shift 3
  rm -f "$consoles/$name"
  t0=$EPOCHREALTIME
  (cd "$dir" && /usr/bin/time -f %M -o "$times/rss" "$@" > "$consoles/$name")
  t1=$EPOCHREALTIME
  echo "$(( ${t1/./} - ${t0/./} )) $(cat "$times/rss")" >> "$times/$name"
  [ "$head_lines" = 0 ] || check_console "$name" "$dir" "$head_lines"
}

round() {
  run wc "$data/big" 0 wc -l T-MAIL.LOG
  run all "$data/big" 5 "$pm" "-T$(cat "$data/big/day")" T-MAIL.LOG
  run debug "$data/big" 6 "$pm" "-T$(cat "$data/big/day")" -D T-MAIL.LOG
  run small "$data/small" 5 "$pm" "-T$(cat "$data/small/day")" T-MAIL.LOG
}

median() {  # name column (1 time, 2 memory)
  sort -n -k "$2" "$times/$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

make_log big "$size"
make_log small 1M
rm -rf "$times" && mkdir -p "$times"
round  # warm-up: the page cache holds the logs from here on
rm -f "$times"/{wc,all,debug,small}
for ((i = 0; i < runs; i++)); do round; done

# The reader alone over the log on each of its ways, after a check that each
# reads it as the line-at-a-time reading does (the lines of the day, the
# counts shown, the final count).
perftest=$build/bench/vornex_reader_perftest
if [ -x "$perftest" ]; then
  echo
  if ! "$perftest" --log="$data/big/T-MAIL.LOG" --day="$(cat "$data/big/day")" --benchmark_min_time=0 \
       > "$times/perftest" 2>&1; then
    cat "$times/perftest" >&2
    exit 1
  fi
  grep -v -e '^\*\*\*WARNING' -e '^Run' -e '^CPU Caches' -e '^  L[123]' -e '^Load Average' -e '^[0-9-]*T[0-9:]*' \
    "$times/perftest" || true
fi

wc_us=$(median wc 1)
all_us=$(median all 1)
debug_us=$(median debug 1)
big_kb=$(median all 2)
small_kb=$(median small 2)
ratio() { awk -v a="$1" -v b="$wc_us" 'BEGIN { printf "%.2f", a / b }'; }
seconds() { awk -v a="$1" 'BEGIN { printf "%.3f", a / 1e6 }'; }
mib() { awk -v a="$1" 'BEGIN { printf "%.2f MiB", a / 1024 }'; }
verdict() { awk -v ok="$1" 'BEGIN { print (ok ? "met" : "NOT met") }'; }
all_ratio=$(ratio "$all_us")
debug_ratio=$(ratio "$debug_us")
day=$(cat "$data/big/day")

echo
echo "Log: $(stat -c %s "$data/big/T-MAIL.LOG") bytes, $(cat "$data/big/count") lines (seed $seed), day $day;" \
  "medians of $runs runs each after a warm-up"
printf '  %-28s %8s s  %6s x wc -l  %s peak\n' "wc -l" "$(seconds "$wc_us")" "1.00" "$(mib "$(median wc 2)")"
printf '  %-28s %8s s  %6s x wc -l  %s peak\n' "vornex-pm -T$day" "$(seconds "$all_us")" "$all_ratio" "$(mib "$big_kb")"
printf '  %-28s %8s s  %6s x wc -l  %s peak\n' "vornex-pm -T$day -D" "$(seconds "$debug_us")" "$debug_ratio" \
  "$(mib "$(median debug 2)")"
echo "Peak memory of vornex-pm: $(mib "$small_kb") on the 1 MiB log, $(mib "$big_kb") on this one" \
  "($(( big_kb - small_kb )) KiB more)"
progress_lines=$(tr -cd '\r' < "$data/big/progress" | wc -c)
time_met=$(awk -v a="$all_ratio" -v b="$debug_ratio" 'BEGIN { print (a <= 1.5 && b <= 1.5) }')
echo "Console output of every run: as written unbuffered ($progress_lines progress lines on this log)"
echo "Target time (at most 1.5 x wc -l): $(verdict "$time_met")"
echo "Target memory (at most 1 MiB above the 1 MiB log): $(verdict $(( big_kb - small_kb <= 1024 )))"
