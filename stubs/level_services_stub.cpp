// Stand-ins for the routines that level preparation and the level loader
// call in modules not built yet: each records that it ran.
#include "stubs/level_services_stub.h"
#include "stubs/phase_stub.h"

#include "accel/accel_textures.h"
#include "frontend/overlay.h"
#include "kernel/camera.h"
#include "kernel/floor_data.h"
#include "kernel/savegame.h"
#include "kernel/sound_effects.h"
#include "render/frame_present.h"
#include "render/screen.h"

LevelServicesStubRecord level_services_stub;
void LevelServicesStubReset() { level_services_stub = LevelServicesStubRecord{}; }

int32_t health_bar_frames = 0;
TextSlot* ammo_counter_text = nullptr;

void InitOverlayColours() { ++level_services_stub.overlay_colours; }
void ClearPickupIcons() { ++level_services_stub.pickup_icons; }
void S_StartLevelDisplay() { ++level_services_stub.level_display; }
int32_t S_OnLevelStart(int32_t level, int32_t) {
  level_services_stub.level_start_hook = level;
  phase_stubs.calls.push_back("S_OnLevelStart " + std::to_string(level));
  return level;
}
void AccelLoadLevelTextures(int32_t page_count) { level_services_stub.accel_pages = page_count; }
void AccelLoadPalette() { ++level_services_stub.accel_palette; }
