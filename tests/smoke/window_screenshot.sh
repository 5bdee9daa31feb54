#!/usr/bin/env bash
# Runs the window screenshot test on a virtual X display when Xvfb is
# there, else on the SDL dummy video driver, in an empty folder (the test
# leaves its screenshot there).
set -u
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
export SDL_AUDIODRIVER=dummy
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x1024x24" timeout 120 "$program"
else
  SDL_VIDEODRIVER=dummy timeout 120 "$program"
fi
