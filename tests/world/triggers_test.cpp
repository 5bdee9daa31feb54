#include <gtest/gtest.h>

#include "kernel/game/game_flow.h"
#include "kernel/world/camera.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/items.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/savegame.h"
#include "kernel/world/triggers.h"
#include "objects/effect_objects.h"
#include "objects/player.h"
#include "platform/cd_audio.h"
#include "tests/world/world_fixture.h"

using namespace level_writer;

namespace {

// The writer's action word (the name alone would also mean the action enum).
std::vector<uint16_t> Action(int32_t action, int32_t argument) { return level_writer::TriggerAction(action, argument); }

// Items of the trigger level, in this order.
constexpr int16_t kPlayer = 0, kDoor = 1, kLever = 2, kKeyhole = 3, kPickup = 4, kLeaper = 5;

class TriggersTest : public WorldTest {
 protected:
  // A 4 x 4 open room; the trigger lies under the player on sector (1, 1).
  // Switch, key and pickup triggers name their tested item first.
  void LoadTrigger(int32_t condition, uint16_t word, std::vector<std::vector<uint16_t>> actions, bool deadly = false) {
    LevelPlan plan;
    plan.AddRoom(0, 0, 4, 4, 0, -2048, false);
    AddPlayer(plan, 0, 1, 1);
    for (int16_t object : {57, 55, 137, 84, 7}) plan.AddModel(object, 1, 1, 0);
    plan.AddItemOnSector(kObjDoorwayFirst, 0, 2, 2);    // the door
    plan.AddItemOnSector(kObjLever, 0, 2, 1);           // the lever
    plan.AddItemOnSector(kObjKeyhole1, 0, 1, 2);        // the keyhole
    plan.AddItemOnSector(kObjPistolsPickup, 0, 2, 3);   // the pickup
    plan.AddItemOnSector(kObjLeaper, 0, 3, 3);          // a creature
    plan.AddCamera(0, 2048, -1024, 2048);
    plan.AddCamera(0, 512, -1024, 512);
    if (condition == kTriggerSwitch) actions.insert(actions.begin(), Action(0, kLever));
    if (condition == kTriggerKey) actions.insert(actions.begin(), Action(0, kKeyhole));
    if (condition == kTriggerPickup) actions.insert(actions.begin(), Action(0, kPickup));
    std::vector<std::vector<uint16_t>> entries;
    if (deadly) entries.push_back(DeadlyFloor());
    entries.push_back(Trigger(condition, word, std::move(actions)));
    plan.SetFloorData(0, 1, 1, std::move(entries));
    LoadPlan(plan);
  }
  // The trigger entry under the player, as GetHeight finds it.
  static const uint16_t* EntryUnderPlayer() {
    GetHeight(SectorOf(0, 1, 1), 1536, 0, 1536);
    return last_trigger_entry;
  }
  static Item& Door() { return items[kDoor]; }
  // Leaves the item that a switch, key or pickup trigger tests as that test
  // finds it when `result` should be 1 (a switch whose use has ended, a
  // keyhole whose key has turned, a pickup taken) or 0 (none of them).
  static void ArmConditionItem(int32_t condition, int32_t result) {
    const int16_t item = condition == kTriggerSwitch ? kLever : condition == kTriggerKey ? kKeyhole : kPickup;
    const ItemStatus status = !result                       ? kItemInactive
                              : condition == kTriggerSwitch ? kItemDeactivated
                              : condition == kTriggerKey    ? kItemActive
                                                            : kItemInvisible;
    SetItemStatus(&items[item], status);
  }
  static bool OnActiveList(int16_t item) { return (items[item].status & kStatusOnActiveList) != 0; }
};

// Every condition against an object action on the door: what becomes of its
// code bits, whether it goes on the active list, and its timer.
TEST_F(TriggersTest, ConditionsAndCodeBitsSwitchADoorOnAndOff) {
  struct Case {
    const char* what;
    int32_t condition;
    uint16_t word;
    int32_t heavy = 0;
    uint16_t door_code = 0;    // the door's code bits before
    int32_t test_result = 1;   // what the lever, lock or pickup test answers
    bool in_air = false;
    int16_t hands = 0;
    int32_t runs = 1;
    uint16_t code_after = 0;
    bool active = false;
    int16_t timer = 0;
  } cases[] = {
      {"plain, all code bits", kTriggerPlain, 0x3e00, 0, 0, 1, false, 0, 1, 0x3e00, true, 0},
      {"plain completes the bits", kTriggerPlain, 0x0200, 0, 0x3c00, 1, false, 0, 1, 0x3e00, true, 0},
      {"plain, part of the bits", kTriggerPlain, 0x0600, 0, 0, 1, false, 0, 1, 0x0600, false, 0},
      {"plain without code bits sets the timer", kTriggerPlain, 0x0005, 0, 0x0600, 1, false, 0, 1, 0x0600, false, 150},
      {"plain with a one-frame timer", kTriggerPlain, 0x3e01, 0, 0, 1, false, 0, 1, 0x3e00, true, 1},
      {"pad on the floor", kTriggerPad, 0x3e00, 0, 0, 1, false, 0, 1, 0x3e00, true, 0},
      {"pad in the air", kTriggerPad, 0x3e00, 0, 0, 1, true, 0, 1, 0, false, 0},
      {"pad off clears", kTriggerPadOff, 0x3e00, 0, 0x3e00, 1, false, 0, 1, 0, false, 0},
      {"pad off in the air", kTriggerPadOff, 0x3e00, 0, 0x3e00, 1, true, 0, 1, 0x3e00, false, 0},
      {"switch thrown once", kTriggerSwitch, 0x3e00, 0, 0, 1, false, 0, 1, 0x3e00, true, 0},
      {"switch thrown twice", kTriggerSwitch, 0x3e00, 0, 0, 1, false, 0, 2, 0, true, 0},
      {"switch not thrown", kTriggerSwitch, 0x3e00, 0, 0, 0, false, 0, 1, 0, false, 0},
      {"key accepted", kTriggerKey, 0x3e00, 0, 0, 1, false, 0, 1, 0x3e00, true, 0},
      {"key refused", kTriggerKey, 0x3e00, 0, 0, 0, false, 0, 1, 0, false, 0},
      {"pickup taken", kTriggerPickup, 0x3e00, 0, 0, 1, false, 0, 1, 0x3e00, true, 0},
      {"pickup not taken", kTriggerPickup, 0x3e00, 0, 0, 0, false, 0, 1, 0, false, 0},
      {"heavy for the player", kTriggerHeavy, 0x3e00, 0, 0, 1, false, 0, 1, 0, false, 0},
      {"heavy for a heavy object", kTriggerHeavy, 0x3e00, 1, 0, 1, false, 0, 1, 0x3e00, true, 0},
      {"plain for a heavy object", kTriggerPlain, 0x3e00, 1, 0, 1, false, 0, 1, 0, false, 0},
      {"combat with the weapon ready", kTriggerCombat, 0x3e00, 0, 0, 1, false, 4, 1, 0x3e00, true, 0},
      {"combat with free hands", kTriggerCombat, 0x3e00, 0, 0, 1, false, 0, 1, 0, false, 0},
      {"never", kTriggerNever, 0x3e00, 0, 0, 1, false, 0, 1, 0, false, 0},
      {"an unnamed condition acts as plain", 12, 0x3e00, 0, 0, 1, false, 0, 1, 0x3e00, true, 0},
  };
  for (const Case& c : cases) {
    ResetLevelTables();
    LoadTrigger(c.condition, c.word, {Action(kActionObject, kDoor)});
    Door().flags = uint16_t(Door().flags | c.door_code);
    if (c.in_air) player_item->pose.y -= 300;
    player.hands = c.hands;
    for (int32_t r = 0; r < c.runs; ++r) {
      ArmConditionItem(c.condition, c.test_result);
      RunFloorTriggers(EntryUnderPlayer(), c.heavy);
    }
    EXPECT_EQ(Door().flags & kItemCodeBits, c.code_after) << c.what;
    EXPECT_EQ(OnActiveList(kDoor), c.active) << c.what;
    EXPECT_EQ(GetItemStatus(Door()), c.active ? kItemActive : kItemInactive) << c.what;
    EXPECT_EQ(Door().timer, c.timer) << c.what;
    // The door's control routine reads the same state.
    EXPECT_EQ(IsItemTriggered(&Door()), c.code_after == 0x3e00 ? 1 : 0) << c.what;
  }
}

TEST_F(TriggersTest, APadOpensTheDoorAndAPadOffClosesIt) {
  LevelPlan plan;
  plan.AddRoom(0, 0, 4, 4, 0, -2048, false);
  AddPlayer(plan, 0, 1, 1);
  plan.AddModel(kObjDoorwayFirst, 1, 1, 0);
  plan.AddItemOnSector(kObjDoorwayFirst, 0, 2, 2);
  plan.SetFloorData(0, 1, 1, {Trigger(kTriggerPad, 0x3e00, {Action(kActionObject, kDoor)})});
  plan.SetFloorData(0, 1, 2, {Trigger(kTriggerPadOff, 0x3e00, {Action(kActionObject, kDoor)})});
  LoadPlan(plan);
  auto step_on = [](int32_t sz) {
    GetHeight(SectorOf(0, 1, sz), 1536, 0, sz * 1024 + 512);
    RunFloorTriggers(last_trigger_entry, 0);
  };
  step_on(1);
  EXPECT_EQ(IsItemTriggered(&Door()), 1);
  step_on(2);
  EXPECT_EQ(IsItemTriggered(&Door()), 0);
  EXPECT_TRUE(OnActiveList(kDoor));   // its own routine closes it
  step_on(1);
  EXPECT_EQ(IsItemTriggered(&Door()), 1);
}

TEST_F(TriggersTest, AOnceTriggerLocksItsTargetsWhenTheyAreComplete) {
  LoadTrigger(kTriggerPlain, 0x0600 | kTriggerOnce, {Action(kActionObject, kDoor)});
  RunFloorTriggers(EntryUnderPlayer(), 0);
  EXPECT_EQ(Door().flags & kItemOneShot, 0);   // not complete yet: fires again
  Door().flags |= 0x3800;
  RunFloorTriggers(EntryUnderPlayer(), 0);
  EXPECT_NE(Door().flags & kItemOneShot, 0);
  // Nothing reaches it any more: neither a clear nor a new timer.
  Door().flags &= uint16_t(~0x0200);
  Door().timer = 7;
  RunFloorTriggers(EntryUnderPlayer(), 0);
  EXPECT_EQ(Door().flags & kItemCodeBits, 0x3c00);
  EXPECT_EQ(Door().timer, 7);
}

TEST_F(TriggersTest, ItemTimersCountDownInIsItemTriggered) {
  LoadTrigger(kTriggerPlain, 0x3e00, {Action(kActionObject, kDoor)});
  struct Case {
    int32_t seconds;
    uint16_t reverse;
    int32_t on_calls;
  } cases[] = {{1, 0, 1}, {3, 0, 90}, {3, kItemReverse, 90}, {0, 0, -1}};
  for (const Case& c : cases) {
    Door().flags = uint16_t(kItemCodeBits | c.reverse);
    Door().timer = TriggerFrames(c.seconds);
    const int32_t on = c.reverse ? 0 : 1;
    const int32_t calls = c.on_calls < 0 ? 200 : c.on_calls;
    for (int32_t i = 0; i < calls; ++i) ASSERT_EQ(IsItemTriggered(&Door()), on) << c.seconds << " " << i;
    if (c.on_calls >= 0) {
      EXPECT_EQ(Door().timer, -1);
      EXPECT_EQ(IsItemTriggered(&Door()), 1 - on);
      EXPECT_EQ(IsItemTriggered(&Door()), 1 - on);
    }
  }
  Door().flags = 0x3c00;   // incomplete bits: off, or on when reversed
  EXPECT_EQ(IsItemTriggered(&Door()), 0);
  Door().flags = 0x3c00 | kItemReverse;
  EXPECT_EQ(IsItemTriggered(&Door()), 1);
}

TEST_F(TriggersTest, ACreatureIsWokenThroughItsCreatureSlot) {
  struct Case {
    ItemStatus before;
    bool slots_full;
    ItemStatus after;
    bool has_slot;
  } cases[] = {
      {kItemInactive, false, kItemActive, true},
      {kItemInvisible, false, kItemActive, true},
      // Every slot held by a creature no farther from the camera: it waits.
      {kItemInvisible, true, kItemInvisible, false},
  };
  for (const Case& c : cases) {
    ResetLevelTables();
    LoadTrigger(kTriggerPlain, 0x3e00, {Action(kActionObject, kLeaper)});
    AllocateCreatureSlots();
    ASSERT_TRUE(object_types[kObjLeaper].flags & kObjIntelligent);
    SetItemStatus(&items[kLeaper], c.before);
    if (c.slots_full) {
      for (int32_t i = 0; i < kCreatureSlotCount; ++i) creature_slots[i].item_number = kLeaper;
      active_creature_count = kCreatureSlotCount;
    }
    RunFloorTriggers(EntryUnderPlayer(), 0);
    EXPECT_EQ(GetItemStatus(items[kLeaper]), c.after);
    EXPECT_TRUE(OnActiveList(kLeaper));
    EXPECT_EQ(CreatureOf(&items[kLeaper]) != nullptr, c.has_slot);
  }
  // A creature already awake and deactivated is left alone.
  ResetLevelTables();
  LoadTrigger(kTriggerPlain, 0x3e00, {Action(kActionObject, kLeaper)});
  AllocateCreatureSlots();
  SetItemStatus(&items[kLeaper], kItemDeactivated);
  RunFloorTriggers(EntryUnderPlayer(), 0);
  EXPECT_FALSE(OnActiveList(kLeaper));
  EXPECT_EQ(active_creature_count, 0);
}

TEST_F(TriggersTest, CameraActionsAskForAFixedCamera) {
  LoadTrigger(kTriggerPlain, 0x3e00, {CameraAction(1, 2, true, 3), Action(kActionLookAt, kDoor)});
  RunFloorTriggers(EntryUnderPlayer(), 0);
  EXPECT_EQ(camera_state.number, 1);
  EXPECT_EQ(camera_state.type, kCameraFixed);
  EXPECT_EQ(camera_state.timer, 60);
  EXPECT_EQ(camera_state.speed, 3 * 8 + 1);
  EXPECT_EQ(camera_state.item, &Door());
  EXPECT_NE(fixed_cameras[1].flags & kTriggerOnce, 0);   // used up

  // A used camera point is skipped; the look-at item still follows a fixed view.
  camera_state = CameraState{};
  RunFloorTriggers(EntryUnderPlayer(), 0);
  EXPECT_EQ(camera_state.number, -1);
  EXPECT_EQ(camera_state.type, kCameraChase);

  // A heavy trigger's camera holds (type 5).
  ResetLevelTables();
  LoadTrigger(kTriggerHeavy, 0x3e00, {CameraAction(0, 1, false, 0)});
  RunFloorTriggers(EntryUnderPlayer(), 1);
  EXPECT_EQ(camera_state.type, kCameraHeavyFixed);
  EXPECT_EQ(camera_state.timer, 1);

  // While the player looks around, the camera is only noted.
  ResetLevelTables();
  LoadTrigger(kTriggerPlain, 0x3e00, {CameraAction(0, 1, false, 0)});
  camera_state.type = kCameraLook;
  RunFloorTriggers(EntryUnderPlayer(), 0);
  EXPECT_EQ(camera_state.number, 0);
  EXPECT_EQ(camera_state.type, kCameraLook);
  EXPECT_EQ(camera_state.timer, 0);
}

TEST_F(TriggersTest, TheCameraInUseIsKeptWhileItsTriggerIsUnderThePlayer) {
  LoadTrigger(kTriggerPad, 0x3e00, {CameraAction(0, 1, false, 0)});
  camera_state.last = 0;
  camera_state.timer = 5;
  player_item->pose.y -= 300;   // in the air: the condition fails after the camera's view
  RunFloorTriggers(EntryUnderPlayer(), 0);
  EXPECT_EQ(camera_state.number, 0);
  EXPECT_EQ(camera_state.type, kCameraFixed);
  camera_state.timer = -1;   // run out: the trigger gives it up
  RunFloorTriggers(EntryUnderPlayer(), 0);
  EXPECT_EQ(camera_state.timer, -1);
  EXPECT_EQ(camera_state.item, nullptr);
}

TEST_F(TriggersTest, CurrentsSecretsAndTheEndOfTheLevel) {
  LoadTrigger(kTriggerPlain, 0, {Action(kActionCurrent, 1), Action(kActionSecret, 3), Action(kActionEndLevel, 0)});
  fixed_cameras[1].room = 5;    // a current's strength
  fixed_cameras[1].flags = 7;   // and its navigation box
  SetSecretsFound(0x0001);
  RunFloorTriggers(EntryUnderPlayer(), 0);
  EXPECT_EQ(player.flow_strength, 30);
  EXPECT_EQ(player.flow_lot.required_box, 7);
  EXPECT_EQ(player.flow_lot.target_x, 512);
  EXPECT_EQ(GetSecretsFound(), 0x0009);
  EXPECT_EQ(music_requests.last_track, 13);
  EXPECT_EQ(level_finished, 1);
  const int32_t starts = music_requests.start_calls;
  RunFloorTriggers(EntryUnderPlayer(), 0);   // a secret counts once
  EXPECT_EQ(music_requests.start_calls, starts);
  EXPECT_EQ(GetSecretsFound(), 0x0009);
}

TEST_F(TriggersTest, ADeadlyFloorBurnsThePlayerStandingOnIt) {
  LoadTrigger(kTriggerPlain, 0x3e00, {Action(kActionObject, kDoor)}, true);
  const uint16_t* entry = EntryUnderPlayer();
  ASSERT_EQ(*entry & 0xff, 5);
  player_item->floor = player_item->pose.y;
  player_item->hit_points = 1000;
  RunFloorTriggers(entry, 0);
  EXPECT_EQ(player_item->hit_points, -1);
  EXPECT_EQ(Door().flags & kItemCodeBits, 0x3e00);   // the trigger after it ran too
  player_item->hit_points = 1000;
  RunFloorTriggers(entry, 1);   // a heavy object is not burnt
  player_item->pose.y -= 100;   // nor a player in the air
  RunFloorTriggers(entry, 0);
  EXPECT_EQ(player_item->hit_points, 1000);
}

TEST_F(TriggersTest, AScriptedEffectWithoutAFlipDoesNothing) {
  LoadTrigger(kTriggerPlain, 0x3e00, {Action(kActionScriptedEffect, 4)});
  RunFloorTriggers(EntryUnderPlayer(), 0);
  EXPECT_EQ(scripted_effect, -1);
}

// Arguments that name nothing in the level's tables (the loader refuses
// such levels; here they are written into the floor data afterwards) are
// ignored, never followed.
TEST_F(TriggersTest, ArgumentsOutsideTheirTablesAreIgnored) {
  struct Case {
    int32_t condition;
    int32_t action;
    int32_t argument;
  } cases[] = {
      {kTriggerPlain, kActionObject, 6},          {kTriggerPlain, kActionObject, 1023},
      {kTriggerPlain, kActionCamera, 2},          {kTriggerPlain, kActionCurrent, 900},
      {kTriggerPlain, kActionFlip, 10},           {kTriggerPlain, kActionFlipOn, 500},
      {kTriggerPlain, kActionFlipOff, 11},        {kTriggerPlain, kActionLookAt, 300},
      {kTriggerPlain, kActionScriptedEffect, 17}, {kTriggerPlain, kActionSecret, 16},
      {kTriggerPlain, kActionMusic, 64},          {kTriggerSwitch, kActionObject, 600},
  };
  for (const Case& c : cases) {
    ResetLevelTables();
    std::vector<std::vector<uint16_t>> actions;
    if (c.action == kActionCamera) actions.push_back(CameraAction(0, 1, false, 0));
    else actions.push_back(Action(c.action, 0));
    actions.push_back(Action(kActionObject, kDoor));
    LoadTrigger(c.condition, 0x3e00 | kTriggerOnce, actions);
    // Rewrite the argument of the first action word.
    uint16_t* first = floor_words + SectorOf(0, 1, 1)->floor_index + 2;
    *first = uint16_t((*first & ~kActionArgumentMask) | c.argument);
    ArmConditionItem(kTriggerSwitch, 1);
    RunFloorTriggers(EntryUnderPlayer(), 0);
    EXPECT_EQ(rooms_flipped, 0) << c.action << " " << c.argument;
    EXPECT_EQ(camera_state.number, -1);
    EXPECT_EQ(camera_state.item, nullptr);
    EXPECT_EQ(GetSecretsFound(), 0);
    EXPECT_EQ(player.flow_strength, 0);
    EXPECT_EQ(music_requests.start_calls, 0);
    for (int32_t s = 0; s < 10; ++s) EXPECT_EQ(flip_switches[s], 0);
    // The valid action behind it still runs, except behind a refused switch.
    EXPECT_EQ(Door().flags & kItemCodeBits, c.condition == kTriggerSwitch ? 0 : 0x3e00);
  }
}

}   // namespace
