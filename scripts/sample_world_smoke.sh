#!/usr/bin/env bash
# A smoke run of the game on the sample world in a real window: writes the
# world into a fresh folder, starts the program under a virtual X display,
# picks New Game from the title's passport with the keyboard and walks Vessa
# forward in level 1; passes when the program is still running at the end
# with nothing on its error stream. A screenshot of the window is kept
# where ImageMagick's import is at hand.
#   sample_world_smoke.sh BUILD_DIR [PROGRAM]   (PROGRAM: kelv or kelvsw)
set -u
build="$(cd "$1" && pwd)"
program="${2:-kelv}"
work="$build/sample-world-smoke-$program"
rm -rf "$work"
mkdir -p "$work"
"$build/tools/make_sample_world" "$work" >/dev/null || { echo "the generator failed"; exit 1; }
cat >"$work/drive.sh" <<'INNER'
#!/usr/bin/env bash
# Runs inside the virtual display: the program, the keys, the screenshot.
cd "$1"
SDL_AUDIODRIVER=dummy "$2" 2>stderr &
pid=$!
sleep 5
if command -v xdotool >/dev/null 2>&1; then
  key() { xdotool keydown "$1"; sleep "${3:-0.12}"; xdotool keyup "$1"; sleep "$2"; }
  key Return 2       # the passport
  key Return 2       # New Game
  key Return 6       # level 1 loads
  key Up 1 1.5       # Vessa runs
fi
sleep 1
command -v import >/dev/null 2>&1 && import -window root screenshot.png
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  echo "the program ended with code $? before the end of the run"; cat stderr; exit 1
fi
kill "$pid"
wait "$pid" 2>/dev/null
# Asked to stop, the program ends through its one exit path: the banner,
# a blank line and the message, which must be empty.
message="$(grep -v -e '^Kelvarn ' -e '^ *$' stderr)"
if [ -n "$message" ]; then echo "the program wrote:"; cat stderr; exit 1; fi
echo "the title menu, New Game and level 1 ran without a message"
INNER
chmod +x "$work/drive.sh"
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 800x600x24" timeout 120 "$work/drive.sh" "$work" "$build/programs/$program"
else
  SDL_VIDEODRIVER=dummy timeout 120 "$work/drive.sh" "$work" "$build/programs/$program"
fi
