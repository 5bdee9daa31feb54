#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it from the current
# folder (the folder that holds data/ and fmv/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELV_TESTS=OFF -DKELV_BENCH=OFF >/dev/null
# KELV_PROGRAM picks kelv (the default), kelvsw or install (whose CMake
# target is install_program: CMake reserves the name).
program="${KELV_PROGRAM:-kelv}"
target="$program"
[ "$program" = install ] && target=install_program
cmake --build "$root/build/release" --target "$target" -j"$(nproc)"
exec "$root/build/release/programs/$program"
