// What the stand-ins for the routines that the logic loop, the animation step
// and the floor triggers call were asked, and what they answer, for tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Item;

struct WorldServicesStubRecord {
  // Order of the per-frame calls: "CheckMoveSequence", "PollCD",
  // "UpdateCamera", "UpdateLevelAmbience"; tests add their own control
  // routines' names.
  std::vector<std::string> calls;
  void (*each_frame)() = nullptr;           // run inside UpdateLevelAmbience, the frame's last step

};
extern WorldServicesStubRecord world_stub;
// Also puts camera_state back to its start values.
void WorldServicesStubToProgramStart();
