// What the stand-ins for the overlay's pickup icons were asked, for tests.
#pragma once
#include <cstdint>

struct WorldFrontEndStubRecord {
  int32_t pickup_icons = 0;   // AddPickupIcon calls
  int16_t last_icon = -1;
};
extern WorldFrontEndStubRecord world_front_end_stub;
// Also empties the keys ring's count.
void WorldFrontEndStubReset();
