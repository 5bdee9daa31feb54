// The end-of-frame test hook around the level ambience, and stand-ins for
// the trap routines that the floor triggers call, until their modules are
// built. Each records that it ran and answers what the test set.
#include "stubs/world_services_stub.h"

#include "kernel/camera.h"
#include "kernel/items.h"
#include "kernel/sound_effects.h"
#include "objects/effect_objects.h"
#include "platform/input.h"

WorldServicesStubRecord world_stub;

void WorldServicesStubToProgramStart() {
  world_stub = WorldServicesStubRecord{};
  camera_state = CameraState{};
}

// The frame's last step runs for real; the stand-in only adds the record
// and the tests' end-of-frame hook around it, which the logic, flow and
// demo tests still steer the frame with.
void UpdateLevelAmbience() {
  world_stub.calls.push_back("UpdateLevelAmbience");
  PlayLevelAmbience();
  if (world_stub.each_frame) world_stub.each_frame();
}



