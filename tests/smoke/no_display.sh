#!/usr/bin/env bash
# Starts a program where there is no display to open its window on: with
# DISPLAY unset, and with DISPLAY naming a display nobody answers on (an
# ssh session whose forwarding is gone, say). Each time it must end by
# itself, at once, with a non-zero exit code and the message that says
# what to set, beside data it would otherwise run on for ever. Asked for by
# name (SDL_VIDEODRIVER), the driver that shows nothing is let through: in
# an empty folder the program then goes on to its own fatal end (no data).
# The exit code must be the program's own for a fatal end, when given (the
# installer's: its 1 would tell its caller it finished).
#   no_display.sh PROGRAM DATA_WRITER [FATAL_EXIT_CODE]
set -u
program="$1"
writer="$2"
fatal_code="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/data" "$work/empty"
cd "$work/data"
"$writer" >/dev/null || exit 1
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy KELV_DRIVE_ROOT="$work/drives"
# A display number no server here uses.
nobody=59000
while [ -e "/tmp/.X11-unix/X$nobody" ]; do nobody=$((nobody + 1)); done
failed=0
# The ceiling only ends a program that ran on; one that ends by itself is
# done at once, however busy the machine.
run() { timeout -s KILL 60 "$@" 2>"$work/stderr"; }
# The sanitizer build's reports end the program with 1 too, the game's own
# code for a fatal end: they are looked for in what it wrote.
sanitizer_report() { grep -q "^==[0-9]*==ERROR: \|runtime error: " "$work/stderr"; }
for display in unset ":$nobody"; do
  if [ "$display" = unset ]; then (unset DISPLAY; run "$program"); else DISPLAY="$display" run "$program"; fi
  code=$?
  if [ "$code" -eq 137 ]; then
    echo "DISPLAY $display: still running after 60 seconds"; failed=1
  elif sanitizer_report; then
    echo "DISPLAY $display: a sanitizer's report:"; cat "$work/stderr"; failed=1
  elif [ "$code" -eq 0 ] || { [ -n "$fatal_code" ] && [ "$code" -ne "$fatal_code" ]; }; then
    echo "DISPLAY $display: ended with exit code $code, expected ${fatal_code:-non-zero}"; failed=1
  elif ! grep -q "^No display to open a window on" "$work/stderr" || ! grep -q "SDL_VIDEODRIVER=dummy" "$work/stderr"; then
    echo "DISPLAY $display: exit code $code without the message:"; cat "$work/stderr"; failed=1
  else
    echo "DISPLAY $display: exit code $code, '$(grep -A1 '^No display' "$work/stderr" | tr '\n' ' ')'"
  fi
done
cd "$work/empty"
(unset DISPLAY; SDL_VIDEODRIVER=offscreen run "$program")
code=$?
if [ "$code" -eq 137 ] || [ "$code" -eq 0 ] || grep -q "^No display" "$work/stderr" || [ ! -s "$work/stderr" ] ||
  sanitizer_report; then
  echo "SDL_VIDEODRIVER=offscreen: exit code $code, expected the missing data's fatal end:"; cat "$work/stderr"; failed=1
else
  echo "SDL_VIDEODRIVER=offscreen: let through, exit code $code on the missing data"
fi
exit "$failed"
