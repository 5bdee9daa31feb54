#!/usr/bin/env bash
# A smoke run of the game on the sample world in a real window: writes the
# world into a fresh folder, starts the program under a virtual X display,
# follows its window picture by picture through the start (the start-up
# picture, the opening movie, the title), stops the movie with Esc a few
# pictures in, picks New Game from the title's passport with the keyboard
# and walks Vessa forward in level 1. Passes when the window showed the
# opening movie while it played, never black in between, Esc took it to
# the title well before its end, and the program is still running at the
# end with nothing on its error stream.
# The pictures stay in the run's folder (start-N.ppm, one for each
# different picture, and screenshot.ppm).
#   sample_world_smoke.sh BUILD_DIR [PROGRAM]   (PROGRAM: kelv or kelvsw)
set -u
build="$(cd "$1" && pwd)"
program="${2:-kelv}"
work="$build/sample-world-smoke-$program"
rm -rf "$work"
mkdir -p "$work"
"$build/tools/make_sample_world" "$work" >/dev/null || { echo "the generator failed"; exit 1; }
capture="$build/tests/window_capture"
if command -v xvfb-run >/dev/null 2>&1 && [ ! -x "$capture" ]; then
  echo "no $capture to take the window's pictures with (built with the tests where X11 is found)"
  exit 1
fi
cat >"$work/drive.sh" <<'INNER'
#!/usr/bin/env bash
# Runs inside the virtual display: the program, its pictures, the keys.
cd "$1"
capture="$3"
# A session of its own, as a desktop gives every program: a library that
# looks for a Wayland display finds none there, quietly.
export XDG_RUNTIME_DIR="$1/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
SDL_AUDIODRIVER=dummy "$2" 2>stderr &
pid=$!
# Where the window shows what: none lit is black; the opening movie (320x248
# at double size) spans the 4:3 picture across, from its top (the game
# places a movie on a whole 16-line block row, which for this height is
# the first) to the bottom, with every second line black (dark rows, a
# quarter or more of the box's); those lines anywhere else are the movie
# misplaced; anything else is a full picture (the start-up picture, the
# title).
#   classify WIDTH HEIGHT LIT LEFT TOP RIGHT BOTTOM DARK_ROWS   (sets kind)
classify() {
  local w=$1 h=$2 lit=$3 l=$4 t=$5 r=$6 b=$7 gaps=$8 fw fh fx fy top bottom tol=3
  if [ "$lit" -eq 0 ]; then kind=black; return; fi
  fw=$w; fh=$((w * 3 / 4))
  if [ $((w * 3)) -gt $((h * 4)) ]; then fh=$h; fw=$((h * 4 / 3)); fi
  fx=$(((w - fw) / 2)); fy=$(((h - fh) / 2))
  top=$fy; bottom=$((fy + fh * 478 / 480))
  if [ $((gaps * 4)) -lt $((b - t + 1)) ]; then
    kind=full
  elif [ "$l" -le $((fx + tol)) ] && [ "$r" -ge $((fx + fw - 1 - tol)) ] && [ "$t" -ge $((top - tol)) ] &&
    [ "$t" -le $((top + tol)) ] && [ "$b" -ge $((bottom - tol)) ]; then
    kind=movie
  else
    kind=misplaced
  fi
}
if [ -n "$capture" ]; then
  # Every picture the window shows from the start until the title follows
  # the movie, one after another (a minute at most: only a stuck program
  # takes that long), each line kept in start.log with its kind.
  # Three different pictures into the movie, Esc goes down, as a player
  # skips it (where xdotool can press it), and stays down until the title
  # shows: the game looks at the key as it is when it polls, and a busy
  # machine may poll seldom. The times of the movie's first picture, the
  # Esc and the title go into start.times.
  : >start.log
  seen_movie=0 movie_pictures=0 last_movie=0 escaped=0
  now() { date +%s.%N; }
  while read -r n rest; do
    # shellcheck disable=SC2086
    classify $rest
    echo "$n $kind $rest" >>start.log
    if [ "$kind" = movie ]; then
      [ "$seen_movie" = 0 ] && echo "movie $(now)" >start.times
      seen_movie=1
      [ "$n" != "$last_movie" ] && movie_pictures=$((movie_pictures + 1)) && last_movie=$n
      if [ "$movie_pictures" -ge 3 ] && [ "$escaped" = 0 ] && command -v xdotool >/dev/null 2>&1; then
        escaped=1
        echo "esc $(now)" >>start.times
        xdotool keydown Escape
      fi
    fi
    if [ "$kind" = full ] && [ "$seen_movie" = 1 ]; then
      echo "title $(now)" >>start.times
      break
    fi
  done < <("$capture" --watch 60 Kelvarn start)
  [ "$escaped" = 1 ] && xdotool keyup Escape
  wait $!   # the watch ends at its next picture, its reader gone
  sleep 1
else
  sleep 5
fi
if command -v xdotool >/dev/null 2>&1; then
  key() { xdotool keydown "$1"; sleep "${3:-0.12}"; xdotool keyup "$1"; sleep "$2"; }
  key Return 2       # the passport
  key Return 2       # New Game
  key Return 6       # level 1 loads
  key Up 1 1.5       # Vessa runs
fi
sleep 1
[ -n "$capture" ] && "$capture" Kelvarn screenshot.ppm >/dev/null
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
if [ -n "$capture" ]; then
  # The opening movie in the window: several pictures of it, and none black
  # from its first to its last.
  movies="$(grep -c ' movie ' start.log)"
  if [ "$movies" -lt 3 ]; then
    echo "the window showed the opening movie in $movies pictures (3 or more wanted); what it showed:"
    cat start.log; exit 1
  fi
  first="$(grep -n ' movie ' start.log | head -n 1 | cut -d: -f1)"
  last="$(grep -n ' movie ' start.log | tail -n 1 | cut -d: -f1)"
  if sed -n "${first},${last}p" start.log | grep -q ' black '; then
    echo "the window went black while the opening movie played; what it showed:"
    cat start.log; exit 1
  fi
  # And it moved: she walks, the birds fly.
  distinct="$(grep ' movie ' start.log | cut -d' ' -f1 | sort -u | while read -r n; do cksum <"start-$n.ppm"; done | sort -u | wc -l)"
  if [ "$distinct" -lt 2 ]; then
    echo "the window showed the opening movie standing still: one picture in $movies captures"; exit 1
  fi
  echo "the window showed the opening movie in $movies pictures, $distinct of them different"
  # Esc stopped it: the title came within a few seconds of its first
  # picture, where the whole movie lasts ten.
  if grep -q '^esc ' start.times; then
    skipped="$(awk '$1 == "movie" { m = $2 } $1 == "title" { t = $2 } END { printf "%.1f", t - m }' start.times)"
    if ! grep -q '^title ' start.times || awk -v s="$skipped" 'BEGIN { exit !(s >= 7) }'; then
      echo "Esc did not stop the opening movie: the title came $skipped s after its first picture"
      cat start.times; exit 1
    fi
    echo "Esc stopped the opening movie: the title came $skipped s after its first picture"
  fi
fi
echo "the title menu, New Game and level 1 ran without a message"
INNER
chmod +x "$work/drive.sh"
if command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 800x600x24" timeout 120 "$work/drive.sh" "$work" "$build/programs/$program" "$capture"
else
  SDL_VIDEODRIVER=dummy timeout 120 "$work/drive.sh" "$work" "$build/programs/$program" ""
fi
