#!/usr/bin/env bash
# The static-analysis step: the checks in .clang-tidy over the product's
# sources (tests, fuzz targets and benchmarks left out), through the compile
# database of a configured build folder. Any finding fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: check-tidy.sh <build folder with compile_commands.json>}"
jobs="${2:-2}"
cd "$root"
if ! command -v run-clang-tidy >/dev/null; then
  echo "tidy check: run-clang-tidy not installed, skipped"
  exit 0
fi
mapfile -t files < <(git ls-files 'kernel/*.cpp' 'objects/*.cpp' 'render/*.cpp' 'frontend/*.cpp' 'platform/*.cpp' \
  'platform/machine/*.cpp' 'platform/host/headless/*.cpp' 'movie/*.cpp' 'movie-decoders/*.cpp' 'accel/*.cpp' \
  'install/*.cpp')
log="$build/clang-tidy.log"
# A source that two targets compile (the renderer and its scalar build, the
# PCX reader in the installer's link test) has an entry for each in the
# compile database, and clang-tidy checks it once for every entry: it reads
# a database beside the build's without the entries that would be the same
# check again (tidy-database.py).
database="$build/tidy"
mkdir -p "$database"
python3 scripts/tidy-database.py "$build/compile_commands.json" "$database/compile_commands.json"
# The build's GCC-only warning options mean nothing to clang.
if ! run-clang-tidy -quiet -j "$jobs" -p "$database" -extra-arg=-Wno-unknown-warning-option "${files[@]}" >"$log" 2>&1 ||
   grep -qE '(warning|error): ' "$log"; then
  grep -E '(warning|error): ' "$log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u
  echo "tidy check: findings above (full log: $log)"
  exit 1
fi
echo "tidy check: clean (${#files[@]} files)"
