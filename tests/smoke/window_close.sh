#!/usr/bin/env bash
# Closes a program's window as its user would, with the window manager's
# close request, and checks that the program ends through its normal way
# out. On a virtual X display, in a fresh folder with data of our making;
# skipped (77) without xvfb-run.
#   window_close.sh game|install PROGRAM DATA_WRITER CAPTURE CLOSER
# game: the window "Kelvarn"; exit code 0, the banner with an empty
#   message, and the settings written (the exit request's own end).
# install: the window "Kelvarn Setup"; exit code 0 (as "Exit"), nothing
#   written.
# The request goes out once the window shows a picture (the program is past
# its start-up: the board's hidden window, when it has one, is open). Each
# wait ends on its condition, with a ceiling of 60 seconds: a busy machine
# makes the run slower, never failed.
set -u
kind="$1"
program="$2"
writer="$3"
capture="$4"
closer="$5"
if [ -z "${KELV_ON_XVFB:-}" ]; then
  if ! command -v xvfb-run >/dev/null 2>&1; then echo "no xvfb-run: skipped"; exit 77; fi
  KELV_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$writer" >/dev/null || exit 1
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy KELV_DRIVE_ROOT="$work/drives"
# Under AddressSanitizer the leak check runs in full, as in
# window_screenshot.sh (see there for the thread-local blocks). It lists
# the suppressions it used on the error stream, where the program's message
# is read, so not here; a leak still ends the run with its report and exit
# code 1.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
title=Kelvarn
[ "$kind" = install ] && title="Kelvarn Setup"
timeout -s KILL 300 "$program" 2>"$work/stderr" &
pid=$!
# Tries the condition every fifth of a second, for 60 seconds at most.
within_a_minute() {
  for _ in $(seq 300); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
shows_a_picture() {
  local line
  line="$("$capture" "$title" 2>/dev/null)" && [ "$(echo "$line" | cut -d' ' -f3)" -gt 0 ]
}
ended() { ! kill -0 "$pid" 2>/dev/null; }
give_up() {
  echo "$1"
  kill -KILL "$pid" 2>/dev/null
  cat "$work/stderr"
  exit 1
}
within_a_minute shows_a_picture || ended || give_up "no picture in a window \"$title\" within a minute"
ended && { wait "$pid"; give_up "the program ended with code $? before its window was closed"; }
"$closer" "$title" || give_up "the close request could not be sent"
within_a_minute ended || give_up "still running a minute after its window was closed"
wait "$pid"
code=$?
echo "exit code $code after the window was closed"
[ "$code" -eq 0 ] || { cat "$work/stderr"; exit 1; }
if [ "$kind" = install ]; then
  [ ! -e "$work/drives" ] && [ ! -e "$work/hmiset.cfg" ] || { echo "files written"; exit 1; }
  exit 0
fi
# The exit request's end: the banner, a blank line and an empty message.
banner="Kelvarn Nov 21 1996 15:28:02 "
message="$(awk 'found { print } /^ $/ { found = 1 }' "$work/stderr" | tr -d '\n')"
grep -qF "$banner" "$work/stderr" && [ -z "$message" ] || { echo "not the normal end:"; cat "$work/stderr"; exit 1; }
[ -s "$work/settings.dat" ] || { echo "the settings were not written"; exit 1; }
exit 0
