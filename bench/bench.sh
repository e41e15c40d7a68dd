#!/bin/bash
# The speed benchmark (`make bench`): how long vornex-pm takes over a large
# log against `wc -l` and against the floor of one pass over the same log,
# how its time per GiB holds from 100 MiB to 4 GiB, and how much memory it
# needs.
#
#   bench/bench.sh [BUILD_DIR]
#
# BENCH_SIZE (default 1G), BENCH_SEED (1) and BENCH_RUNS (5) choose the log
# and the number of timed runs of each command; BENCH_SHAPE the generator's
# shape of log: busy (the default: at 1 GiB 22.8 million lines, the reported
# day 69,000 lines, 5,700 sessions and 1,800 links) or plain; BENCH_SIZES (100M 400M 1G 4G)
# the logs of the table of time per GiB. Beside the log of the chosen shape
# the benchmark makes a quiet one: the busy log of the same size and seed with
# its terminal-call and external-program lines ("Human caller.", "! Running
# ...", "Returned to T-Mail ...") removed, on which vornex-pm and wc -l are
# timed too. The generated logs are kept in
# BUILD_DIR/bench/data and written again only when size or seed change
# (rm -rf BUILD_DIR/bench/data gives the disk back).
#
# The floor is a bare count of line ends (bench/floor.cc) by the faster of
# two readings, 1 MiB reads and mmap; its count is checked against wc -l.
# After a warm-up run of each, the commands take turns: wc -l, the floor both
# ways, vornex-pm with all sections, vornex-pm with -D, vornex-pm on a day the
# log has no line of (31/02), vornex-pm on a log
# of 1 MiB for the memory it needs on a small log, and vornex-summary of the
# month of the day vornex-pm reports (under faketime on the day after the log's
# last, so that the month is one the log holds). The figures are the
# medians of the wall times and of the peak resident memory (GNU time's %M).
# The machine's load (the load averages) is shown before and after.
#
# Every run is on one thread (VORNEX_THREADS=1) but those of the pass over
# other days on 2 and 3 threads: vornex-pm on the day and on the day without
# lines, against wc -l, with their peak memory against one thread's.
#
# The console output of every run of the 1 MiB and the large log is checked
# against what the program writes when each progress line goes out at once:
# its first lines, then the progress lines worked out from the log by the awk
# program below, then the final count.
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
export VORNEX_THREADS=1
size=${BENCH_SIZE:-1G}
seed=${BENCH_SEED:-1}
shape=${BENCH_SHAPE:-busy}
case $shape in busy|plain) ;; *) echo "bench: BENCH_SHAPE is busy or plain" >&2; exit 1 ;; esac
runs=${BENCH_RUNS:-5}
sizes=${BENCH_SIZES:-100M 400M 1G 4G}

build=$(cd "$build" && pwd)
gen=$build/bench/vornex_gen_log
pm=$build/vornex-pm
summary=$build/vornex-summary
floor=$build/bench/vornex_floor
data=$build/bench/data
times=$data/times
# The console output of the runs goes to memory when it can (/dev/shm), so
# that writing it back to disk does not slow down the runs after.
mkdir -p "$data"
consoles=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "$data")/vornex-bench.XXXXXX")
trap 'rm -rf "$consoles"' EXIT

for tool in "$gen" "$pm" "$floor" "$summary"; do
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
# on and, unless the third argument is "bare", its progress lines and its
# final line count.
make_log() {  # folder size [bare]
  local dir=$data/$1 key="$2 $seed $shape ${3:-}"
  mkdir -p "$dir"
  if [ "$(cat "$dir/key" 2>/dev/null)" != "$key" ]; then
    echo "bench: writing a $shape log of $2 (seed $seed) to $dir"
    rm -f "$dir/key"
    if [ "$shape" = busy ]; then
      "$gen" "$dir/T-MAIL.LOG" "$2" "$seed" busy > "$dir/day"
    else
      "$gen" "$dir/T-MAIL.LOG" "$2" "$seed" > "$dir/day"
    fi
    if [ "${3:-}" != bare ]; then
      LC_ALL=C awk -v count_file="$dir/count" "$progress_awk" "$dir/T-MAIL.LOG" > "$dir/progress"
    fi
    echo "$key" > "$dir/key"
  fi
}

# The quiet log: the busy log of the same size and seed without the lines of
# terminal calls and external programs, with its day, progress and count.
make_quiet_log() {
  local dir=$data/quiet key="$size $seed quiet"
  mkdir -p "$dir"
  if [ "$(cat "$dir/key" 2>/dev/null)" != "$key" ]; then
    echo "bench: writing a quiet log of $size (seed $seed) to $dir"
    rm -f "$dir/key"
    "$gen" "$dir/busy.tmp" "$size" "$seed" busy > "$dir/day" 2>/dev/null
    LC_ALL=C grep -av -e 'Human caller\.' -e '! Running ' -e 'Returned to T-Mail' "$dir/busy.tmp" > "$dir/T-MAIL.LOG"
    rm -f "$dir/busy.tmp"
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
  # A day without lines ends with the status of an empty report.
  (cd "$dir" && /usr/bin/time -q -f %M -o "$times/rss" "$@" > "$consoles/$name") || [ "${name%_*}" = empty ]
  t1=$EPOCHREALTIME
  echo "$(( ${t1/./} - ${t0/./} )) $(cat "$times/rss")" >> "$times/$name"
  [ "$head_lines" = 0 ] || check_console "$name" "$dir" "$head_lines"
}

round() {
  run wc "$data/big" 0 wc -l T-MAIL.LOG
  run floor_read "$data/big" 0 "$floor" T-MAIL.LOG read
  run floor_mmap "$data/big" 0 "$floor" T-MAIL.LOG mmap
  run all "$data/big" 5 "$pm" "-T$(cat "$data/big/day")" T-MAIL.LOG
  run debug "$data/big" 6 "$pm" "-T$(cat "$data/big/day")" -D T-MAIL.LOG
  run empty "$data/big" 5 "$pm" -T31/02 T-MAIL.LOG
  for t in 2 3; do
    run "threads_$t" "$data/big" 5 env VORNEX_THREADS=$t "$pm" "-T$(cat "$data/big/day")" T-MAIL.LOG
    run "empty_$t" "$data/big" 5 env VORNEX_THREADS=$t "$pm" -T31/02 T-MAIL.LOG
  done
  run small "$data/small" 5 "$pm" "-T$(cat "$data/small/day")" T-MAIL.LOG
  run wc_quiet "$data/quiet" 0 wc -l T-MAIL.LOG
  run quiet "$data/quiet" 5 "$pm" "-T$(cat "$data/quiet/day")" T-MAIL.LOG
  run summary "$data/big" 0 faketime "$summary_today 12:00:00" "$summary" --month "$summary_month" T-MAIL.LOG
}

median() {  # name column (1 time, 2 memory)
  sort -n -k "$2" "$times/$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

load() { cut -d' ' -f1-3 /proc/loadavg; }
# Pages of files that the kernel had let go of and read again from disk: a
# machine that pages out memory it sees as unused (a proactive reclaim) makes
# a run after a pause read part of the log again; this shows how much.
refaults() { awk '$1 == "workingset_refault_file" { print $2; f = 1 } END { if (!f) print 0 }' /proc/vmstat 2>/dev/null || echo 0; }
load_before=$(load)
make_log big "$size"
make_log small 1M
make_quiet_log
command -v faketime >/dev/null || { echo "bench: faketime is needed (Debian package faketime)" >&2; exit 1; }
# The month of the day reported, on the day after the log's last line.
last_date=$(tail -c 65536 "$data/big/T-MAIL.LOG" | LC_ALL=C grep -a '^[0-3][0-9]/[01][0-9] ' | tail -n 1 | cut -c1-5)
summary_today=$(date -d "2026-${last_date:3:2}-${last_date:0:2} + 1 day" +%F)
summary_month=$(cut -c4-5 "$data/big/day")
rm -rf "$times" && mkdir -p "$times"

# The floor counts what wc -l counts, both ways.
lines=$(cd "$data/big" && wc -l < T-MAIL.LOG)
for way in read mmap; do
  counted=$("$floor" "$data/big/T-MAIL.LOG" "$way")
  if [ "$counted" != "$lines" ]; then
    echo "bench: the floor ($way) counts $counted line ends, wc -l $lines" >&2
    exit 1
  fi
done

round  # warm-up: the page cache holds the logs from here on
rm -f "$times"/{wc,floor_read,floor_mmap,all,debug,empty,small,summary,wc_quiet,quiet,threads_2,threads_3,empty_2,empty_3}
refaults_before=$(refaults)
for ((i = 0; i < runs; i++)); do round; done
refaults_rounds=$(( $(refaults) - refaults_before ))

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

# The time per GiB over logs of each size: vornex-pm and the floor by mmap
# in turns, after a warm-up of each. Both map the log with sequential advice,
# which leaves its pages looking unused to a machine that pages out such
# memory; so each run is preceded by a plain read of the log (not timed), as
# the runs above are by wc -l and the floor's reads.
per_gib() { awk -v us="$1" -v bytes="$2" 'BEGIN { printf "%.3f", us / 1e6 / (bytes / 1073741824) }'; }
table=()
refaults_before=$(refaults)
for s in $sizes; do
  dir=big
  if [ "$s" != "$size" ]; then
    dir=size-$s
    make_log "$dir" "$s" bare
  fi
  for ((i = -1; i < runs; i++)); do
    cat "$data/$dir/T-MAIL.LOG" > /dev/null
    run "table_pm_$s" "$data/$dir" 0 "$pm" "-T$(cat "$data/$dir/day")" T-MAIL.LOG
    cat "$data/$dir/T-MAIL.LOG" > /dev/null
    run "table_floor_$s" "$data/$dir" 0 "$floor" T-MAIL.LOG mmap
    if ((i < 0)); then rm -f "$times/table_pm_$s" "$times/table_floor_$s"; fi
  done
  bytes=$(stat -c %s "$data/$dir/T-MAIL.LOG")
  table+=("$s $bytes $(median "table_pm_$s" 1) $(median "table_floor_$s" 1) $(median "table_pm_$s" 2)")
done
refaults_table=$(( $(refaults) - refaults_before ))
load_after=$(load)

wc_us=$(median wc 1)
floor_read_us=$(median floor_read 1)
floor_mmap_us=$(median floor_mmap 1)
floor_us=$(( floor_read_us < floor_mmap_us ? floor_read_us : floor_mmap_us ))
all_us=$(median all 1)
debug_us=$(median debug 1)
big_kb=$(median all 2)
small_kb=$(median small 2)
over() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
seconds() { awk -v a="$1" 'BEGIN { printf "%.3f", a / 1e6 }'; }
mib() { awk -v a="$1" 'BEGIN { printf "%.2f MiB", a / 1024 }'; }
verdict() { awk -v ok="$1" 'BEGIN { print (ok ? "met" : "NOT met") }'; }
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) }'; }
day=$(cat "$data/big/day")
# The debug log of the last -D run: its entries, each opened and closed.
entries=$(( $(grep -c $'\r$' "$data/big/VORNEX.DBG") - 2 ))  # without the header and its empty line
entry_us=$(awk -v d="$debug_us" -v a="$all_us" -v n="$entries" 'BEGIN { printf "%.1f", (n > 0 ? (d - a) / n : 0) }')

echo
echo "Log: $(stat -c %s "$data/big/T-MAIL.LOG") bytes, $(cat "$data/big/count") lines ($shape, seed $seed), day $day;" \
  "medians of $runs runs each after a warm-up"
echo "Machine load (1, 5, 15 min): $load_before before, $load_after after"
echo "Pages read again from disk: $refaults_rounds during the timed runs, $refaults_table during the table" \
  "(of $(( $(stat -c %s "$data/big/T-MAIL.LOG") / 4096 )) in this log)"
line() {  # name microseconds peak_kb
  printf '  %-28s %8s s  %5s x wc -l  %5s x floor  %s peak\n' "$1" "$(seconds "$2")" "$(over "$2" "$wc_us")" \
    "$(over "$2" "$floor_us")" "$(mib "$3")"
}
line "wc -l" "$wc_us" "$(median wc 2)"
line "floor, 1 MiB reads" "$floor_read_us" "$(median floor_read 2)"
line "floor, mmap" "$floor_mmap_us" "$(median floor_mmap 2)"
line "vornex-pm -T$day" "$all_us" "$big_kb"
line "vornex-pm -T$day -D" "$debug_us" "$(median debug 2)"
empty_us=$(median empty 1)
line "vornex-pm -T31/02 (no lines)" "$empty_us" "$(median empty 2)"
summary_us=$(median summary 1)
line "vornex-summary --month $summary_month" "$summary_us" "$(median summary 2)"
quiet_us=$(median quiet 1)
wc_quiet_us=$(median wc_quiet 1)
quiet_wc=$(over "$quiet_us" "$wc_quiet_us")
echo "  the quiet log (no terminal-call or external-program lines, $(stat -c %s "$data/quiet/T-MAIL.LOG") bytes):" \
  "vornex-pm -T$(cat "$data/quiet/day") $(seconds "$quiet_us") s, wc -l $(seconds "$wc_quiet_us") s: $quiet_wc x wc -l"
echo "  the month's summary against vornex-pm -T$day: $(over "$summary_us" "$all_us") x" \
  "($(iconv -f CP437 -t UTF-8 < "$consoles/summary" | tr -d '\r' | grep -c '^║ [0-9][0-9]/' || true) days," \
  "and the month before them read too, for the comparison)"
echo "  -D against without: $(over "$debug_us" "$all_us") x; $entries debug entries, $entry_us us an entry"
for t in 2 3; do
  line "vornex-pm -T$day, $t threads" "$(median "threads_$t" 1)" "$(median "threads_$t" 2)"
  line "vornex-pm -T31/02, $t threads" "$(median "empty_$t" 1)" "$(median "empty_$t" 2)"
done
echo "Peak memory of vornex-pm: $(mib "$small_kb") on the 1 MiB log, $(mib "$big_kb") on this one" \
  "($(( big_kb - small_kb )) KiB more)"
echo
echo "Time per GiB (vornex-pm -T the log's day; the floor by mmap), medians of $runs runs:"
printf '  %-6s %12s  %12s  %12s  %6s  %s\n' size bytes "vornex-pm" floor ratio "peak memory"
first_gib=; max_gib=; min_gib=; min_kb=; max_kb=
for row in "${table[@]}"; do
  read -r s bytes pm_us floor_row_us kb <<< "$row"
  g=$(per_gib "$pm_us" "$bytes")
  printf '  %-6s %12s  %10s s  %10s s  %6s  %s\n' "$s" "$bytes" "$g" "$(per_gib "$floor_row_us" "$bytes")" \
    "$(over "$pm_us" "$floor_row_us")" "$(mib "$kb")"
  if [ -z "$first_gib" ]; then first_gib=$g; fi
  if [ -z "$min_gib" ] || (( $(at_most "$g" "$min_gib") )); then min_gib=$g; fi
  if [ -z "$max_gib" ] || (( $(at_most "$max_gib" "$g") )); then max_gib=$g; fi
  if [ -z "$min_kb" ] || (( kb < min_kb )); then min_kb=$kb; fi
  if [ -z "$max_kb" ] || (( kb > max_kb )); then max_kb=$kb; fi
done
progress_lines=$(tr -cd '\r' < "$data/big/progress" | wc -c)
echo
echo "Console output of every run of the 1 MiB and the $size log: as written unbuffered" \
  "($progress_lines progress lines on the $size log)"
all_wc=$(over "$all_us" "$wc_us")
all_floor=$(over "$all_us" "$floor_us")
debug_all=$(over "$debug_us" "$all_us")
spread=$(over "$max_gib" "$min_gib")
growth=$(over "$max_gib" "$first_gib")
empty_wc=$(over "$empty_us" "$wc_us")
echo "Target: at most 1.15 x wc -l ($all_wc): $(verdict "$(at_most "$all_wc" 1.15)")"
echo "Target: at most 1.6 x the floor ($all_floor): $(verdict "$(at_most "$all_floor" 1.6)")"
echo "Target: the quiet log at most 1.15 x its wc -l ($quiet_wc): $(verdict "$(at_most "$quiet_wc" 1.15)")"
echo "Target: a day without lines at most 1.15 x wc -l ($empty_wc): $(verdict "$(at_most "$empty_wc" 1.15)")"
echo "Target: -D at most 1.05 x without ($debug_all): $(verdict "$(at_most "$debug_all" 1.05)")"
# The pass on threads: 2 and 3 against wc -l, the day and the day without
# lines alike; its memory is one thread's and its chunk buffers (two a
# thread, each of 1 MiB, 8 KiB of lookahead and its tails, with 10 KiB to
# spare), the threads' stacks and 256 KiB.
for t in 2 3; do
  goal=$([ "$t" = 2 ] && echo 0.8 || echo 0.6)
  for name in threads empty; do
    r=$(over "$(median "${name}_$t" 1)" "$wc_us")
    what=$([ "$name" = threads ] && echo "the day" || echo "a day without lines")
    echo "Target: $what on $t threads at most $goal x wc -l ($r): $(verdict "$(at_most "$r" "$goal")")"
  done
  more_kb=$(( $(median "threads_$t" 2) - big_kb ))
  echo "Target: peak memory on $t threads one thread's and the chunk buffers (${more_kb} KiB more):" \
    "$(verdict $(( more_kb <= t * (2 * (1024 + 8 + 10) + 64) + 256 )))"
done
summary_all=$(over "$summary_us" "$all_us")
echo "Target: a month's summary at most 1.3 x vornex-pm on one day ($summary_all):" \
  "$(verdict "$(at_most "$summary_all" 1.3)")"
# A small log pays the start of the program and of the report on few bytes:
# flat means that no larger log takes more time per GiB than the smallest,
# give or take 15%. The spread of the table is shown beside it.
echo "Target: time per GiB flat, none over 1.15 x that of the smallest log ($growth; spread $spread):" \
  "$(verdict "$(at_most "$growth" 1.15)")"
echo "Target: peak memory flat, at most 1 MiB apart over the table ($(( max_kb - min_kb )) KiB):" \
  "$(verdict $(( max_kb - min_kb <= 1024 )))"
