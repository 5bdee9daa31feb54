// What the stand-ins for the routines that collision and the camera call
// (blood, the in-level cut-scene camera) were asked.
#pragma once
#include <cstdint>
#include <vector>

struct CollisionServicesStubRecord {
  struct Blood { int32_t x, y, z; int16_t speed, heading, room; };
  std::vector<Blood> blood;                 // SpawnBlood
  int32_t cut_scene_camera_frames = 0;      // CutSceneCameraInLevel
};
extern CollisionServicesStubRecord collision_services_stub;
void CollisionServicesStubReset();
