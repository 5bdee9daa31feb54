#!/usr/bin/env bash
# Starts the installer with the SDL dummy drivers and its drive folders in
# the work folder:
#   install_smoke.sh PROGRAM fatal          an empty folder: the fatal end (exit code 3)
#   install_smoke.sh PROGRAM quit WRITER    a writer-made source; asked to quit
#                                           (as by closing the window): exit code 0
set -u
program="$1"
expected="$2"
writer="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
export KELV_DRIVE_ROOT="$work/drives" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
if [ "$expected" = fatal ]; then
  timeout 60 "$program" 2>"$work/stderr"
  code=$?
  echo "exit code $code, message '$(tr -d '\n' <"$work/stderr")'"
  [ "$code" -eq 3 ] && grep -q "Cannot find file" "$work/stderr" || exit 1
  exit 0
fi
"$writer" >/dev/null || exit 1
timeout 60 "$program" 2>"$work/stderr" &
pid=$!
# Asked to quit (through timeout, which passes the request on) once the
# program listens for it, a handler on SIGTERM set as its host starts,
# however long its start takes on a busy machine; and two seconds later,
# when its menus wait for keys (on a busy machine they may not be up yet:
# the request ends the program the same way).
listening() {
  local child caught
  child="$(cat "/proc/$pid/task/$pid/children" 2>/dev/null)"
  child="${child%% *}"
  [ -n "$child" ] || return 1
  [ "$(readlink "/proc/$child/exe")" = "$(readlink -f "$program")" ] || return 1
  caught="$(awk '/^SigCgt:/ { print $2 }' "/proc/$child/status" 2>/dev/null)"
  [ -n "$caught" ] && [ $(((16#$caught >> 14) & 1)) -eq 1 ]
}
until listening || ! kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
sleep 2
kill -TERM "$pid"
wait "$pid"
code=$?
echo "exit code $code after the quit request"
[ "$code" -eq 0 ] || { cat "$work/stderr"; exit 1; }
# Nothing was written: the menus wait for keys.
[ ! -e "$work/drives" ] && [ ! -e "$work/hmiset.cfg" ] || { echo "files written"; exit 1; }
exit 0
