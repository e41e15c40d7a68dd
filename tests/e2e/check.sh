# What the test scripts share, sourced by them: die, program_path, and check,
# one line per check, "ok" or "FAIL" with both values; $failures counts the
# failed ones.

die() {  # message: on standard error, named by the script; the script stops with 2
  printf '%s: %s\n' "$(basename -- "$0")" "$*" >&2
  exit 2
}

# program_path ARG: ARG (a path, or a name on PATH) as an absolute path to an
# executable file, its name kept. A failure is said on standard error and
# returns 2: real=$(program_path "$1") || exit 2.
program_path() {
  local path
  case "$1" in
    */*) path=$(cd "$(dirname -- "$1")" 2>/dev/null && printf '%s/%s' "$PWD" "$(basename -- "$1")") ;;
    *) path=$(command -v -- "$1") ;;
  esac
  [ -n "$path" ] && [ -f "$path" ] && [ -x "$path" ] || die "program not executable: $1"
  printf '%s' "$path"
}

failures=0
check() {  # description, expected, actual
  if [ "$2" = "$3" ]; then
    printf 'ok   %s\n' "$1"
  else
    failures=$((failures + 1))
    printf 'FAIL %s\n     expected: %s\n     actual:   %s\n' "$1" "$2" "$3"
  fi
}
