#!/usr/bin/env bash
# The modules of the product, one folder each, in one order from the top
# down. An include points down that order or stays in its own module:
#
#   programs                    kelv, kelvsw, install
#   install | kernel/game       the installer; the game (entry, request loop,
#                               game flow, logic frame, level preparation,
#                               demo, cut-scenes, object-type set-up)
#   movie                       movie glue and player
#   movie-decoders              normal-size and generic decoders
#   movie/format124             the format-124 stream and direct output
#   objects                     the player character, creatures, traps, ...
#   frontend                    inventory, option pages, overlay, text
#   render                      drawing, draw list, rasteriser, screen
#   accel                       the 3D accelerator layer
#   kernel/world                level data, pools, items, floor data,
#                               collision, sound effects, stored formats
#   render/geometry             fixed-point maths, matrices, view, projection
#   platform                    the DOS platform layer
#   platform/machine            the machine the platform drives
#   platform/host               the machine's host (implements host.h)
#
# Modules on one line (install and kernel/game) are siblings: neither
# includes the other. The host sits below the machine (the machine calls
# it through platform/machine/host.h), yet a host includes the machine's
# headers, since what it drives is that machine: platform/host/* may
# include platform/machine/*, and the machine includes nothing of a host.
#
# An include that breaks the order passes only when it is listed, one
# "file -> header" a line, in scripts/layer-exceptions.txt, with its reason
# above it; a listed one that is gone must leave the list too.
#
#   check-layers.sh           checks the order
#   check-layers.sh --pairs   counts the pairs of modules that include
#                             each other both ways, and names them
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
allow="scripts/layer-exceptions.txt"

# Rank of each module, highest on top; siblings share a rank.
module_ranks() {
  cat <<'EOF'
programs 14
install 13
kernel/game 13
movie 12
movie-decoders 11
movie/format124 10
objects 9
frontend 8
render 7
accel 6
kernel/world 5
render/geometry 4
platform 3
platform/machine 2
platform/host 1
EOF
}

# Every include between two modules: "file header from to". A path's module
# is the deepest module folder above it; - for none (tests, tools, ...).
edges() {
  git ls-files -z -- '*.cpp' '*.h' '*.inc' | xargs -0 grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
    awk '
      function module_of(p,   m) {
        if (p ~ /^platform\/(host|machine)\//) { split(p, m, "/"); return m[1] "/" m[2] }
        if (p ~ /^(kernel\/world|kernel\/game|render\/geometry|movie\/format124)\//) { split(p, m, "/"); return m[1] "/" m[2] }
        if (p ~ /^(programs|install|kernel|movie|movie-decoders|objects|frontend|render|accel|platform)\//) {
          split(p, m, "/"); return m[1]
        }
        return "-"
      }
      {
        file = $0; sub(/:.*/, "", file)
        header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
        own = module_of(file); theirs = module_of(header)
        if (own != "-" && theirs != "-" && own != theirs) print file, header, own, theirs
      }'
}

all_edges=$(edges)

if [ "${1:-}" = --pairs ]; then
  pairs=$(printf '%s\n' "$all_edges" | awk 'NF == 4 { e[$3 " " $4] = 1 }
    END { for (k in e) { split(k, m, " "); if ((m[2] " " m[1]) in e && m[1] < m[2]) print m[1] " - " m[2] } }' | sort)
  echo "module pairs that include each other both ways: $(printf '%s\n' "$pairs" | grep -c . || true)"
  printf '%s\n' "$pairs" | sed '/^$/d; s/^/  /'
  exit 0
fi

found=$(printf '%s\n' "$all_edges" | awk 'NR == FNR { rank[$1] = $2; next }
  NF == 4 {
    up = rank[$4] > rank[$3] || (rank[$4] == rank[$3] && $3 != $4)
    if ($3 == "platform/host" && $4 == "platform/machine") up = 0
    if (up) print $1 " -> " $2
  }' <(module_ranks) - | sort -u)
listed=$({ grep -vE '^\s*(#|$)' "$allow" || true; } | sort -u)
new=$(comm -23 <(printf '%s\n' "$found" | sed '/^$/d') <(printf '%s\n' "$listed" | sed '/^$/d'))
gone=$(comm -13 <(printf '%s\n' "$found" | sed '/^$/d') <(printf '%s\n' "$listed" | sed '/^$/d'))
status=0
if [ -n "$new" ]; then
  echo "includes against the module order, not in $allow:"
  printf '%s\n' "$new" | sed 's/^/  /'
  status=1
fi
if [ -n "$gone" ]; then
  echo "listed in $allow but no longer there (remove them):"
  printf '%s\n' "$gone" | sed 's/^/  /'
  status=1
fi
[ $status -eq 0 ] && echo "layer check: clean ($(printf '%s\n' "$listed" | grep -c . || true) listed exceptions)"
exit $status
