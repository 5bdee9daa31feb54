#!/usr/bin/env bash
# Starts a program with the SDL dummy drivers in a fresh folder and checks
# that it ends through its one exit path: the banner on the error stream,
# exit code 0 for the normal end (empty message), non-zero for a fatal one;
# or, for `waits`, that it is still running (the title menu waiting for the
# player) after a few seconds, with nothing on the error stream.
#   program_smoke.sh PROGRAM fatal|normal|waits [DATA_WRITER]
set -u
program="$1"
expected="$2"
writer="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
if [ -n "$writer" ]; then "$writer" >/dev/null || exit 1; fi
if [ "$expected" = waits ]; then
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL 3 "$program" 2>"$work/stderr"
  code=$?
  if [ "$code" -ne 137 ]; then echo "ended with code $code instead of waiting:"; cat "$work/stderr"; exit 1; fi
  if [ -s "$work/stderr" ]; then echo "waited, but wrote:"; cat "$work/stderr"; exit 1; fi
  echo "still waiting after 3 seconds"; exit 0
fi
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 "$program" 2>"$work/stderr"
code=$?
# The sanitizer build's reports end the program with 1 too, the game's own
# code for a fatal end: they are looked for in what it wrote.
if grep -q "^==[0-9]*==ERROR: \|runtime error: " "$work/stderr"; then
  echo "a sanitizer's report:"; cat "$work/stderr"; exit 1
fi
banner="Kelvarn Nov 21 1996 15:28:02 "
if ! grep -qF "$banner" "$work/stderr"; then
  # The platform layer's own fatal messages (a missing file) come after its
  # shutdown, without the banner: still a fatal end with a message.
  if [ "$expected" = fatal ] && [ "$code" -ne 0 ] && [ -s "$work/stderr" ]; then
    echo "exit code $code, platform message '$(tr -d '\n' <"$work/stderr")'"; exit 0
  fi
  echo "no banner on the error stream:"; cat "$work/stderr"; exit 1
fi
# The message is everything after the banner's one-blank line.
message="$(awk 'found { print } /^ $/ { found = 1 }' "$work/stderr" | tr -d '\n')"
echo "exit code $code, message '$message'"
if [ -z "$message" ] && [ "$code" -ne 0 ]; then echo "normal end with a non-zero code"; exit 1; fi
if [ -n "$message" ] && [ "$code" -eq 0 ]; then echo "fatal end with exit code 0"; exit 1; fi
if [ "$expected" = normal ] && [ -n "$message" ]; then echo "expected the normal end"; exit 1; fi
if [ "$expected" = fatal ] && [ -z "$message" ]; then echo "expected a fatal end"; exit 1; fi
exit 0
