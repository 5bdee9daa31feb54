#!/usr/bin/env bash
# Runs the window screenshot test on a virtual X display when Xvfb is
# there, else on the SDL dummy video driver, in an empty folder (the test
# leaves its screenshot there). Arguments after the program are passed to it.
# KELV_XVFB_SCREEN sets the virtual screen (WIDTHxHEIGHTxDEPTH, by default
# 1280x1024x24).
set -u
program="$1"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
export SDL_AUDIODRIVER=dummy
# Under AddressSanitizer the leak check runs in full. Only its record of the
# thread-local blocks that loaded libraries allocate as they run is off: the
# sanitizer takes a block that starts 16 bytes into a page for one with a
# header before it, which is its own allocation header, and its leak scan at
# exit then walks a wild range and crashes (about one run in four with the
# GL driver's threads). The blocks are allocations of the dynamic loader,
# which the scan takes as reachable and walks all the same.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 ${KELV_XVFB_SCREEN:-1280x1024x24}" timeout 120 "$program" "$@" | tee "$work/log"
else
  SDL_VIDEODRIVER=dummy timeout 120 "$program" "$@" | tee "$work/log"
fi
code=${PIPESTATUS[0]}
# A filter that selects nothing must not pass as a run.
if grep -q "PASSED  \] 0 tests" "$work/log"; then echo "no test ran"; exit 1; fi
exit "$code"
