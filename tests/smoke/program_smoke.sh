#!/usr/bin/env bash
# Starts a program with the SDL dummy drivers in an empty folder and checks
# that it ends through its one exit path: the banner on the error stream,
# exit code 0 for the normal end (empty message), non-zero for a fatal one.
set -u
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 "$program" 2>"$work/stderr"
code=$?
banner="Kelvarn Nov 21 1996 15:28:02 "
if ! grep -qF "$banner" "$work/stderr"; then
  echo "no banner on the error stream:"; cat "$work/stderr"; exit 1
fi
# The message is everything after the banner's one-blank line.
message="$(awk 'found { print } /^ $/ { found = 1 }' "$work/stderr" | tr -d '\n')"
echo "exit code $code, message '$message'"
if [ -z "$message" ] && [ "$code" -ne 0 ]; then echo "normal end with a non-zero code"; exit 1; fi
if [ -n "$message" ] && [ "$code" -eq 0 ]; then echo "fatal end with exit code 0"; exit 1; fi
exit 0
