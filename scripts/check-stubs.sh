#!/usr/bin/env bash
# A stand-in and the real routine must never both be built: the link would
# take whichever library it met first. Fails when a symbol is defined both
# in the stub library and in one of the real libraries of a build folder.
set -euo pipefail
build="${1:?usage: check-stubs.sh <build folder>}"
stubs="$build/stubs/libkelv_stubs.a"
[ -f "$stubs" ] || { echo "stub check: $stubs not built"; exit 1; }
# The strong external symbols of archives, one a line (inline and template
# code is emitted weak wherever it is used, so weak ones are left out).
strong() {
  nm --defined-only --extern-only "$@" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBR]$/ {print $3}' | sort -u
}
mapfile -t real_libs < <(find "$build" -name 'libkelv_*.a' ! -name 'libkelv_stubs.a' ! -name 'libkelv_testsupport.a')
both=$(comm -12 <(strong "$stubs") <(strong "${real_libs[@]}"))
if [ -n "$both" ]; then
  echo "defined both in a stand-in and in a real library (delete the stand-in):"
  printf '%s\n' "$both" | c++filt
  exit 1
fi
echo "stub check: clean (${#real_libs[@]} real libraries)"
