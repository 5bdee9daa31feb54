// One logic frame of a busy level: a writer-made hall with Vessa, twenty
// creatures (eight awake with AI slots, twelve asking for one every frame),
// forty triggered traps (dart launchers, fire sources, swinging and wall
// blades) and what they spawn (darts, flames, sparks, puffs, blood): about
// 70 active items and 40 active effects, counted per frame. Goal: under 50 us a frame,
// with no heap allocation inside a frame: a counting operator new in this
// program reports the allocations per frame beside the time.
#include <benchmark/benchmark.h>

#include "bench/alloc_count.h"
#include "kernel/game/level_prepare.h"
#include "kernel/game/logic.h"
#include "kernel/world/effects.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "objects/creature_slots.h"
#include "objects/creatures.h"
#include "objects/player.h"
#include "platform/machine/files.h"
#include "tests/support/creature_kit.h"
#include "tests/support/level_writer.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/player_kit.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trap_kit.h"

namespace {

using level_writer::LevelPlan;

constexpr int16_t kHallSectors = 24;   // 24 x 24 sectors, walls around
constexpr int32_t kSector = 1024;

const int16_t kCreatureKinds[] = {kObjLeaper,   kObjRearingBrute,   kObjStalkerA, kObjStalkerB,
                                  kObjStalkerC, kObjSmallBiterLand, kObjPouncer,  kObjAmphibianLand};
struct TrapKind {
  int16_t object;
  int16_t state, frames;
};
const TrapKind kTrapKinds[] = {{40, 1, 4}, {179, 0, 1}, {42, 0, 8}, {36, 0, 8}};

constexpr int32_t kCreatures = 20;
constexpr int32_t kTraps = 40;

struct BusyLevel {
  std::vector<int16_t> creatures;
  std::vector<int16_t> traps;
};

BusyLevel WriteBusyLevel(const std::string& root) {
  LevelPlan plan;
  player_kit::AddPlayerKit(plan);
  for (int16_t kind : kCreatureKinds) creature_kit::AddCreature(plan, kind);
  for (const TrapKind& t : kTrapKinds) trap_kit::AddTrapModel(plan, t.object, t.state, t.frames);
  // The darts the launchers fire fly 256 units a frame until they meet a wall.
  const int16_t dart = trap_kit::AddTrapModel(plan, 39);
  plan.anims[size_t(dart)].speed = 256 << 16;
  trap_kit::AddTrapEffects(plan);
  const int16_t hall = plan.AddRoom(0, 0, kHallSectors, kHallSectors, 0, -4096);
  const int32_t inner = (kHallSectors - 1) * kSector;
  creature_kit::SetBoxes(plan, {creature_kit::Box1(kSector, inner, kSector, inner, 0, {})});
  creature_kit::AssignSectorBoxes(plan, hall);

  BusyLevel level;
  // Creatures on a ring of sectors around the middle, traps on the rows
  // near the walls; Vessa in the middle.
  for (int32_t i = 0; i < kCreatures; ++i) {
    const int16_t sx = int16_t(4 + (i % 5) * 4), sz = int16_t(4 + (i / 5) * 4 + (i % 2));
    level.creatures.push_back(plan.AddItemOnSector(kCreatureKinds[i % 8], hall, sx, sz));
  }
  for (int32_t i = 0; i < kTraps; ++i) {
    const TrapKind& t = kTrapKinds[i % 4];
    const int16_t sx = int16_t(1 + (i % 20)), sz = int16_t(i < 20 ? 1 : kHallSectors - 2);
    const int16_t n = plan.AddItemOnSector(t.object, hall, sx, sz);
    plan.items[size_t(n)].yaw = int16_t(i < 20 ? -32768 : 0);   // facing into the hall
    level.traps.push_back(n);
  }
  plan.AddItemOnSector(0, hall, kHallSectors / 2, kHallSectors / 2);
  level_writer::WriteLevelFile(root, 1, plan);
  return level;
}

int32_t CountActiveItems() {
  int32_t n = 0;
  for (int16_t i = active_item_head; i >= 0 && n <= kItemTableSize; i = items[i].next_active) ++n;
  return n;
}
int32_t CountActiveEffects() {
  int32_t n = 0;
  if (Effects_Array == nullptr) return 0;
  for (int16_t e = active_effect_head; e >= 0 && n <= kEffectCount; e = Effects_Array[e].next_active) ++n;
  return n;
}

void OneLogicFrame() {
  logic_accumulator = -0x10000;   // exactly one logic frame is owed
  RunGameFrames(2, 0);
}

void BM_LogicFrameBusyLevel(benchmark::State& state) {
  AllModulesToProgramStart();
  TempDir dir;
  MachineSetDataRoot(dir.path());
  const BusyLevel level = WriteBusyLevel(dir.path());
  if (!game_pool_allocate() || PrepareLevel(1) != 1) {
    state.SkipWithError(message_buffer);
    return;
  }
  // Wake the creatures: the first eight take the slots, the others stay
  // paused on the active list and ask for a slot every frame.
  for (size_t i = 0; i < level.creatures.size(); ++i) {
    const int16_t n = level.creatures[i];
    ActivateItem(n);
    if (i < 8 && UnpauseBaddie(n, 1)) SetItemStatus(&items[n], kItemActive);
    else SetItemStatus(&items[n], kItemInvisible);
  }
  for (int16_t n : level.traps) {
    items[n].flags |= kItemCodeBits;   // triggered for good
    ActivateItem(n);
  }
  // Let the level settle: darts in the air, flames lit, creatures moving.
  for (int i = 0; i < 300; ++i) {
    player_item->hit_points = 1000;
    OneLogicFrame();
  }

  int64_t frames = 0, active_items = 0, active_effects = 0;
  alloc_count::Stretch counted;
  for (auto _ : state) {
    player_item->hit_points = 1000;   // she survives every bite and burn
    OneLogicFrame();
    ++frames;
    active_items += CountActiveItems();
    active_effects += CountActiveEffects();
  }
  const int64_t allocated = counted.Stop();
  state.counters["allocations_per_frame"] = double(allocated) / double(frames);
  state.counters["active_items"] = double(active_items) / double(frames);
  state.counters["active_effects"] = double(active_effects) / double(frames);
  game_pool_release();
  MachineSetDataRoot(".");
}
BENCHMARK(BM_LogicFrameBusyLevel)->Unit(benchmark::kMicrosecond);

}   // namespace
