// Loading a 2 MB level written by the test level writer (goal: 10 ms or less).
#include <benchmark/benchmark.h>

#include "kernel/world/effects.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "platform/machine/files.h"
#include "tests/support/level_writer.h"
#include "tests/support/temp_dir.h"

using namespace level_writer;

namespace {

// Lays out 100 rooms on a 10 by 10 grid, 8 * 1024 units apart: room 23 sits at x = 3 * 8192 =
// 24576, z = 2 * 8192 = 16384.
LevelPlan BigLevel() {
  LevelPlan plan;
  plan.texture_pages = 21;   // 1.3 MB of texels
  for (int r = 0; r < 100; ++r) {
    const int16_t room = plan.AddRoom((r % 10) * 8 * 1024, (r / 10) * 8 * 1024, 6, 6, 0, -2048);
    // A room mesh of some 4 KB, as a built room would have.
    plan.rooms[size_t(room)].mesh.assign(2048, int16_t(r));
    plan.rooms[size_t(room)].mesh[0] = 0;
    plan.rooms[size_t(room)].lights.push_back({1024, -512, 1024, 4096, 4096});
  }
  plan.AddModel(0, 15, 40, 2);
  for (int object = 7; object < 40; ++object) plan.AddModel(object, 10, 30, 1);
  // Spreads 600 object textures evenly over the 21 texture pages, cycling i % 21.
  for (int i = 0; i < 600; ++i) plan.AddObjectTexture(uint16_t(i % 21));
  // Room 0 holds object 0, and every other room holds one of objects 7 to 36, all of which got
  // models above: room 35 gets 7 + 35 % 30 = 12.
  for (int r = 0; r < 100; ++r) plan.AddItemOnSector(int16_t(r == 0 ? 0 : 7 + r % 30), int16_t(r), 2, 2);
  plan.AddBoxesUnderWalkableSectors();
  return plan;
}

// The level file is written and the pool allocated once, before the loop, so each timed iteration
// is only the load of level 1.
void BM_LoadTwoMegabyteLevel(benchmark::State& state) {
  TempDir dir;
  const std::vector<uint8_t> bytes = WriteLevel(BigLevel());
  WriteLevelBytes(dir.path(), 1, bytes);
  MachineSetDataRoot(dir.path());
  game_pool_allocate();
  for (auto _ : state) {
    if (LoadLevelByNumber(1) != 1) state.SkipWithError(message_buffer);
    benchmark::DoNotOptimize(rooms);
  }
  // Iterations times file size lets the report show load speed in bytes per second.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
  state.counters["file_bytes"] = double(bytes.size());
  game_pool_release();
  // Points the data root back at the working directory, away from the temporary one.
  MachineSetDataRoot(".");
}
BENCHMARK(BM_LoadTwoMegabyteLevel)->Unit(benchmark::kMillisecond);

}   // namespace
