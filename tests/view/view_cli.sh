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
mkdir "$work/folder"
printf 'ab\0cd' >"$work/nul"
cases=(
  "$work/missing|$work/missing: No such file or directory"
  "$work/folder|$work/folder: Is a directory"
  "$work/nul|$work/nul: not a report: a NUL byte at offset 2"
)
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
"$view" --bogus >/dev/null 2>&1
check "a wrong option: status 2" 2 "$?"
[ "$failures" -eq 0 ]
