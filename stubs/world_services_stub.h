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

  int32_t lever_result = 0;                 // LeverTriggerTest's answer
  int32_t lock_result = 0;                  // LockTriggerTest's answer
  int32_t collectible_result = 0;           // CollectibleTriggerTest's answer
  std::vector<int32_t> lever_timers;        // timer passed to LeverTriggerTest
  int32_t near_player_result = 0;           // IsNearPlayer's answer
  int32_t near_player_range = 0;            // the range it was last asked about
  int32_t unpause_result = 1;               // UnpauseBaddie's answer
  struct Unpause { int16_t item; int32_t force; };
  std::vector<Unpause> unpauses;
  struct Shift { int16_t object; int32_t delta; };
  std::vector<Shift> floor_shifts;          // ShiftSectorFloor
  struct Scripted { int32_t index; const Item* item; };
  std::vector<Scripted> scripted;           // scripted_effect_routines
};
extern WorldServicesStubRecord world_stub;
// Also puts camera_state and scripted_effect_timer back to their start values.
void WorldServicesStubReset();
