# Sourced by the checks' tests: each case's verdict, and the test's own.
failures=0

# expect_verdict NAME pass|fail EXPECTED_TEXT EXIT_STATUS OUTPUT
expect_verdict() {
  local name="$1" verdict="$2" want="$3" status="$4" out="$5"
  if { [ "$verdict" = pass ] && [ "$status" -ne 0 ]; } || { [ "$verdict" = fail ] && [ "$status" -eq 0 ]; } ||
     ! grep -qF -- "$want" <<<"$out"; then
    echo "FAILED $name: expected $verdict with \"$want\", got (exit $status):"
    printf '%s\n' "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok $name"
  fi
}

# Ends the test: failed when any case did.
end_of_cases() {
  [ $failures -eq 0 ] && echo "all cases passed"
  exit $((failures > 0))
}
