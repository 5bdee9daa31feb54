// Floor triggers: the conditions under which a sector's trigger fires and the
// actions it runs on items, the camera, the flip map, music and secrets.
#pragma once
#include <cstdint>

struct Item;

enum TriggerCondition : int32_t {
  kTriggerPlain = 0,
  kTriggerPad = 1,
  kTriggerSwitch = 2,
  kTriggerKey = 3,
  kTriggerPickup = 4,
  kTriggerHeavy = 5,
  kTriggerPadOff = 6,
  kTriggerCombat = 7,
  kTriggerNever = 8,
};

enum TriggerAction : int32_t {
  kActionObject = 0,
  kActionCamera = 1,
  kActionCurrent = 2,
  kActionFlip = 3,
  kActionFlipOn = 4,
  kActionFlipOff = 5,
  kActionLookAt = 6,
  kActionEndLevel = 7,
  kActionMusic = 8,
  kActionScriptedEffect = 9,
  kActionSecret = 10,
};

// Trigger word and action word fields.
constexpr uint16_t kTriggerTimerMask = 0x00ff;
constexpr uint16_t kTriggerOnce = 0x0100;
constexpr uint16_t kTriggerCodeBits = 0x3e00;
constexpr uint16_t kActionArgumentMask = 0x03ff;
constexpr int32_t kActionShift = 10;
constexpr uint16_t kActionKindMask = 0x0f;   // after the shift
constexpr uint16_t kActionLast = 0x8000;

// Runs the trigger at `entry` (normally last_trigger_entry; null does nothing)
// for the player, or for a heavy object when `heavy` is non-zero.
void RunFloorTriggers(const uint16_t* entry, int32_t heavy);
// The camera's view of a trigger before its condition is tested.
void PickTriggerCamera(int32_t condition, const uint16_t* first_action);
// 1 when the item's trigger state is on (reversed by its reverse flag);
// counts its timer down.
int32_t IsItemTriggered(Item* item);

// What a trigger asks of the objects above the world: to wake a creature,
// to test a switch, a keyhole or a pickup, and to set the player alight.
// The game points these at UnpauseBaddie, LeverTriggerTest,
// LockTriggerTest, CollectibleTriggerTest and BurnPlayer at program start;
// until then each answers 0 and does nothing.
struct TriggerObjectRoutines {
  int32_t (*unpause_baddie)(int16_t item_number, int32_t force);
  int32_t (*lever_test)(Item* item, int32_t timer);
  int32_t (*lock_test)(Item* item);
  int32_t (*collectible_test)(Item* item);
  void (*burn_player)(Item* item);
};
extern TriggerObjectRoutines trigger_object_routines;

// Timer of a trigger or camera word in logic frames: 1 stays one frame, any
// other value n is n seconds.
int16_t TriggerFrames(int32_t timer);
