// What the stand-ins for the routines that collision and the camera call
// (the in-level cut-scene camera) were asked.
#pragma once
#include <cstdint>
#include <vector>

struct CollisionServicesStubRecord {
  int32_t cut_scene_camera_frames = 0;      // CutSceneCameraInLevel
};
extern CollisionServicesStubRecord collision_services_stub;
void CollisionServicesStubReset();
