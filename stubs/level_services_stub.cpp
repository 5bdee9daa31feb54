// Stand-ins for the routines that level preparation and the level loader
// call in modules not built yet: each records that it ran.
#include "stubs/level_services_stub.h"
#include "stubs/phase_stub.h"

#include "accel/accel_textures.h"
#include "kernel/camera.h"
#include "kernel/floor_data.h"
#include "kernel/savegame.h"
#include "kernel/sound_effects.h"
#include "objects/creature_slots.h"
#include "render/frame_present.h"
#include "render/screen.h"

LevelServicesStubRecord level_services_stub;
void LevelServicesStubReset() { level_services_stub = LevelServicesStubRecord{}; }

void AllocateCreatureSlots() { ++level_services_stub.creature_slots; }
void S_StartLevelDisplay() { ++level_services_stub.level_display; }
int32_t S_OnLevelStart(int32_t level, int32_t) {
  level_services_stub.level_start_hook = level;
  phase_stubs.calls.push_back("S_OnLevelStart " + std::to_string(level));
  return level;
}
void AccelLoadLevelTextures(int32_t page_count) { level_services_stub.accel_pages = page_count; }
void AccelLoadPalette() { ++level_services_stub.accel_palette; }
