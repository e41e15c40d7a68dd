#!/usr/bin/env bash
# Runs that stop before their end leave the outputs as they were: INT, TERM and
# HUP while the run waits for its log, while it reads it, while -D+ copies a
# large old debug log and while it writes its report; a file-size limit and a
# full disk. Besides: the permission bits of a fresh file while it is written
# and once it is placed, a signal that the job ignores, and the log's folder
# swapped for a link to another folder while runs go on.
#
#   stopped_runs.sh PROGRAM
#
# Where the host lets a run make a file without a name (O_TMPFILE), its fresh
# files have none until they are placed; a run without /proc in its mount
# namespace cannot name such a file later, and makes its fresh files under
# names of .vornex-..., which a signal or a fatal stop must remove. The cases
# run both ways. Every check is shown. The named files (a mount namespace of
# the run's own) and the full disk (a small tmpfs) need root and are skipped
# with a message without it. Exit status: 0 when every check passes, 1 when
# any fails, 2 when the script cannot run.
#
# Needs bash, coreutils (mkfifo, truncate, timeout), cmp, awk, grep, perl (to
# see how a run ended: killed by a signal, or exited), a Linux /proc, and
# unshare and umount (util-linux) for the named files.

set -u
export LC_ALL=C
umask 022

. "$(dirname "${BASH_SOURCE[0]}")/check.sh"

[ $# -eq 1 ] || die "usage: stopped_runs.sh PROGRAM"
program=$(program_path "$1") || exit 2
command -v perl >/dev/null 2>&1 || die "perl is needed to tell a run killed by a signal from one that exits"
[ -d /proc/self/fd ] || die "a Linux /proc is needed to watch a run's files"

work=$(mktemp -d "${TMPDIR:-/tmp}/vornex-stopped.XXXXXX") || die "mktemp failed"
work=$(cd -P -- "$work" && pwd) # the runs' descriptors name the folders by their real paths
# shellcheck disable=SC2046  # one job a word
trap 'exec 3>&- 4<&- 2>/dev/null; kill $(jobs -p) 2>/dev/null; umount "$work/full" 2>/dev/null; rm -rf "$work"' EXIT
# The runs' TMPDIR, which they must leave as empty as they found it.
private_tmp="$work/tmp"
mkdir -p "$private_tmp"

# 5,000 lines of another day, then a day of 300 mail sessions with 300 remote
# nodes: the log is long enough to be fed in part, the report (about 48 KB) to
# be caught half written.
log="$work/T-MAIL.LOG"
awk 'BEGIN {
  for (i = 0; i < 5000; i++) printf "04/03 10:%02d:%02d Outgoing call to 2:5020/%d\r\n", i / 60 % 60, i % 60, i
  for (i = 0; i < 300; i++) {
    printf "05/03 %02d:%02d:05 \376 Incoming call: CONNECT 33600\r\n", i / 60, i % 60
    printf "05/03 %02d:%02d:50 \376 2:5020/%d, bytes %d/%d, time 0:00:45\r\n", i / 60, i % 60, i + 1, 1000 + i, 50 * i
  }
}' >"$log"
log_size=$(wc -c <"$log")

# What stood there before the run.
old_report="$work/old-report"
printf "yesterday's report\r\n" >"$old_report"
old_debug="$work/old-debug"
printf 'an old entry\r\n\r\n' >"$old_debug"
# A debug log of 200 MB, mostly a hole: -D+ takes a while to copy it.
big_debug="$work/big-debug"
printf 'the first old entry\r\n' >"$big_debug" && truncate -s 200M "$big_debug" &&
  printf 'the last old entry\r\n\r\n' >>"$big_debug"

# How the runs make their fresh files, and what a run is started through for
# each: nothing, or a mount namespace of its own without /proc.
kinds=(nameless)
# shellcheck disable=SC2016  # the inner shell's own "$@"
without_proc=(unshare -m -- sh -c 'umount -l /proc && exec "$@"' sh)
if [ -n "${VORNEX_SANITIZED:-}" ]; then
  # The sanitizers' runtime reads /proc itself and stops without it.
  echo "skip: fresh files under names (a run without /proc): a sanitized build cannot run without /proc"
elif [ "$(id -u)" -eq 0 ] && unshare -m -- sh -c 'umount -l /proc && [ ! -e /proc/self/fd ]' 2>/dev/null; then
  kinds+=(named)
else
  echo "skip: fresh files under names (a run without /proc) need root and a mount namespace"
fi
# use_kind KIND: $through, the words that the runs of KIND start through.
use_kind() {
  through=()
  [ "$1" = named ] && through=("${without_proc[@]}")
  return 0
}
use_kind nameless
# The fresh report while the run writes it, as the kind makes it: no name at
# all, or one of .vornex- and 16 letters and digits.
fresh_names() {  # DIR: the names in DIR besides the log and the outputs, as a pattern tells them
  local name shapes=""
  for name in $(names_in "$1" T-MAIL.LOG T-MAIL.VRX VORNEX.DBG); do
    if [[ "$name" =~ ^\.vornex-[A-Za-z0-9]{16}$ ]]; then shapes="$shapes.vornex-* "; else shapes="$shapes$name "; fi
  done
  printf '%s' "$shapes"
}
declare -A fresh_names_of=([nameless]="" [named]=".vornex-* ")
declare -A fresh_shape_of=([nameless]="without a name" [named]="named .vornex- and 16 letters and digits")

# The reference: the report of a run that nothing disturbs.
mkdir -p "$work/reference" && cp -- "$log" "$work/reference/"
(cd "$work/reference" && exec "$program" -T05/03 T-MAIL.LOG </dev/null >/dev/null 2>&1)
check "the reference run ends normally" 0 "$?"
reference="$work/reference/T-MAIL.VRX"

# A run in the background, by way of perl, which reports how it ended: DIR.how
# holds "exit N" or "signal N". INT, TERM and HUP reach the program at their
# default actions (a background job of a shell may ignore INT), except those
# named in its second argument, which it ignores, as nohup does.
# shellcheck disable=SC2016  # perl's own variables
launcher='my ($pid_file, $how_file, $ignored, @command) = @ARGV;
$SIG{$_} = "DEFAULT" for qw(INT TERM HUP);
$SIG{$_} = "IGNORE" for grep { $_ ne "-" } split /,/, $ignored;
my $child = fork;
defined $child or die "fork: $!";
if ($child == 0) { exec { $command[0] } @command or die "exec: $!" }
open my $out, ">", "$pid_file.part" or die; print $out "$child\n"; close $out;
rename "$pid_file.part", $pid_file or die;
waitpid $child, 0;
open $out, ">", $how_file or die;
print $out ($? & 127 ? "signal " . ($? & 127) : "exit " . ($? >> 8)), "\n";
close $out;'

# start DIR IGNORED ARGS...: the program started in DIR with ARGS (console in
# DIR.out); $pid is the program's process.
start() {
  local dir=$1 ignored=$2 spin
  shift 2
  rm -f -- "$dir.pid" "$dir.how"
  (cd "$dir" && TMPDIR=$private_tmp exec perl -e "$launcher" "$dir.pid" "$dir.how" "$ignored" \
    ${through[@]+"${through[@]}"} "$program" "$@" </dev/null >"$dir.out" 2>&1 3>&- 4<&-) &
  wrapper=$!
  for ((spin = 0; spin < 1000000; spin++)); do [ -s "$dir.pid" ] && break; done
  read -r pid <"$dir.pid" || die "the run in $dir did not start"
}
# finish DIR: waits for the run (at most 10 seconds, then it is killed) and
# says how it ended.
finish() {
  local tick
  for ((tick = 0; tick < 200; tick++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$wrapper"
  cat -- "$1.how" 2>/dev/null || echo "no status"
}

# fresh_fd DIR: the run's descriptor on a fresh file of its own in DIR that has
# not reached its name: a file without a name (which its descriptor shows as
# "DIR/#inode (deleted)" even once it has one) or one of .vornex-..., that is
# none of the files at the log's and the outputs' names.
fresh_fd() {
  local fd target
  for fd in /proc/"$pid"/fd/*; do
    [ -f "$fd" ] || continue
    target=$(readlink "$fd" 2>/dev/null) || continue
    case "$target" in
      "$1/#"*" (deleted)" | "$1/.vornex-"*) ;;
      *) continue ;;
    esac
    [ "$fd" -ef "$1/T-MAIL.VRX" ] || [ "$fd" -ef "$1/VORNEX.DBG" ] || [ "$fd" -ef "$1/T-MAIL.LOG" ] ||
      { echo "${fd##*/}" && return 0; }
  done
  return 1
}
# The run's descriptors into DIR and what they lead to, for a failure to show.
descriptors() {
  local fd target
  for fd in /proc/"$pid"/fd/*; do
    target=$(readlink "$fd") && case "$target" in "$1"/*) printf '%s -> %s; ' "${fd##*/}" "${target#"$1"/}" ;; esac
  done
}
# reads_fifo FIFO: whether the run holds the FIFO open.
reads_fifo() {
  local fd
  for fd in /proc/"$pid"/fd/*; do [ "$fd" -ef "$1" ] && return 0; done
  return 1
}
# wait_for_log DIR: until the run reads its log, the FIFO DIR/T-MAIL.LOG (at
# most 10 seconds), and has made its fresh report, which it does at once;
# prints the report's descriptor.
wait_for_log() {
  local tick fd
  for ((tick = 0; tick < 200; tick++)); do
    reads_fifo "$1/T-MAIL.LOG" && break
    sleep 0.05
  done
  for ((tick = 0; tick < 10; tick++)); do
    fd=$(fresh_fd "$1") && echo "$fd" && return 0
    sleep 0.05
  done
  return 1
}

# names_in DIR [NAME...]: the names in DIR but the NAMEs, hidden ones too.
names_in() {
  local dir=$1 path name list=""
  shift
  for path in "$dir"/* "$dir"/.[!.]* "$dir"/..?*; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    name=${path##*/}
    case " $* " in *" $name "*) continue ;; esac
    list="$list$name "
  done
  printf '%s' "$list"
}
# What a run left in DIR besides the log and the outputs, and in the runs'
# TMPDIR: "names in DIR|names in TMPDIR".
left_behind() {
  printf '%s|%s' "$(names_in "$1" T-MAIL.LOG T-MAIL.VRX VORNEX.DBG)" "$(names_in "$private_tmp")"
}
same() { cmp -s -- "$1" "$2" && echo same || echo changed; }
# A folder for one case, with the old report (mode 640) and an old debug log
# (mode 604, OLD_DEBUG or the small one); its log a copy, or a FIFO when LOG is fifo.
prepare() {
  mkdir -p "$1"
  if [ "${LOG:-}" = fifo ]; then mkfifo "$1/T-MAIL.LOG"; else cp -- "$log" "$1/"; fi
  cp --sparse=always -- "$old_report" "$1/T-MAIL.VRX" && chmod 640 "$1/T-MAIL.VRX"
  cp --sparse=always -- "${OLD_DEBUG:-$old_debug}" "$1/VORNEX.DBG" && chmod 604 "$1/VORNEX.DBG"
}

for kind in "${kinds[@]}"; do
  use_kind "$kind"
  echo "--- $kind fresh files: INT, TERM and HUP at each stage of a run with -D+, over yesterday's report and debug log"
  # The stages: waiting (the log a FIFO that nothing was written to yet),
  # reading (150,000 of its bytes fed: the run has read at least 84,000 of them
  # when the feed returns), copying (-D+ copying a debug log of 200 MB: the run
  # is stopped with SIGSTOP as soon as it holds the old file open, so the signal
  # is there while the copy goes on) and writing (the run stopped once its fresh
  # report holds bytes and before it is closed).
  for signal in TERM INT HUP; do
    number=$(kill -l "$signal")
    for stage in waiting reading copying writing; do
      dir="$work/$kind-$signal-$stage"
      case="$kind, SIG$signal while $stage:"
      stopped=no
      case "$stage" in
        waiting | reading | writing)
          LOG=fifo prepare "$dir"
          exec 3<>"$dir/T-MAIL.LOG"
          start "$dir" - -D+ -T05/03 T-MAIL.LOG
          report_fd=$(wait_for_log "$dir")
          check "$case the run reads its log, its fresh report made, not at the report's name" yes \
            "$([ -n "$report_fd" ] && echo yes || echo "no such report among: $(descriptors "$dir")")"
          case "$stage" in
            waiting) sleep 0.1 ;;
            reading)
              timeout 20 head -c 150000 -- "$log" >&3
              check "$case the fresh report the owner's only (600), ${fresh_shape_of[$kind]}; yesterday's at its name" \
                "600|${fresh_names_of[$kind]}|same" \
                "$(stat -L -c %a "/proc/$pid/fd/${report_fd:-none}" 2>/dev/null)|$(fresh_names "$dir")|$(same "$old_report" "$dir/T-MAIL.VRX")"
              ;;
            writing)
              hit=no
              timeout 20 cat -- "$log" >&3
              exec 3>&-
              for ((spin = 0; spin < 2000000 && ${#report_fd} > 0; spin++)); do
                [ -s "/proc/$pid/fd/$report_fd" ] && kill -STOP "$pid" && hit=yes && break
                [ -d "/proc/$pid" ] || break
              done
              stopped=$hit
              # Caught half way when the fresh report is still open (it is
              # closed just before it takes its name) and holds less than the
              # whole report, or all of it not yet synced.
              written=$(stat -L -c %s "/proc/$pid/fd/${report_fd:-none}" 2>/dev/null)
              check "$case the run stopped with its fresh report open, unnamed" "yes|$report_fd" \
                "$hit|$(fresh_fd "$dir")"
              echo "     (stopped with ${written:-?} of $(wc -c <"$reference") bytes written)"
              ;;
          esac
          ;;
        copying)
          OLD_DEBUG=$big_debug prepare "$dir"
          exec 4<"$dir/VORNEX.DBG"
          start "$dir" - -D+ -T05/03 T-MAIL.LOG
          hit=no
          for ((spin = 0; spin < 2000000; spin++)); do
            for fd in 3 4 5 6 7 8 9; do
              [ "/proc/$pid/fd/$fd" -ef /dev/fd/4 ] && kill -STOP "$pid" && hit=yes && break 2
            done
            [ -d "/proc/$pid" ] || break
          done
          stopped=$hit
          copied=$(fd=$(fresh_fd "$dir") && stat -L -c %s "/proc/$pid/fd/$fd")
          check "$case the run stopped while it copies the old debug log into its fresh file" "yes|yes" \
            "$hit|$([ -n "$copied" ] && [ "$copied" -lt "$(wc -c <"$big_debug")" ] && echo yes)"
          echo "     (stopped with ${copied:-?} of $(wc -c <"$big_debug") bytes copied)"
          exec 4<&-
          ;;
      esac
      kill -s "$signal" "$pid"
      [ "$stopped" = yes ] && kill -CONT "$pid"
      how=$(finish "$dir")
      exec 3>&-
      check "$case the run is killed by the signal (status $((128 + number)) in a shell)" "signal $number" "$how"
      check "$case yesterday's report as it was, mode 640" "same|640" \
        "$(same "$old_report" "$dir/T-MAIL.VRX")|$(stat -c %a "$dir/T-MAIL.VRX")"
      if [ "$stage" = copying ]; then
        check "$case the old debug log as it was, mode 604" "same|604" \
          "$(same "$big_debug" "$dir/VORNEX.DBG")|$(stat -c %a "$dir/VORNEX.DBG")"
      else
        # The debug log took its name at once: the old entries, then this run's header.
        check "$case the debug log holds the old entries, then the run's own; mode 604" "same|------ Vornex|604" \
          "$(head -c "$(wc -c <"$old_debug")" -- "$dir/VORNEX.DBG" | same "$old_debug" -)|$(tail -c +"$(($(wc -c <"$old_debug") + 1))" -- "$dir/VORNEX.DBG" | head -c 13)|$(stat -c %a "$dir/VORNEX.DBG")"
      fi
      check "$case no other file in the folder, nothing in TMPDIR" "|" "$(left_behind "$dir")"
    done
  done
done
use_kind nameless

echo "--- a signal that the job ignores does not stop the run"
for signal in HUP INT TERM; do
  dir="$work/ignored-$signal"
  LOG=fifo prepare "$dir"
  exec 3<>"$dir/T-MAIL.LOG"
  start "$dir" "$signal" -D+ -T05/03 T-MAIL.LOG
  wait_for_log "$dir" >/dev/null
  timeout 20 head -c 150000 -- "$log" >&3
  kill -s "$signal" "$pid"
  timeout 20 tail -c +150001 -- "$log" >&3
  exec 3>&-
  check "SIG$signal ignored: the run ends normally with the whole report, of mode 640" "exit 0|same|640" \
    "$(finish "$dir")|$(same "$reference" "$dir/T-MAIL.VRX")|$(stat -c %a "$dir/T-MAIL.VRX")"
done

echo "--- permission bits once placed: the old file's, or 0666 less the umask where none stood"
# old bits (or none) | umask | the bits of both outputs after a run with -D
for kind in "${kinds[@]}"; do
  use_kind "$kind"
  for row in "640|022|640" "604|077|604" "none|022|644" "none|077|600" "none|002|664"; do
    IFS='|' read -r bits mask expected <<<"$row"
    dir="$work/bits-$kind-$bits-$mask"
    mkdir -p "$dir" && cp -- "$log" "$dir/"
    if [ "$bits" != none ]; then
      cp -- "$old_report" "$dir/T-MAIL.VRX" && cp -- "$old_debug" "$dir/VORNEX.DBG" &&
        chmod "$bits" "$dir/T-MAIL.VRX" "$dir/VORNEX.DBG"
    fi
    (cd "$dir" && umask "$mask" && exec ${through[@]+"${through[@]}"} "$program" -D -T05/03 T-MAIL.LOG </dev/null >/dev/null 2>&1)
    status=$?
    check "$kind, old files $bits, umask $mask: status 0, the report and the debug log $expected, nothing else" \
      "0|$expected|$expected|" "$status|$(stat -c %a "$dir/T-MAIL.VRX")|$(stat -c %a "$dir/VORNEX.DBG")|$(names_in "$dir" T-MAIL.LOG T-MAIL.VRX VORNEX.DBG)"
  done
done
use_kind nameless

echo "--- a write that fails: a file-size limit, a full disk"
# run_limited DIR BLOCKS ARGS...: the program in DIR under a file-size limit
# of BLOCKS KiB (- for none), its console through a pipe; prints "status|the
# console's last message".
run_limited() {
  local dir=$1 blocks=$2 status last
  shift 2
  (cd "$dir" && { [ "$blocks" = - ] || ulimit -f "$blocks"; } &&
    TMPDIR=$private_tmp exec ${through[@]+"${through[@]}"} "$program" "$@" </dev/null 2>&1) |
    tr '\r' '\n' | sed '/^$/d' >"$dir.out"
  status=${PIPESTATUS[0]}
  last=$(tail -n 1 -- "$dir.out")
  printf '%s|%s' "$status" "${last##*: }"
}
# what | the limit in KiB | the keys | the old debug log | the stop
rows=("the report cut at 8 KB|8|-T05/03|small|Runtime error 101 at writing T-MAIL.VRX."
  "-D+ copying an old debug log of 64 KB cut at 8 KB|8|-D+ -T05/03|64k|Runtime error 101 at writing VORNEX.DBG.")
printf 'an old entry\r\n' >"$work/debug-64k" && truncate -s 64K "$work/debug-64k"
# Room on the small disk for the log and the old files, and 16 KiB more: the report fills it.
disk_size=$(((log_size + 4095) * 4 / 4096 + 24))
rows+=("a full disk|-|-T05/03|small|Runtime error 101 at writing T-MAIL.VRX.")
full="$work/full"
for kind in "${kinds[@]}"; do
  use_kind "$kind"
  for row in "${rows[@]}"; do
    IFS='|' read -r what blocks keys debug stop <<<"$row"
    read -r -a keys <<<"$keys"
    dir="$work/limit-$kind-$debug"
    if [ "$what" = "a full disk" ]; then
      dir=$full
      mkdir -p "$full"
      if [ "$(id -u)" -ne 0 ] || ! mount -t tmpfs -o "size=${disk_size}k" tmpfs "$full" 2>/dev/null; then
        echo "skip: a full disk needs root and a small tmpfs"
        continue
      fi
    fi
    old=$old_debug
    [ "$debug" = 64k ] && old="$work/debug-64k"
    OLD_DEBUG=$old prepare "$dir"
    check "$kind, $what: status 101, the stop at the write" "101|$stop" \
      "$(run_limited "$dir" "$blocks" "${keys[@]}" T-MAIL.LOG)"
    check "$kind, $what: the old report and debug log as they were, modes 640 and 604" "same|same|640|604" \
      "$(same "$old_report" "$dir/T-MAIL.VRX")|$(same "$old" "$dir/VORNEX.DBG")|$(stat -c %a "$dir/T-MAIL.VRX")|$(stat -c %a "$dir/VORNEX.DBG")"
    check "$kind, $what: no other file in the folder, nothing in TMPDIR" "|" "$(left_behind "$dir")"
    [ "$dir" = "$full" ] && umount "$full"
  done
done
use_kind nameless

echo "--- the log's folder renamed away and a link to another folder put at its path, while runs go on"
# Folder a's day has 30 sessions, folder b's 70: a report or a debug log tells
# which log it was made from. Each must be in the folder of that log. With -D+
# and an old debug log of 8 MB (a hole) in each folder, the run copies for a
# while between taking the folder and opening the log in it.
top="$work/swap"
mkdir -p "$top/node" "$top/b"
day_log() {
  awk -v sessions="$1" 'BEGIN {
    for (i = 0; i < 3000; i++) printf "04/03 10:%02d:%02d Outgoing call to 2:5020/%d\r\n", i / 60 % 60, i % 60, i
    for (i = 0; i < sessions; i++) {
      printf "05/03 11:%02d:05 \376 Incoming call: CONNECT 33600\r\n", i
      printf "05/03 11:%02d:50 \376 2:5020/%d, bytes 1000/50, time 0:00:45\r\n", i, i + 1
    }
  }'
}
day_log 30 >"$top/node/T-MAIL.LOG"
day_log 70 >"$top/b/T-MAIL.LOG"
declare -A sessions_of=([a]=30 [b]=70)
for side in a b; do
  mkdir -p "$work/reference-$side"
  day_log "${sessions_of[$side]}" >"$work/reference-$side/T-MAIL.LOG"
  (cd "$work/reference-$side" && exec "$program" -T05/03 T-MAIL.LOG </dev/null >/dev/null 2>&1)
done
# Folder a wherever it is renamed to: the working folder of a process kept in it.
(cd "$top/node" && exec sleep 600) &
holder=$!
declare -A folder_of=([a]="/proc/$holder/cwd" [b]="$top/b")
(
  cd "$top" || exit
  while :; do
    mv node away && ln -s b node
    rm node && mv away node
  done
) &
swapper=$!
statuses=" " odd="" wrong="" in_a=0 in_b=0
for ((i = 0; i < 100; i++)); do
  truncate -s 8M -- "${folder_of[a]}/VORNEX.DBG" "${folder_of[b]}/VORNEX.DBG"
  (cd "$work" && TMPDIR=$private_tmp exec "$program" -T05/03 -D+ "$top/node/T-MAIL.LOG" </dev/null >/dev/null 2>&1)
  status=$?
  case "$statuses" in *" $status "*) ;; *) statuses="$statuses$status " ;; esac
  case "$status" in 0 | 2 | 3 | 5) ;; *) odd="$odd $status" ;; esac
  reports=""
  for side in a b; do  # each folder's outputs looked at, then removed for the next run
    d=${folder_of[$side]}
    if [ -e "$d/T-MAIL.VRX" ]; then
      reports="$reports$side"
      [ "$(same "$work/reference-$side/T-MAIL.VRX" "$d/T-MAIL.VRX")" = same ] || wrong="$wrong run $i: a report not of $side's log in $side;"
    fi
    # A debug log tells the day's sessions once the log is read (a run that
    # finds no log says so instead); the report's run got that far.
    counted=""
    [ -e "$d/VORNEX.DBG" ] && counted=$(grep -a -o 'Total sessions processed: [0-9]*' "$d/VORNEX.DBG" | tr '\n' ' ')
    own="Total sessions processed: ${sessions_of[$side]} "
    case "$counted" in
      "$own") ;;
      "") [ -e "$d/T-MAIL.VRX" ] && wrong="$wrong run $i: a report in $side, but no count in its debug log;" ;;
      *) wrong="$wrong run $i: the debug log in $side: $counted;" ;;
    esac
    [ "$(left_behind "$d")" = "|" ] || wrong="$wrong run $i: left behind in $side: $(left_behind "$d");"
    rm -f -- "$d/T-MAIL.VRX" "$d/VORNEX.DBG"
  done
  case "$status|$reports" in
    0\|a) in_a=$((in_a + 1)) ;;
    0\|b) in_b=$((in_b + 1)) ;;
    0\|*) wrong="$wrong run $i: status 0 with reports in '$reports';" ;;
    *\|) ;;
    *) wrong="$wrong run $i: status $status with reports in '$reports';" ;;
  esac
done
kill "$swapper" "$holder" 2>/dev/null
wait "$swapper" "$holder" 2>/dev/null
check "100 runs: each ended normally, found no log (2) or no folder (3), or met a name it refused (5)" "" "$odd"
check "100 runs: each report and debug log that of its own folder's log, side by side" "" "$wrong"
check "100 runs: runs ended with their outputs in each folder" "yes|yes" \
  "$([ "$in_a" -gt 0 ] && echo yes)|$([ "$in_b" -gt 0 ] && echo yes)"
echo "     ($in_a runs in a, $in_b in b, statuses:$statuses)"

echo "--- a signal at the very moment a fresh file is made or given its name"
# strace delivers SIGTERM during the call that makes a fresh file (openat with
# O_EXCL, under a name) or names a nameless one (linkat): the handler must
# already know the file, or wait until it does.
if command -v strace >/dev/null 2>&1; then
  for kind in "${kinds[@]}"; do
    use_kind "$kind"
    call=linkat
    [ "$kind" = named ] && call=openat
    count=$(cd "$work/reference" && ${through[@]+"${through[@]}"} strace -f -c -e trace="$call" -o "$work/strace-$kind.count" \
      "$program" -D -T05/03 T-MAIL.LOG </dev/null >/dev/null 2>&1; grep -E " $call\$" "$work/strace-$kind.count" | awk '{print $4}')
    for ((when = 1; when <= ${count:-0}; when++)); do
      dir="$work/injected-$kind-$when"
      mkdir -p "$dir" && cp -- "$log" "$dir/" && cp -- "$old_report" "$dir/T-MAIL.VRX"
      (cd "$dir" && exec ${through[@]+"${through[@]}"} strace -o /dev/null -e trace="$call" \
        -e inject="$call:signal=SIGTERM:when=$when" "$program" -D -T05/03 T-MAIL.LOG </dev/null >/dev/null 2>&1) 2>/dev/null
      check "$kind, SIGTERM during $call #$when: no fresh file left, the old report as it was" "|same" \
        "$(names_in "$dir" T-MAIL.LOG T-MAIL.VRX VORNEX.DBG)|$(same "$old_report" "$dir/T-MAIL.VRX")"
    done
    [ "${count:-0}" -gt 0 ] || check "$kind: a run makes its files with $call" "more than 0" "${count:-0}"
  done
  use_kind nameless
else
  echo "skip: strace is not installed"
fi

if [ "$failures" -ne 0 ]; then
  printf '\n%d check(s) failed (%s)\n' "$failures" "$program"
  exit 1
fi
printf '\nall checks passed (%s)\n' "$program"
exit 0
