// Renderer speed: one fixed synthetic scene (a textured box room, lit cubes,
// sprites, a shadow and an overlay) drawn at 640x480 by the software
// renderer and by the accelerator (on this machine's OpenGL), reported as
// frames per second side by side; and each span filler on its own, as the
// time per pixel it writes. The frame path allocates nothing.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "accel/accel.h"
#include "bench/bench_baseline.h"
#include "kernel/world/level.h"
#include "platform/machine/board.h"
#include "render/draw_list.h"
#include "render/geometry/view_window.h"
#include "render/raster.h"
#include "tests/support/accel_scene.h"
#include "tests/support/render_fixture.h"
#include "tests/support/render_scenes.h"

namespace {

BENCHMARK(BM_Memcpy640x480);

// ---- Span fillers ----
// Every line of a 640x480 window gets one span of range(0) pixels (placed
// at a different column on each line) with shade, u and v changing along it
// and down the lines, over a page with holes for the masked fillers.

enum class Filler { kFlat, kGouraud, kAffine, kAffineMasked, kPerspective, kPerspectiveMasked, kDarken };

void SetUpSpans(int32_t span) {
  for (int32_t y = 0; y < 480; ++y) {
    const int32_t xl = span >= 640 ? 0 : (y * 37) % (640 - span);
    const int32_t xr = xl + span;
    EdgeRecord& l = edge_left[y];
    EdgeRecord& r = edge_right[y];
    l.x = xl << 16;
    r.x = xr << 16;
    l.shade = (1000 + y * 8) * 256;
    r.shade = (5000 - y * 4) * 256;
    l.u = (3 + y / 4) << 16;
    r.u = (3 + y / 4 + span / 3) << 16;
    l.v = (y / 2) << 16;
    r.v = (y / 2 + 40) << 16;
    // Perspective: the left end nearer than the right one.
    const float ql = 2.0f, qr = 1.0f;
    l.w = ql / 256.0f;
    r.w = qr / 256.0f;
    l.s = float(l.u) * ql / 256.0f;
    r.s = float(r.u) * qr / 256.0f;
    l.t = float(l.v) * ql / 256.0f;
    r.t = float(r.v) * qr / 256.0f;
  }
  span_top = 0;
  span_bottom = 480;
}

template <Filler kFiller>
void BM_SpanFiller(benchmark::State& state) {
  ResetRendererForTest();
  TestScreen screen(640, 480, 0);
  UseScreen(screen);
  InstallTexturePage(0, [](int32_t u, int32_t v) {
    return uint8_t(((u >> 3) + (v >> 3)) % 5 == 0 ? 0 : 1 + ((u * 7 + v * 3) & 127));
  });
  for (int32_t row = 0; row < 32; ++row)
    for (int32_t c = 0; c < 256; ++c) brightness_table[row * 256 + c] = c == 0 ? 0 : uint8_t((c + row) | 1);
  for (int32_t c = 0; c < 256; ++c)
    for (int32_t row = 0; row < 32; ++row) brightness_table_transposed[c * 32 + row] = brightness_table[row * 256 + c];
  const int32_t span = int32_t(state.range(0));
  SetUpSpans(span);
  const uint8_t* page = texture_pages[0];
  for (auto _ : state) {
    switch (kFiller) {
      case Filler::kFlat:
        FillFlatSpans(77);
        break;
      case Filler::kGouraud:
        FillGouraudSpans(77);
        break;
      case Filler::kAffine:
        FillAffineSpans(page);
        break;
      case Filler::kAffineMasked:
        FillAffineSpansMasked(page);
        break;
      case Filler::kPerspective:
        FillPerspectiveSpans(page);
        break;
      case Filler::kPerspectiveMasked:
        FillPerspectiveSpansMasked(page);
        break;
      case Filler::kDarken:
        FillDarkenSpans(20);
        break;
    }
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
  // The time per pixel (seconds; "0.5n" is 0.5 ns).
  state.counters["per_pixel"] = benchmark::Counter(
      double(span) * 480.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
#define KELV_SPAN_BENCH(filler) \
  BENCHMARK_TEMPLATE(BM_SpanFiller, filler)->Arg(16)->Arg(64)->Arg(640)->Unit(benchmark::kMicrosecond)
KELV_SPAN_BENCH(Filler::kFlat);
KELV_SPAN_BENCH(Filler::kGouraud);
KELV_SPAN_BENCH(Filler::kAffine);
KELV_SPAN_BENCH(Filler::kAffineMasked);
KELV_SPAN_BENCH(Filler::kPerspective);
KELV_SPAN_BENCH(Filler::kPerspectiveMasked);
KELV_SPAN_BENCH(Filler::kDarken);
#undef KELV_SPAN_BENCH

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

}   // namespace
