#!/usr/bin/env bash
# Runs a test program built with the leak checker. At exit the checker stops the process and reads its memory from a
# tracer of its own, and now and then that tracer dies of a fault inside the checker ("LeakSanitizer has encountered a
# fatal error"): the program had passed, but no leak check ran. Then the program runs once more, so that the check
# does run. A leak, a failed test, any other sanitizer report, or the same end twice fail as they would without this.
set -uo pipefail

output=$(mktemp)
trap 'rm -f "$output"' EXIT
for attempt in 1 2; do
  "$@" >"$output" 2>&1
  status=$?
  cat "$output"
  if ((status == 0)) || ((attempt == 2)) ||
    ! grep -q '^==[0-9]*==LeakSanitizer has encountered a fatal error' "$output" ||
    grep -q '^==[0-9]*==ERROR: \|runtime error: \|^\[  FAILED  \]' "$output" ||
    ! grep -q '^\[  PASSED  \]' "$output"; then
    exit "$status"
  fi
  echo "The leak checker failed on its own after the tests had passed: running them once more for the check."
done
exit "$status"
