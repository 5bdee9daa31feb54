// What the stand-ins for the routines level preparation calls were asked,
// for tests.
#pragma once
#include <cstdint>

struct LevelServicesStubRecord {
  int32_t set_up_player = 0;
  int32_t creature_slots = 0;
  int32_t level_display = 0;
  int32_t level_start_hook = -1;        // level passed to S_OnLevelStart
  int32_t accel_pages = -1;             // page count passed to AccelLoadLevelTextures
  int32_t accel_palette = 0;
};
extern LevelServicesStubRecord level_services_stub;
void LevelServicesStubReset();
