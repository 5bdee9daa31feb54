// One game frame of a writer-made scene at 640x480: two rooms joined by a
// doorway, the far room's textured wall seen through it, and a blended
// two-mesh model standing in the far room (goal: 1 ms or less, no heap
// allocation per frame).
#include <benchmark/benchmark.h>

#include "kernel/game_pool.h"
#include "kernel/items.h"
#include "kernel/level.h"
#include "kernel/system.h"
#include "platform/machine/files.h"
#include "render/draw_list.h"
#include "render/matrix.h"
#include "render/room_draw.h"
#include "tests/support/level_writer.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/render_fixture.h"
#include "tests/support/temp_dir.h"

using namespace level_writer;

namespace {

LevelPlan DoorwayScene() {
  LevelPlan plan;
  plan.AddRoom(0, 0, 4, 4, 0, -1024);
  plan.AddRoom(2048, 0, 4, 4, 0, -1024);
  plan.AddDoorway(0, 1, 1);
  plan.AddBoxesUnderWalkableSectors();
  const int16_t texture = plan.AddObjectTexture(0);
  plan.rooms[1].mesh = {4, 3072, -2048, 0, 4096, 3072, -2048, 4096, 4096, 3072, 0, 4096, 4096,
                        3072, 0, 0, 4096, 2, 0, 1, 2, 3, texture, 3, 2, 1, 0, texture, 0, 0};
  plan.AddModel(0, 1, 1);
  plan.AddItem(0, 0, 1536, 0, 2560);
  const int16_t anim = plan.AddModel(7, 2, 3);
  plan.anims[size_t(anim)].interval = 2;
  plan.anims[size_t(anim)].last_frame = 5;
  plan.AddItem(7, 1, 4096, -512, 1536);
  return plan;
}

void BM_DoorwaySceneFrame640x480(benchmark::State& state) {
  AllModulesToProgramStart();
  TempDir dir;
  WriteLevelFile(dir.path(), 1, DoorwayScene());
  MachineSetDataRoot(dir.path());
  game_pool_allocate();
  if (LoadLevelByNumber(1) != 1) {
    state.SkipWithError(message_buffer);
    return;
  }
  TestScreen screen(640, 480, 0);
  UseScreen(screen);
  items[1].frame = 1;   // between two key frames
  for (auto _ : state) {
    SetViewLookAt(1536, -512, 1536, 5000, -512, 1700, 0);
    S_ResetDrawList();
    DrawVisibleRooms(0);
    S_FlushDrawList();
    benchmark::DoNotOptimize(screen.pixels.data());
  }
  game_pool_release();
}
BENCHMARK(BM_DoorwaySceneFrame640x480);

}  // namespace
