# The modules of the product, one folder each, in one order from the top
# down; sourced by check-layers.sh (includes) and check-symbols.sh (the
# built libraries' symbols), which both hold every module to it:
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
# reaches the other. The host sits below the machine (the machine calls it
# through platform/machine/host.h), yet a host includes the machine's
# headers and calls the machine, since what it drives is that machine:
# platform/host/* may reach platform/machine/*, and the machine reaches
# nothing of a host but host.h.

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

# An awk function over the ranks loaded into rank[]: the module of a path
# below the source folder is the deepest module folder above it; - for none
# (tests, tools, ...).
module_of_awk='
function module_of(p,   m, best) {
  best = ""
  for (m in rank) if (index(p, m "/") == 1 && length(m) > length(best)) best = m
  return best == "" ? "-" : best
}'
