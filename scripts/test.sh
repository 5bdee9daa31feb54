#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite:
# once normally, once under AddressSanitizer + UBSan, then the fuzz targets
# for a bounded time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/install-deps.sh"
"$root/scripts/check-core.sh"
"$root/scripts/check-layers.sh"
"$root/scripts/check-configure.sh"

echo "== release build and tests"
# Each configure names every setting (check-configure.sh): a build folder's
# cache keeps what the last command chose, and run.sh shares this one.
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELV_SDL=ON \
  -DKELV_TESTS=ON -DKELV_BENCH=ON -DKELV_SANITIZE=OFF -DKELV_FUZZ=OFF -DKELV_WERROR=ON >/dev/null
cmake --build "$root/build/release" -j"$jobs"
"$root/scripts/check-symbols.sh" "$root/build/release"
"$root/scripts/check-tidy.sh" "$root/build/release" "$jobs"
ctest --test-dir "$root/build/release" --output-on-failure --no-tests=error -j"$jobs"

echo "== the sample world in a real window (kelv, kelvsw)"
# The generator and the recorded walk's replay run in ctest above; here the
# game plays the generated world: title menu, New Game, level 1.
"$root/scripts/sample_world_smoke.sh" "$root/build/release" kelv
"$root/scripts/sample_world_smoke.sh" "$root/build/release" kelvsw

echo "== AddressSanitizer + UBSan build and tests"
cmake -S "$root" -B "$root/build/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELV_SDL=ON \
  -DKELV_TESTS=ON -DKELV_BENCH=OFF -DKELV_SANITIZE=ON -DKELV_FUZZ=OFF -DKELV_WERROR=ON >/dev/null
cmake --build "$root/build/sanitize" -j"$jobs"
# The leak check runs in every test. The sanitizer's record of the
# thread-local blocks that loaded libraries allocate is off: it takes a
# block that starts 16 bytes into a page for one with a header before it
# (its own allocation header), and the leak scan at exit then walks a wild
# range and crashes now and then where the GL driver's threads run. The
# blocks are the dynamic loader's allocations, which the scan walks anyway.
ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build/sanitize" --output-on-failure --no-tests=error -j"$jobs"

echo "== fuzz targets (bounded)"
cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKELV_SDL=OFF -DKELV_TESTS=ON -DKELV_BENCH=OFF -DKELV_SANITIZE=OFF -DKELV_FUZZ=ON -DKELV_WERROR=OFF >/dev/null
cmake --build "$root/build/fuzz" -j"$jobs" --target fuzz_seeds $(cd "$root/fuzz" && ls fuzz_*.cpp 2>/dev/null | sed 's/\.cpp$//')
corpus="$root/build/fuzz/corpus"
rm -rf "$corpus"
"$root/build/fuzz/fuzz/fuzz_seeds" "$corpus"
# The file targets write their inputs as files: in memory where there is
# such a folder, so that the flush of every saved file costs nothing.
fuzz_tmp="${TMPDIR:-/tmp}"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then fuzz_tmp=/dev/shm; fi
# Each target fuzzes for its bounded time on a core of its own, as many side
# by side as there are cores; their last lines are shown in order after.
fuzz_target() {
  mkdir -p "$corpus/$1"
  TMPDIR="$fuzz_tmp" LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" "$root/build/fuzz/fuzz/$1" -max_total_time="${KELV_FUZZ_SECONDS:-30}" \
    -rss_limit_mb=2048 -print_final_stats=0 "$corpus/$1" >"$corpus/$1.log" 2>&1
}
export -f fuzz_target
export root corpus fuzz_tmp
targets=$(cd "$root/fuzz" && ls fuzz_*.cpp 2>/dev/null | sed 's/\.cpp$//')
fuzz_status=0
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'fuzz_target {}' || fuzz_status=$?
for target in $targets; do
  echo "-- $target"
  tail -n 3 "$corpus/$target.log"
done
if [ $fuzz_status -ne 0 ]; then echo "a fuzz target failed (above)"; exit 1; fi
echo "all test stages passed"
