#!/usr/bin/env bash
# Dependencies point down: game (kernel, objects, frontend, render, movie,
# movie-decoders, accel, install) -> platform -> platform/machine ->
# platform/host. An include that points up is allowed only when it is listed
# in scripts/upward-includes.txt, so that every new one is a deliberate edit;
# a listed one that is gone must leave the list too.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
allow="scripts/upward-includes.txt"

rank() {   # layer of a path: 0 host, 1 machine, 2 platform, 3 game, - other
  case "$1" in
    platform/host/*) echo 0 ;;
    platform/machine/*) echo 1 ;;
    platform/*) echo 2 ;;
    kernel/* | objects/* | frontend/* | render/* | movie/* | movie-decoders/* | accel/* | install/*) echo 3 ;;
    *) echo - ;;
  esac
}

found=$(
  find platform -name '*.cpp' -o -name '*.h' -o -name '*.inc' | sort | while read -r file; do
    own=$(rank "$file")
    grep -oE '^#include "[^"]+"' "$file" | sed 's/^#include "//; s/"$//' | while read -r header; do
      theirs=$(rank "$header")
      [ "$theirs" = - ] && continue
      if [ "$theirs" -gt "$own" ]; then echo "$file -> $header"; fi
    done
  done
)
listed=$({ grep -vE '^\s*(#|$)' "$allow" || true; } | sort -u)
new=$(comm -23 <(printf '%s\n' "$found" | sed '/^$/d' | sort -u) <(printf '%s\n' "$listed"))
gone=$(comm -13 <(printf '%s\n' "$found" | sed '/^$/d' | sort -u) <(printf '%s\n' "$listed"))
status=0
if [ -n "$new" ]; then
  echo "includes that point up a layer, not in $allow:"
  printf '%s\n' "$new" | sed 's/^/  /'
  status=1
fi
if [ -n "$gone" ]; then
  echo "listed in $allow but no longer there (remove them):"
  printf '%s\n' "$gone" | sed 's/^/  /'
  status=1
fi
[ $status -eq 0 ] && echo "layer check: clean ($(printf '%s\n' "$listed" | grep -c .) upward includes allowed)"
exit $status
