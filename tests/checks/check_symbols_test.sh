#!/usr/bin/env bash
# scripts/check-symbols.sh on small libraries of its own: each case compiles
# a few one-line sources into objects standing for modules' libraries,
# writes the build folder's list of them, and checks the verdict and the
# line that names what was taken against the order.
#   check_symbols_test.sh CXX
set -u
root="$(cd "$(dirname "$0")/../.." && pwd)"
cxx="${1:-c++}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
. "$root/tests/checks/case_verdict.sh"

# run_case NAME pass|fail EXPECTED_TEXT EXCEPTION_LINE "folder target source code"...
run_case() {
  local name="$1" verdict="$2" want="$3" exception="$4"
  shift 4
  local dir="$work/$name" n=0 entry folder target code
  mkdir -p "$dir"
  : >"$dir/module-objects.txt"
  printf '%s\n' "$exception" >"$dir/exceptions.txt"
  for entry in "$@"; do
    read -r folder target source code <<<"$entry"
    n=$((n + 1))
    mkdir -p "$dir/$n"
    printf '%s\n' "$code" >"$dir/$n/$source"
    "$cxx" -c -o "$dir/$n/$source.o" "$dir/$n/$source" || { echo "$name: cannot compile $code"; failures=$((failures + 1)); return; }
    if grep -q "^$folder $target " "$dir/module-objects.txt"; then
      sed -i "s|^$folder $target .*|& $dir/$n/$source.o|" "$dir/module-objects.txt"
    else
      echo "$folder $target $dir/$n/$source.o" >>"$dir/module-objects.txt"
    fi
  done
  local out status
  out="$(bash "$root/scripts/check-symbols.sh" "$dir" "$dir/exceptions.txt" 2>&1)"
  status=$?
  expect_verdict "$name" "$verdict" "$want" $status "$out"
}

game='kernel/game kelv_game flow.cpp int GameRoutine() { return 1; }'
run_case render_calls_game fail \
  "kelv_render (render/draw.cpp) takes GameRoutine() from kelv_game (kernel/game), above it" "" \
  'render kelv_render draw.cpp int GameRoutine(); int Draw() { return GameRoutine(); }' "$game"
run_case installer_calls_game fail \
  "kelv_install (install/menu.cpp) takes GameRoutine() from kelv_game (kernel/game), beside it" "" \
  'install kelv_install menu.cpp int GameRoutine(); int Menu() { return GameRoutine(); }' "$game"
run_case machine_reads_platform_data fail \
  "kelv_machine (platform/machine/port.cpp) takes frame_ticks from kelv_platform (platform), above it" "" \
  'platform/machine kelv_machine port.cpp extern int frame_ticks; int Port() { return frame_ticks; }' \
  'platform kelv_platform state.cpp int frame_ticks = 3;'
run_case render_calls_test_support fail \
  "kelv_render (render/draw.cpp) takes WriteLevel() from kelv_testsupport (tests), above it" "" \
  'render kelv_render draw.cpp int WriteLevel(); int Draw() { return WriteLevel(); }' \
  'tests kelv_testsupport writer.cpp int WriteLevel() { return 2; }'
run_case hosts_are_siblings fail \
  "kelv_host_headless (platform/host/headless/clock.cpp) takes SdlTicks() from kelv_host_sdl (platform/host), beside it" "" \
  'platform/host/headless kelv_host_headless clock.cpp int SdlTicks(); int Clock() { return SdlTicks(); }' \
  'platform/host/sdl kelv_host_sdl ticks.cpp int SdlTicks() { return 4; }'
run_case game_calls_down pass "(1 symbols taken from the modules below, 0 by a host" "" \
  'kernel/game kelv_game flow.cpp int Maths(); int Flow() { return Maths(); }' \
  'render/geometry kelv_geometry maths.cpp int Maths() { return 5; }'
run_case host_and_machine pass "(1 symbols taken from the modules below, 1 by a host from the machine" "" \
  'platform/machine kelv_machine timer.cpp int HostTicks(); int MachineTick() { return HostTicks(); }' \
  'platform/host/sdl kelv_host_sdl host.cpp int MachineTick(); int HostTicks() { return 6; } int Drive() { return MachineTick(); }'
run_case one_module_two_libraries pass "0 against the order" "" \
  'render kelv_render draw.cpp int Span(); int Draw() { return Span(); }' \
  'render kelv_render_portable span.cpp int Span() { return 7; }'
run_case listed_include pass "1 through listed includes" "render/draw.cpp -> kernel/game/flow.h" \
  'render kelv_render draw.cpp int GameRoutine(); int Draw() { return GameRoutine(); }' "$game"
run_case listed_include_is_that_file_only fail \
  "kelv_render (render/span.cpp) takes GameRoutine() from kelv_game (kernel/game), above it" \
  "render/draw.cpp -> kernel/game/flow.h" \
  'render kelv_render draw.cpp int GameRoutine(); int Draw() { return GameRoutine(); }' \
  'render kelv_render span.cpp int GameRoutine(); int Span() { return GameRoutine(); }' "$game"
# A template instance lives weakly in every object that makes it: whoever
# else also makes it, the header it comes from is what the order governs.
run_case weak_definitions_are_no_ones pass "0 against the order" "" \
  'render kelv_render draw.cpp template <class T> T Twice(T v) { return v * 2; } extern template int Twice<int>(int); int Draw(int v) { return Twice(v); }' \
  'kernel/game kelv_game flow.cpp template <class T> T Twice(T v) { return v * 2; } template int Twice<int>(int);'

end_of_cases
