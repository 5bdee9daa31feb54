// Stand-ins for the routines that level preparation and the level loader
// call in modules not built yet: each records that it ran.
#include "stubs/level_services_stub.h"

#include "frontend/overlay.h"
#include "kernel/camera.h"
#include "kernel/floor_data.h"
#include "kernel/savegame.h"
#include "kernel/sound_effects.h"

LevelServicesStubRecord level_services_stub;
void LevelServicesStubReset() { level_services_stub = LevelServicesStubRecord{}; }

int32_t health_bar_frames = 0;
int16_t overlay_colours[kOverlayColourCount] = {};
TextSlot* ammo_counter_text = nullptr;

void InitOverlayColours() { ++level_services_stub.overlay_colours; }
void ClearPickupIcons() { ++level_services_stub.pickup_icons; }
