// Stand-in for the blood effect until its module is built; it records
// what it was asked.
#include "stubs/collision_services_stub.h"

#include "kernel/sound_effects.h"
#include "objects/effect_objects.h"

CollisionServicesStubRecord collision_services_stub;
void CollisionServicesStubReset() { collision_services_stub = CollisionServicesStubRecord{}; }

int16_t SpawnBlood(int32_t x, int32_t y, int32_t z, int16_t speed, int16_t heading, int16_t room) {
  collision_services_stub.blood.push_back({x, y, z, speed, heading, room});
  return -1;
}
