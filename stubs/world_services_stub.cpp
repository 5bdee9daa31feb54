// Stand-ins for the routines of the camera,
// switches, keyholes,
// pickups, blocks, traps, creature slots and scripted effects that the logic
// loop and the floor triggers call, until their modules are built. Each
// records that it ran and answers what the test set.
#include "stubs/world_services_stub.h"

#include "kernel/camera.h"
#include "kernel/items.h"
#include "kernel/sound_effects.h"
#include "objects/creature_slots.h"
#include "objects/effect_objects.h"
#include "objects/movable_blocks.h"
#include "objects/pickups.h"
#include "platform/input.h"

WorldServicesStubRecord world_stub;
int32_t scripted_effect_timer = 0;

void WorldServicesStubReset() {
  world_stub = WorldServicesStubRecord{};
  camera_state = CameraState{};
  scripted_effect_timer = 0;
}

void UpdateLevelAmbience() {
  world_stub.calls.push_back("UpdateLevelAmbience");
  if (world_stub.each_frame) world_stub.each_frame();
}

int32_t LeverTriggerTest(Item*, int32_t timer) {
  world_stub.lever_timers.push_back(timer);
  return world_stub.lever_result;
}
int32_t LockTriggerTest(Item*) { return world_stub.lock_result; }
int32_t CollectibleTriggerTest(Item*) { return world_stub.collectible_result; }

int32_t IsNearPlayer(const Pose*, int32_t range) {
  world_stub.near_player_range = range;
  return world_stub.near_player_result;
}

int32_t UnpauseBaddie(int16_t item_number, int32_t force) {
  world_stub.unpauses.push_back({item_number, force});
  return world_stub.unpause_result;
}

void ShiftSectorFloor(Item* item, int32_t delta) {
  world_stub.floor_shifts.push_back({item->object, delta});
}

namespace {
template <int Index>
void scripted_effect_stub(Item* item) {
  world_stub.scripted.push_back({Index, item});
}
}  // namespace

ScriptedEffectRoutine scripted_effect_routines[kScriptedEffectCount] = {
    scripted_effect_stub<0>,  scripted_effect_stub<1>,  scripted_effect_stub<2>,
    scripted_effect_stub<3>,  scripted_effect_stub<4>,  scripted_effect_stub<5>,
    scripted_effect_stub<6>,  scripted_effect_stub<7>,  scripted_effect_stub<8>,
    scripted_effect_stub<9>,  scripted_effect_stub<10>, scripted_effect_stub<11>,
    scripted_effect_stub<12>, scripted_effect_stub<13>, scripted_effect_stub<14>,
    scripted_effect_stub<15>, scripted_effect_stub<16>,
};
