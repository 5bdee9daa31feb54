#!/usr/bin/env bash
# Runs the window screenshot test on a virtual X display when Xvfb is
# there, else on the SDL dummy video driver, in an empty folder (the test
# leaves its screenshot there). Arguments after the program are passed to it.
set -u
program="$1"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
export SDL_AUDIODRIVER=dummy
# Under the leak checker: the GL driver is unloaded when the window closes,
# and glibc leaves its thread-local block in the thread's table; the checker
# walks into that stale block at exit and crashes now and then. Thread-local
# blocks are not scanned here; every headless test still checks leaks fully.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}use_tls=0"
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x1024x24" timeout 120 "$program" "$@" | tee "$work/log"
else
  SDL_VIDEODRIVER=dummy timeout 120 "$program" "$@" | tee "$work/log"
fi
code=${PIPESTATUS[0]}
# A filter that selects nothing must not pass as a run.
if grep -q "PASSED  \] 0 tests" "$work/log"; then echo "no test ran"; exit 1; fi
exit "$code"
