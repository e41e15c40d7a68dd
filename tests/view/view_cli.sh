#!/usr/bin/env bash
# vornex-view as a user runs it: a report from a file and from standard input, through the pager
# on a terminal (made with script(1)), and the inputs that are no report.
#
#   view_cli.sh VORNEX_VIEW
set -u
export LC_ALL=C
[ $# -eq 1 ] || { echo "usage: view_cli.sh VORNEX_VIEW" >&2; exit 2; }
view=$(cd "$(dirname -- "$1")" && pwd)/$(basename -- "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/vornex-view.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
# shellcheck source=tests/e2e/check.sh
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/check.sh"

printf '\xBA \x04  14/03/26  \x04 \xBA\r\n\xB0\xB2\xDB\r\n' >"$work/R.VRX"
want=$'║ ♦  14/03/26  ♦ ║\n░▓█'
got=$("$view" "$work/R.VRX")
check "a file, not a terminal: the glyphs straight out" "$want" "$got"
check "standard input and - read the same" "$want|$want" "$("$view" <"$work/R.VRX")|$("$view" - <"$work/R.VRX")"
if command -v script >/dev/null 2>&1; then
  PAGER="cat >'$work/paged'" script -qec "'$view' '$work/R.VRX'" /dev/null >/dev/null
  check "on a terminal: through \$PAGER" "$want" "$(cat "$work/paged" 2>/dev/null)"
fi

# What is no report: a message naming the file and status 1, nothing on standard output.
# The file is read in blocks of 64 KiB: a NUL's offset counts from the file's start, in the first
# block, at the end of it, at the start of the next one and further in.
mkdir "$work/folder"
printf 'ab\0cd' >"$work/nul"
cases=(
  "$work/missing|$work/missing: No such file or directory"
  "$work/folder|$work/folder: Is a directory"
  "$work/nul|$work/nul: not a report: a NUL byte at offset 2"
)
for offset in 65535 65536 70000; do
  yes $'\xBA  14/03/26  sessions in and out  \xBA\r' | head -c 100000 >"$work/nul-$offset"
  printf '\0' | dd of="$work/nul-$offset" bs=1 seek="$offset" conv=notrunc status=none
  cases+=("$work/nul-$offset|$work/nul-$offset: not a report: a NUL byte at offset $offset")
done
for row in "${cases[@]}"; do
  IFS='|' read -r file message <<<"$row"
  "$view" "$file" >"$work/out" 2>"$work/err"
  status=$?
  check "${file##*/}: status 1, the reason, nothing shown" "1|vornex-view: $message|0" \
    "$status|$(cat "$work/err")|$(wc -c <"$work/out")"
done
# Other bytes are all shown, each as one glyph of two or three UTF-8 bytes, never a control.
head -c 4096 /dev/urandom | tr '\0\n\r' 'xyz' >"$work/binary"
"$view" "$work/binary" >"$work/out"
status=$?
check "binary bytes: status 0, no control character out" "0|0" "$status|$(tr -d '\n' <"$work/out" | tr -cd '\000-\037\177' | wc -c)"
# Inputs of any size are read in bounded memory, under an address-space limit of 1 GiB: endless
# NULs, a sparse file of 2 GB of them, 1 GB of text (more than any report).
if [ -n "${VORNEX_SANITIZED:-}" ]; then
  echo "skip: a sanitizer build needs more address space than the limit"
else
  truncate -s 2G "$work/sparse"
  limited() { (ulimit -v 1048576 && exec "$view" "$@") >"$work/out" 2>"$work/err"; }
  limited /dev/zero
  check "/dev/zero: status 1, the reason, nothing shown" "1|vornex-view: /dev/zero: not a report: a NUL byte at offset 0|0" \
    "$?|$(cat "$work/err")|$(wc -c <"$work/out")"
  limited "$work/sparse"
  check "2 GB of NULs: status 1, the reason" "1|vornex-view: $work/sparse: not a report: a NUL byte at offset 0" \
    "$?|$(cat "$work/err")"
  yes 'a line of text that goes on and on' | head -c 1G | limited
  check "1 GB of text: status 1, the reason" "1|vornex-view: standard input: not a report: more than 64 MiB" \
    "$?|$(cat "$work/err")"
fi
# The limit is 64 MiB: a report of exactly that is shown whole, one byte more is refused, from a
# file and from standard input alike. The lines are 64 bytes, so that the last one is whole and
# can be told apart from the others.
line=$'\xBA  14/03/26  12:34  2:5020/1  sessions in and out, bytes sent\xBA\r'
last=$'\xBA  14/03/26  23:59  2:5020/9  the last line of the report    \xBA\r'
if [ "${#line}" -ne 63 ] || [ "${#last}" -ne 63 ]; then die "the lines of the large report are not 64 bytes"; fi
lines=$(((64 << 20) / 64))
yes "$line" | head -c $((64 << 20)) >"$work/64mib"
printf '%s\n' "$last" | dd of="$work/64mib" bs=64 seek=$((lines - 1)) conv=notrunc status=none
# Every line shown: its CR dropped and the two box bytes three UTF-8 bytes each.
shown_bytes=$((lines * (64 - 1 + 2 * 2)))
want_last=$(printf '%s' "${last%$'\r'}" | sed 's/\xBA/║/g')
for from in file stdin; do
  if [ "$from" = file ]; then "$view" "$work/64mib"; else "$view" <"$work/64mib"; fi >"$work/out" 2>"$work/err"
  check "exactly 64 MiB from $from: status 0, all of it shown" "0||$shown_bytes|$want_last" \
    "$?|$(cat "$work/err")|$(wc -c <"$work/out")|$(tail -n 1 "$work/out")"
done
printf '\xBA' >>"$work/64mib"
for from in file stdin; do
  if [ "$from" = file ]; then name="$work/64mib"; else name="standard input"; fi
  if [ "$from" = file ]; then "$view" "$work/64mib"; else "$view" <"$work/64mib"; fi >"$work/out" 2>"$work/err"
  check "64 MiB and one byte from $from: status 1, the reason, nothing shown" \
    "1|vornex-view: $name: not a report: more than 64 MiB|0" "$?|$(cat "$work/err")|$(wc -c <"$work/out")"
done
rm -f "$work/64mib" "$work/out"
"$view" --bogus >/dev/null 2>&1
check "a wrong option: status 2" 2 "$?"
[ "$failures" -eq 0 ]
