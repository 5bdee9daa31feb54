// Stands in for the keys ring's count and the overlay's pickup icons until
// the front end is built: the count stays what a test sets, the icons are
// only counted.
#include "stubs/world_front_end_stub.h"

#include "frontend/inventory.h"
#include "frontend/overlay.h"

int16_t keys_ring_count = 0;
WorldFrontEndStubRecord world_front_end_stub;

void WorldFrontEndStubReset() {
  world_front_end_stub = WorldFrontEndStubRecord{};
  keys_ring_count = 0;
}

void AddPickupIcon(int16_t object) {
  ++world_front_end_stub.pickup_icons;
  world_front_end_stub.last_icon = object;
}
