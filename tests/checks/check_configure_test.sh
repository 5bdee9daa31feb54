#!/usr/bin/env bash
# scripts/check-configure.sh on small scripts of its own: a configure that
# leaves a setting to the cache, two commands that configure one folder
# differently, and a ctest run that would pass on finding no test each
# fail, naming the fault; the repository's own scripts pass.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
. "$root/tests/checks/case_verdict.sh"
all='-DCMAKE_BUILD_TYPE=Debug -DKELV_SDL=ON -DKELV_TESTS=ON -DKELV_BENCH=OFF -DKELV_SANITIZE=OFF -DKELV_FUZZ=OFF -DKELV_WERROR=ON'

# run_case NAME pass|fail EXPECTED_TEXT SCRIPT_TEXT...   (one script each)
run_case() {
  local name="$1" verdict="$2" want="$3" n=0 text out status
  shift 3
  local scripts=()
  for text in "$@"; do
    n=$((n + 1))
    printf '%s\n' "$text" >"$work/$name-$n.sh"
    scripts+=("$work/$name-$n.sh")
  done
  out="$(bash "$root/scripts/check-configure.sh" "${scripts[@]}" 2>&1)"
  status=$?
  expect_verdict "$name" "$verdict" "$want" $status "$out"
}

run_case every_setting_named pass "configure check: clean" \
  "cmake -S . -B build/a -G Ninja ${all% -DKELV_WERROR=ON} \\
  -DKELV_WERROR=ON
ctest --test-dir build/a --no-tests=error"
run_case tests_left_to_the_cache fail "leaves KELV_TESTS to the folder's cache" \
  "cmake -S . -B build/a -G Ninja ${all/ -DKELV_TESTS=ON/}"
run_case one_folder_two_settings fail "configures build/a otherwise than" \
  "cmake -S . -B build/a $all" "cmake -S . -B build/a ${all/KELV_TESTS=ON/KELV_TESTS=OFF}"
run_case ctest_without_tests_passes fail "a ctest run that passes when it finds no test" \
  "cmake -S . -B build/a $all
# ctest in a comment is no run
ASAN_OPTIONS=x ctest --test-dir build/a -j2"
run_case the_readme_commands pass "configure check: clean (2 scripts" \
  "$(cat "$root/scripts/run.sh")" "$(cat "$root/scripts/test.sh")"

end_of_cases
