#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it from the current
# folder (the folder that holds data/ and fmv/), or on the sample world when
# the current folder holds no game data.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# KELV_PROGRAM picks kelv (the default), kelvsw or install (whose CMake
# target is install_program: CMake reserves the name).
program="${KELV_PROGRAM:-kelv}"
target="$program"
[ "$program" = install ] && target=install_program
# The configure says nothing, and on a fresh clone it takes some ten
# seconds: say what is going on before it.
echo "Configuring and building $program in $root/build/release"
# The same settings as the test command's release build, which shares the
# folder: every one named, so that neither command inherits the other's.
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELV_SDL=ON \
  -DKELV_TESTS=ON -DKELV_BENCH=ON -DKELV_SANITIZE=OFF -DKELV_FUZZ=OFF -DKELV_WERROR=ON >/dev/null
cmake --build "$root/build/release" --target "$target" -j"$(nproc)"
# Without game data here, the game plays the sample world: a small world of
# our own, written once into the build folder (again when its generator is
# newer than it) and played from there. Without an installation source
# (the installer's picture data/install.pcx), the installer installs from
# the sample world's; it writes into its drive folders, never the world.
marker=./data/title.qlv
[ "$program" = install ] && marker=./data/install.pcx
if [ -z "$(find . -maxdepth 2 -ipath "$marker" -print -quit 2>/dev/null)" ]; then
  world="$root/build/sample-world"
  generator="$root/build/release/tools/make_sample_world"
  reason="No game data in this folder"
  [ "$program" = install ] && reason="No installation source in this folder"
  # The writer's first build takes a while and says nothing: say what is
  # going on before it, when it (or the world) is still to be made. The
  # first time, after the game's own build, it took 13 s on 8 cores, 26 s
  # on 2 and 50 s on 2 cores kept busy by other work.
  if [ ! -x "$generator" ] || [ ! -f "$world/.written" ] ||
    [ -n "$(find "$root/tools" "$root/tests/support" -newer "$generator" -print -quit)" ]; then
    first=""
    [ -x "$generator" ] || first=" (the first time 15 s, up to a minute or more on a busy machine with two cores)"
    echo "$reason: building the sample world's writer and writing the world into $world$first"
  fi
  cmake --build "$root/build/release" --target make_sample_world -j"$(nproc)" >/dev/null
  if [ ! -f "$world/.written" ] || [ "$generator" -nt "$world/.written" ]; then
    # Written whole beside it first; savegames and settings the game left
    # in the old world stay. Its data and movie folders are replaced whole,
    # so that no file the generator no longer writes (a track in another
    # format, say) is left to be read.
    rm -rf "$world.new"
    "$generator" "$world.new" >/dev/null
    mkdir -p "$world"
    rm -rf "$world/data" "$world/fmv"
    cp -R "$world.new/." "$world/"
    rm -rf "$world.new"
    rm -f "$world"/*.3df   # texture caches of the world before
    touch "$world/.written"
  fi
  if [ "$program" = install ]; then
    echo "$reason: installing from the sample world in $world"
  else
    echo "$reason: playing the sample world in $world"
  fi
  cd "$world"
fi
exec "$root/build/release/programs/$program"
