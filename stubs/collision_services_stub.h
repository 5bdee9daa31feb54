// What the stand-in for the blood effect that collision calls was asked.
#pragma once
#include <cstdint>
#include <vector>

struct CollisionServicesStubRecord {
  struct Blood { int32_t x, y, z; int16_t speed, heading, room; };
  std::vector<Blood> blood;                 // SpawnBlood
};
extern CollisionServicesStubRecord collision_services_stub;
void CollisionServicesStubReset();
