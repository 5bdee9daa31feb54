#!/usr/bin/env bash
# The README's commands share build folders, and CMake keeps in a folder's
# cache whatever a command set last: a command that leaves an option unsaid
# inherits the other command's choice (the run command's tests switched off
# for the test command, say). So every configure line in run.sh and
# test.sh names the build type and every option our CMake files declare,
# lines that share a folder name the same settings (neither command undoes
# the other's), and every ctest run fails when it finds no test.
#   check-configure.sh [SCRIPT...]   (run.sh and test.sh unless named)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts=("$@")
[ ${#scripts[@]} -gt 0 ] || scripts=(scripts/run.sh scripts/test.sh)

settings=(CMAKE_BUILD_TYPE $(git ls-files -z 'CMakeLists.txt' '*/CMakeLists.txt' 'cmake/*.cmake' |
  xargs -0 sed -n 's/^[[:space:]]*option(\([A-Za-z0-9_]*\).*/\1/p' | sort -u))

# The script's lines with their continuations joined.
joined() { sed -e ':a' -e '/\\$/N; s/\\\n//; ta' "$1"; }

status=0
declare -A folder_settings folder_line
for script in "${scripts[@]}"; do
  while IFS= read -r line; do
    folder=$(sed -n 's/.*-B[[:space:]]*"\{0,1\}\([^"[:space:]]*\).*/\1/p' <<<"$line")
    stated=$(grep -oE -- '-D[A-Za-z0-9_]+=[^[:space:]]*' <<<"$line" | sort | tr '\n' ' ')
    for name in "${settings[@]}"; do
      if ! grep -q -- "-D$name=" <<<"$line"; then
        echo "$script: a configure of $folder leaves $name to the folder's cache"
        status=1
      fi
    done
    if [ -n "${folder_settings[$folder]:-}" ] && [ "${folder_settings[$folder]}" != "$stated" ]; then
      echo "$script: configures $folder otherwise than $(cut -d' ' -f1 <<<"${folder_line[$folder]}"):"
      echo "  $stated"
      echo "  ${folder_settings[$folder]}"
      status=1
    fi
    folder_settings[$folder]="$stated"
    folder_line[$folder]="$script"
  done < <(joined "$script" | grep -E '^[^#]*(^|[[:space:]])cmake[[:space:]]+-S')
  while IFS= read -r line; do
    if ! grep -q -- '--no-tests=error' <<<"$line"; then
      echo "$script: a ctest run that passes when it finds no test: $(sed 's/^[[:space:]]*//' <<<"$line")"
      status=1
    fi
  done < <(joined "$script" | grep -E '^[^#]*(^|[[:space:]])ctest[[:space:]]')
done
[ $status -eq 0 ] && echo "configure check: clean (${#scripts[@]} scripts name ${#settings[@]} settings on each configure)"
exit $status
