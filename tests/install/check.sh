# What the installation checks share, sourced by them: check WHAT COMMAND..., one named check that
# passes when the command succeeds; $passed and $failed count them. A script may define
# on_failure WHAT to show more of a failed check.
passed=0
failed=0
check() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: $what"
    if declare -F on_failure >/dev/null; then on_failure "$what"; fi
  fi
}
