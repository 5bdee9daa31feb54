// Stand-in for the
// in-level cut-scene camera until their modules are built; each records
// that it ran.
#include "stubs/collision_services_stub.h"

#include "kernel/cutscene.h"
#include "kernel/sound_effects.h"

CollisionServicesStubRecord collision_services_stub;
void CollisionServicesStubReset() { collision_services_stub = CollisionServicesStubRecord{}; }


void CutSceneCameraInLevel() { ++collision_services_stub.cut_scene_camera_frames; }
