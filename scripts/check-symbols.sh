#!/usr/bin/env bash
# The module order in the built code: check-layers.sh sees includes, this
# sees what a routine declared by hand would hide. Every symbol a module's
# library (or a program) leaves undefined, and no other object of its own
# library defines, is looked up among the strong definitions of the other
# libraries: it must come from a module below (scripts/module-order.sh), or
# from outside our code (the C++ library, SDL, ...).
#
# Handled on purpose, each for its reason:
# - a host (platform/host/*) takes symbols from the machine: the machine
#   calls its host through platform/machine/host.h and the host drives the
#   machine above it.
# - the libraries built from one folder take from each other freely: the
#   renderer's scalar build (kelv_render_portable) is the render module
#   again. The two hosts, two folders of one module, are siblings.
# - the object libraries are linked whole (the hosts, the scalar renderer,
#   the fixture writers): what they define is looked up like any library's.
#   The test support and the tools (folders outside every module) sit above
#   the programs: nothing of the product may take from them.
# - weak definitions (inline routines, template instances, vtables without
#   a key routine) come from the header that declares them, which
#   check-layers.sh holds to the order; they count as no one's.
# - an include listed in scripts/layer-exceptions.txt ("file -> header")
#   lets that file's object (a header's: its whole module) take from the
#   header's module.
#
#   check-symbols.sh BUILD_DIR [EXCEPTIONS]
#     BUILD_DIR: a built folder (CMake writes the list of each library's
#     objects into it, module-objects.txt); EXCEPTIONS: the listed
#     includes, scripts/layer-exceptions.txt unless named.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: check-symbols.sh BUILD_DIR [EXCEPTIONS]}" && pwd)"
exceptions="$(realpath "${2:-$root/scripts/layer-exceptions.txt}")"
cd "$root"
. scripts/module-order.sh
list="$build/module-objects.txt"
if [ ! -f "$list" ]; then
  echo "symbol check: $list is missing (configure and build $build first)"
  exit 1
fi
while read -r folder target objects; do
  for object in $objects; do
    [ -f "$object" ] || { echo "symbol check: $object is missing (build $build first)"; exit 1; }
  done
done <"$list"

# "target object symbol type" for every global symbol of every object.
symbols() {
  local folder target objects
  while read -r folder target objects; do
    [ -n "$objects" ] || continue
    # shellcheck disable=SC2086 # a list of paths without spaces
    nm -g -P -A $objects | awk -v t="$target" '{ o = $1; sub(/:$/, "", o); print t, o, $2, $3 }'
  done <"$list"
}

report=$(awk "$module_of_awk"'
  FILENAME == ARGV[1] { rank[$1] = $2; if ($2 >= outside) outside = $2 + 1; next }
  FILENAME == ARGV[2] {                       # folder target objects...
    module = module_of($1 "/")
    lib_folder[$2] = $1; lib_module[$2] = module
    lib_rank[$2] = module == "-" ? outside : rank[module]
    next
  }
  FILENAME == ARGV[3] {                       # file -> header
    if ($0 ~ /^[[:space:]]*(#|$)/) next
    from = module_of($1); to = module_of($3)
    if ($1 ~ /\.cpp$/) allowed_object[from SUBSEP to SUBSEP $1] = 1
    else allowed_module[from SUBSEP to] = 1
    next
  }
  {                                           # target object symbol type
    t = $1; s = $3; type = $4
    if (type == "U") {
      source = $2; sub(/.*\//, "", source); sub(/\.o$/, "", source)
      source = lib_folder[t] "/" source
      if (!((t, s) in needs)) { needs[t, s] = source; need_list[++n] = t SUBSEP s }
      else if (index(" " needs[t, s] " ", " " source " ") == 0) needs[t, s] = needs[t, s] " " source
    } else if (type != "w" && type != "v") {
      defines[t, s] = 1
      if (type !~ /^[WVu]$/ && !((s, t) in strong)) { strong[s, t] = 1; providers[s] = providers[s] " " t }
    }
  }
  function mark(k) { if (prio[k] > prio[kind]) kind = k }
  END {
    prio["down"] = 1; prio["host"] = 2; prio["listed"] = 3; prio["against"] = 4
    for (i = 1; i <= n; i++) {
      split(need_list[i], k, SUBSEP); t = k[1]; s = k[2]; mt = lib_module[t]
      if ((t, s) in defines || mt == "-") continue
      kind = ""
      np = split(providers[s], p, " ")
      for (j = 1; j <= np; j++) {
        q = p[j]; mq = lib_module[q]
        if (lib_folder[q] == lib_folder[t]) continue
        if (lib_rank[q] < lib_rank[t]) { mark("down"); continue }
        if (mt == "platform/host" && mq == "platform/machine") { mark("host"); continue }
        if ((mt, mq) in allowed_module) { mark("listed"); continue }
        nf = split(needs[t, s], f, " "); bad = ""
        for (m = 1; m <= nf; m++) if (!((mt, mq, f[m]) in allowed_object)) bad = bad " " f[m]
        if (bad == "") { mark("listed"); continue }
        where = lib_rank[q] == lib_rank[t] ? "beside it" : "above it"
        printf "  %s (%s) takes %s from %s (%s), %s\n", t, substr(bad, 2), s, q, mq == "-" ? lib_folder[q] : mq, where
        mark("against")
      }
      count[kind]++
    }
    printf "COUNTS %d %d %d %d\n", count["down"], count["host"], count["listed"], count["against"]
  }' <(module_ranks) "$list" "$exceptions" <(symbols))

counts=$(printf '%s\n' "$report" | sed -n 's/^COUNTS //p')
read -r downward host listed against <<<"$counts"
if [ "$against" -gt 0 ]; then
  echo "symbols taken against the module order (scripts/module-order.sh):"
  printf '%s\n' "$report" | grep -v '^COUNTS ' | c++filt | sort
  echo "symbol check: $against against the order ($downward taken from the modules below)"
  exit 1
fi
echo "symbol check: clean ($downward symbols taken from the modules below, $host by a host from the machine," \
  "$listed through listed includes, 0 against the order)"
