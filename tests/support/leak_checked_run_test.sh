#!/usr/bin/env bash
# Drives leak_checked_run.sh with stand-ins for a test program: each run of a stand-in prints what its turn says and
# ends with that turn's status. A second run happens only after the leak checker's own failure behind passed tests.
set -uo pipefail
runner=$(dirname "$0")/leak_checked_run.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fatal='==7==LeakSanitizer has encountered a fatal error.'
passed='[  PASSED  ] 3 tests.'
failures=0

# expect NAME STATUS RUNS TURN... : each TURN is "status|output line|output line...".
expect() {
  local name=$1 status=$2 runs=$3
  shift 3
  printf '%s\n' "$@" >"$scratch/turns"
  echo 0 >"$scratch/count"
  cat >"$scratch/program" <<'PROGRAM'
#!/usr/bin/env bash
count=$(($(cat "$1/count") + 1))
echo "$count" >"$1/count"
IFS='|' read -r -a turn < <(sed -n "${count}p" "$1/turns")
printf '%s\n' "${turn[@]:1}"
exit "${turn[0]}"
PROGRAM
  chmod +x "$scratch/program"
  "$runner" "$scratch/program" "$scratch" >/dev/null
  local got=$? count
  count=$(cat "$scratch/count")
  if ((got != status || count != runs)); then
    echo "FAILED: $name: status $got after $count runs, expected $status after $runs"
    failures=$((failures + 1))
  fi
}

expect "a pass runs once" 0 1 "0|$passed"
expect "a failed test is not run again" 1 1 "1|$passed|[  FAILED  ] Some.Test|$fatal"
expect "a leak is not run again" 23 1 "23|$passed|==7==ERROR: LeakSanitizer: detected memory leaks"
expect "another sanitizer's report is not run again" 1 1 "1|$passed|x.cpp:3:4: runtime error: signed overflow|$fatal"
expect "a crash before the tests ended is not run again" 1 1 "1|$fatal"
expect "the checker's failure after a pass runs again" 0 2 "1|$passed|$fatal" "0|$passed"
expect "and a leak found then fails" 23 2 "1|$passed|$fatal" "23|$passed|==8==ERROR: LeakSanitizer: detected memory leaks"
expect "the same failure twice fails" 1 2 "1|$passed|$fatal" "1|$passed|$fatal"
((failures == 0)) && echo "all passed"
exit $((failures != 0))
