# The check of the fault scripts, sourced by them: one line per check, "ok" or
# "FAIL" with both values; $failures counts the failed ones.
failures=0
check() {  # description, expected, actual
  if [ "$2" = "$3" ]; then
    printf 'ok   %s\n' "$1"
  else
    failures=$((failures + 1))
    printf 'FAIL %s\n     expected: %s\n     actual:   %s\n' "$1" "$2" "$3"
  fi
}
