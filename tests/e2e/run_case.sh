#!/usr/bin/env bash
# Runs one end-to-end case of Vornex and compares everything the run leaves behind.
#
#   run_case.sh PROGRAM CASEDIR
#
# A case folder holds:
#   args      the arguments, one a line, taken as bytes; an empty line is an empty argument and a
#             file of 0 bytes means no arguments at all
#   today     the date of the run, YYYY-MM-DD (the program runs under faketime at 12:00:00)
#   console   the expected standard output, byte for byte
#   status    the expected exit status
#   input/    the files of the current folder before the run (may be absent: an empty folder)
#   expected/ the folder after the run (may be absent): the files the run makes or changes; a file
#             of input/ that expected/ does not hold must be left as it was
#   note      optional: what the case is about
#   stderr    optional: the expected standard error, byte for byte, its lines ending as the
#             console's (without it, standard error is shown but not compared)
#
# Expected files are exact bytes, with three conveniences:
#   - a name ending in ".utf8" is the UTF-8 rendering of a code page 437 file; it is converted
#     back and compared under the name without the suffix;
#   - when the expected console's second line (the maker's notice) is "<<NOTICE>>", the actual
#     second line is replaced by it before comparing;
#   - when an expected debug log (a name matching *.dbg in any case) holds the masked heap figures
#     "000000(000000) 000000(000000)", every group a(b) c(d) of numbers of six or more digits in
#     the actual file is masked the same way before comparing.
#
# Exit status: 0 when everything matches, 1 on any difference (all of them are shown), 2 when the
# case itself or the arguments of this script are unusable.
#
# Needs only bash, coreutils, diff, iconv, faketime and sed.
#
# VORNEX_CONSOLE_CRLF=1 in the environment: the program's console lines end CR LF, as on Windows.

set -u
shopt -s globstar dotglob nullglob
export LC_ALL=C

readonly MASK='000000(000000) 000000(000000)'
readonly HEAP_GROUP='[0-9]{6,}\([0-9]{6,}\) [0-9]{6,}\([0-9]{6,}\)'

die() {
  printf 'run_case.sh: %s\n' "$*" >&2
  exit 2
}

[ $# -eq 2 ] || die "usage: run_case.sh PROGRAM CASEDIR"
program=$1
case_dir=$2

# Absolute paths, since the program runs in a folder of its own.
case "$program" in
  */*) program=$(cd "$(dirname -- "$program")" 2>/dev/null && printf '%s/%s' "$PWD" "$(basename -- "$program")") ||
         die "program not found: $1" ;;
esac
[ -x "$program" ] || command -v -- "$program" >/dev/null 2>&1 || die "program not executable: $1"
case_dir=$(cd -- "$case_dir" 2>/dev/null && pwd) || die "case folder not found: $2"
case_name=$(basename -- "$case_dir")

for f in args today console status; do
  [ -f "$case_dir/$f" ] || die "$case_name: the case has no '$f' file"
done
today=$(tr -d ' \t\r\n' <"$case_dir/today")
[[ $today =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || die "$case_name: 'today' is not YYYY-MM-DD: $today"
want_status=$(tr -d ' \t\r\n' <"$case_dir/status")
[[ $want_status =~ ^[0-9]+$ ]] || die "$case_name: 'status' is not a number: $want_status"

work=$(mktemp -d "${TMPDIR:-/tmp}/vornex-e2e.XXXXXX") || die "mktemp failed"
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
run="$work/run"   # the current folder of the run
want="$work/want" # the expected folder, .utf8 files converted back
mkdir "$run" "$want" || die "cannot make the work folders"

if [ -d "$case_dir/input" ]; then
  cp -R -- "$case_dir/input/." "$run/" || die "$case_name: cannot copy input/"
fi
if [ -d "$case_dir/expected" ]; then
  cp -R -- "$case_dir/expected/." "$want/" || die "$case_name: cannot copy expected/"
fi
chmod -R u+rwX "$run" "$want"

# Every file below a folder, as paths relative to it, in byte order.
files_below() {
  local p
  for p in "$1"/**; do
    [ "$p" = "$1/" ] && continue
    [ -f "$p" ] && [ ! -L "$p" ] && printf '%s\n' "${p#"$1/"}"
  done | sort
}

while IFS= read -r rel; do
  [[ $rel == *.utf8 ]] || continue
  target=${rel%.utf8}
  [ -e "$want/$target" ] && die "$case_name: expected/ holds both $rel and $target"
  iconv -f UTF-8 -t CP437 <"$want/$rel" >"$want/$target" ||
    die "$case_name: expected/$rel does not convert to code page 437"
  rm -f -- "$want/$rel"
done < <(files_below "$want")
# A file of input/ that expected/ does not hold is expected as it was: the program never removes a
# file, so expected/ holds only what the run makes or changes.
if [ -d "$case_dir/input" ]; then
  cp -R -n -- "$case_dir/input/." "$want/" || die "$case_name: cannot copy input/ into the expected folder"
  chmod -R u+rwX "$want"
fi

args=()
mapfile -t args <"$case_dir/args"

# The run. faketime's preload comes before any sanitizer runtime; tell ASan not to mind.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
# faketime names a semaphore after its own process number; one left behind by a
# killed run with the same number makes it refuse to start, before the program
# runs (and before anything in the folder changed). Then it is simply made again.
for _ in 1 2 3; do
  (cd "$run" && exec timeout "${VORNEX_E2E_TIMEOUT:-120}" faketime "$today 12:00:00" \
    "$program" ${args[@]+"${args[@]}"} </dev/null >"$work/stdout" 2>"$work/stderr")
  got_status=$?
  grep -q '^faketime: sem_open' "$work/stderr" || break
done

failed=0
fail() {
  failed=1
  printf '\n--- %s\n' "$*"
}

# Readable rendering of a code page 437 text: UTF-8, control characters shown as ^X.
render() {
  iconv -f CP437 -t UTF-8 <"$1" 2>/dev/null | sed -e 's/\r/^M/g' -e 's/\x07/^G/g' -e 's/\t/^I/g' \
    -e 's/\x1a/^Z/g' -e 's/$/$/'
}

# Shows how two files differ: the first differing byte, then the rendered lines.
show_diff() {
  local expected_file=$1 actual_file=$2
  cmp -- "$expected_file" "$actual_file" 2>&1 | sed -e "s|$want/|expected/|g" -e "s|$run/|actual/|g" -e "s|$work/||g" -e 's/^/    /'
  if diff -u --label expected --label actual <(render "$expected_file") <(render "$actual_file") \
    >"$work/diff"; then
    # Identical renderings: show the bytes.
    cmp -l -- "$expected_file" "$actual_file" 2>&1 | head -n 20 | sed 's/^/    /'
  else
    head -n 80 "$work/diff"
    [ "$(wc -l <"$work/diff")" -le 80 ] || echo "    ... (diff cut after 80 lines)"
  fi
}

if [ "$got_status" != "$want_status" ]; then
  fail "exit status: expected $want_status, got $got_status"
  [ "$got_status" = 124 ] && echo "    (timeout: the run took longer than ${VORNEX_E2E_TIMEOUT:-120} s)"
fi
if [ -f "$case_dir/stderr" ]; then
  # Its lines end as the console's do.
  cp -- "$case_dir/stderr" "$work/stderr.expected"
  [ "${VORNEX_CONSOLE_CRLF:-0}" = 1 ] && sed -z -i -e 's/\n/\r\n/g' -- "$work/stderr.expected"
  if ! cmp -s -- "$work/stderr.expected" "$work/stderr"; then
    fail "standard error differs"
    show_diff "$work/stderr.expected" "$work/stderr"
  fi
elif [ -s "$work/stderr" ]; then
  printf '\n--- standard error of the run (not compared):\n'
  head -n 20 "$work/stderr"
fi

# Console. With VORNEX_CONSOLE_CRLF=1 (a Windows build) console lines end CR LF: every LF of the
# expected console stands for CR LF.
cp -- "$case_dir/console" "$work/console.expected"
notice='2s/.*/<<NOTICE>>/'
if [ "${VORNEX_CONSOLE_CRLF:-0}" = 1 ]; then
  sed -z -i -e 's/\n/\r\n/g' -- "$work/console.expected"
  notice='2s/[^\r]*/<<NOTICE>>/'
fi
if [ "$(sed -n '2p' "$case_dir/console")" = '<<NOTICE>>' ]; then
  sed -e "$notice" "$work/stdout" >"$work/console.actual"
else
  cp -- "$work/stdout" "$work/console.actual"
fi
if ! cmp -s -- "$work/console.expected" "$work/console.actual"; then
  fail "console differs"
  show_diff "$work/console.expected" "$work/console.actual"
fi

# Heap figures of debug logs whose expected form is masked.
while IFS= read -r rel; do
  lower=${rel,,}
  if [[ $lower == *.dbg ]] && [ -f "$run/$rel" ] && [[ $(<"$want/$rel") == *"$MASK"* ]]; then
    sed -E -i -e "s/$HEAP_GROUP/$MASK/g" -- "$run/$rel"
  fi
done < <(files_below "$want")

# The folder: names and kinds, then every file's bytes.
list() {
  local p kind
  for p in "$1"/**; do
    [ "$p" = "$1/" ] && continue
    if [ -L "$p" ]; then kind=l; elif [ -d "$p" ]; then kind=d; elif [ -f "$p" ]; then kind=f; else kind=o; fi
    printf '%s %s\n' "$kind" "${p#"$1/"}"
  done | sort
}
list "$want" >"$work/names.expected"
list "$run" >"$work/names.actual"
if ! cmp -s "$work/names.expected" "$work/names.actual"; then
  fail "files in the folder after the run differ (f file, d folder, l link; - expected only, + actual only)"
  diff "$work/names.expected" "$work/names.actual" | sed -n 's/^</    -/p; s/^>/    +/p'
fi
while IFS= read -r rel; do
  [ -f "$run/$rel" ] || continue
  if ! cmp -s -- "$want/$rel" "$run/$rel"; then
    fail "file $rel differs"
    show_diff "$want/$rel" "$run/$rel"
  fi
done < <(files_below "$want")

if [ "$failed" -ne 0 ]; then
  printf '\nFAIL %s (%s)\n' "$case_name" "$program"
  [ -f "$case_dir/note" ] && printf 'note: %s\n' "$(head -c 400 "$case_dir/note")"
  exit 1
fi
printf 'PASS %s (%s)\n' "$case_name" "$program"
exit 0
