#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it from the current
# folder (the folder that holds data/ and fmv/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELV_TESTS=OFF -DKELV_BENCH=OFF >/dev/null
cmake --build "$root/build/release" --target kelv kelvsw -j"$(nproc)"
exec "$root/build/release/programs/${KELV_PROGRAM:-kelv}"
