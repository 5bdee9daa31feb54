#!/usr/bin/env bash
# scripts/tidy-database.py on a small compile database of its own: of the
# entries one file has, those that differ only in defines that leave its
# preprocessed text as it was go; those whose defines change the text, or
# whose other options differ, stay, as does every file's first entry.
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '%s\n' '#ifdef FAST' 'int Span() { return 1; }' '#else' 'int Span() { return 2; }' '#endif' >spans.cpp
printf '%s\n' 'int Draw() { return 3; }' >draw.cpp
printf '%s\n' 'int Menu() { return 4; }' >menu.cpp
entry() { printf '{"directory": "%s", "file": "%s/%s", "command": "/usr/bin/c++ %s -o %s.o -c %s/%s"}' \
  "$work" "$work" "$1" "$2" "$3" "$work" "$1"; }
cat >compile_commands.json <<EOF
[$(entry spans.cpp "-O2" a1), $(entry spans.cpp "-O2 -DFAST" a2),
 $(entry draw.cpp "-O2" b1), $(entry draw.cpp "-O2 -DFAST" b2), $(entry draw.cpp "-O2 -Wshadow" b3),
 $(entry menu.cpp "-O2 -DFAST" c1)]
EOF
python3 "$root/scripts/tidy-database.py" compile_commands.json kept.json || exit 1
got=$(python3 -c 'import json, sys; print(" ".join(e["command"].split(" -o ")[1].split()[0] for e in json.load(open(sys.argv[1]))))' kept.json)
want="a1.o a2.o b1.o b3.o c1.o"
if [ "$got" != "$want" ]; then
  echo "kept $got, expected $want"
  exit 1
fi
echo "kept $got"
