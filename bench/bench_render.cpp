// Software renderer speed: one fixed synthetic scene (a textured box room,
// lit cubes, sprites, a shadow and an overlay) drawn at 640x480, reported as
// frames per second. The frame path allocates nothing.
#include <benchmark/benchmark.h>

#include "render/draw_list.h"
#include "tests/support/render_fixture.h"
#include "tests/support/render_scenes.h"

namespace {

void BM_SoftwareFrame640x480(benchmark::State& state) {
  ResetRendererForTest();
  TestScreen screen(640, 480, 0);
  UseScreen(screen);
  SyntheticScene scene;
  scene.Prepare();
  int32_t frame = 0;
  for (auto _ : state) {
    scene.DrawFrame(frame++ & 63);
    S_FlushDrawList();
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["primitives"] = double(draw_list_count);
}
BENCHMARK(BM_SoftwareFrame640x480)->Unit(benchmark::kMicrosecond);

}  // namespace
