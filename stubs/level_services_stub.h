// What the stand-ins for the routines level preparation calls were asked,
// for tests.
#pragma once
#include <cstdint>

struct LevelServicesStubRecord {
  int32_t overlay_colours = 0;
  int32_t pickup_icons = 0;
};
extern LevelServicesStubRecord level_services_stub;
void LevelServicesStubReset();
