#!/usr/bin/env bash
# The portable core never reaches the host itself: no clock, no environment,
# no rand(), no direct file opening, no threads. Only platform/machine/ and
# platform/host/ may.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
dirs=(kernel objects render frontend movie movie-decoders accel install)
files=$(find "${dirs[@]}" -name '*.cpp' -o -name '*.h' -o -name '*.inc' 2>/dev/null; find platform -maxdepth 1 -name '*.cpp' -o -maxdepth 1 -name '*.h')
pattern='(\bs?rand\(|\btime\(|getenv|<chrono>|std::chrono|gettimeofday|clock_gettime|\bfopen\(|<thread>|std::thread|\bsystem\(|\bpopen\(|\bsleep\(|usleep)'
if hits=$(grep -nE "$pattern" $files); then
  echo "core code reaches the host directly (use the machine layer):"
  echo "$hits"
  exit 1
fi
echo "core check: clean"
