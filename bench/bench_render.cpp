// Renderer speed: one fixed synthetic scene (a textured box room, lit cubes,
// sprites, a shadow and an overlay) drawn at 640x480 by the software
// renderer and by the accelerator (on this machine's OpenGL), reported as
// frames per second side by side. The frame path allocates nothing.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "accel/accel.h"
#include "platform/machine/board.h"
#include "render/draw_list.h"
#include "tests/support/accel_scene.h"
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
BENCHMARK(BM_SoftwareFrame640x480)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same frames through the accelerator: cleared, drawn, swapped, and
// waited for until the board has finished them (no 2-tick pacing).
void BM_AcceleratorFrame640x480(benchmark::State& state) {
  TestScreen screen(640, 480, 0);
  SyntheticScene scene;
  if (!PrepareSyntheticSceneOnBoard(scene, screen)) {
    state.SkipWithError("no OpenGL 3.3 context: the accelerator is absent");
    return;
  }
  int32_t frame = 0;
  for (auto _ : state) {
    AccelClear();
    scene.DrawFrame(frame++ & 63);
    BoardSwap(1);
    BoardFinish();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["polygons"] = double(BoardCountersNow().polygons) / double(std::max<int64_t>(state.iterations(), 1));
  CloseBoardForTest();
}
BENCHMARK(BM_AcceleratorFrame640x480)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
