#!/usr/bin/env bash
# An include points down the module order (scripts/module-order.sh) or
# stays in its own module; a host may include the machine's headers.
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
. scripts/module-order.sh

# Every include between two modules: "file header from to".
edges() {
  git ls-files -z -- '*.cpp' '*.h' '*.inc' | xargs -0 grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
    awk "$module_of_awk"'
      NR == FNR { rank[$1] = $2; next }
      {
        file = $0; sub(/:.*/, "", file)
        header = $0; sub(/^[^"]*"/, "", header); sub(/".*/, "", header)
        own = module_of(file); theirs = module_of(header)
        if (own != "-" && theirs != "-" && own != theirs) print file, header, own, theirs
      }' <(module_ranks) -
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
