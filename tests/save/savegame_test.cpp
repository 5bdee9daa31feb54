/*
 * Tests the savegame path on a small world that PrepareRoom builds. BuildSavegame gathers level
 * state into save_record, the record goes to a numbered slot file and back, and ApplySavegame puts
 * the state back after ResetLevelTables and a fresh PrepareRoom. The save groups set on an object
 * type decide which of its items' fields are carried, so each round trip sets them again after
 * PrepareRoom. The remaining tests cover the state buffer's limit, the check byte, the record's
 * byte layout and the start kits built for new games and from the carried inventory.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/inventory.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_order.h"
#include "kernel/game/level_prepare.h"
#include "kernel/game/savegame_state.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/savegame.h"
#include "objects/effect_objects.h"
#include "objects/player.h"
#include "platform/host/headless/headless.h"
#include "tests/world/world_fixture.h"

namespace {

constexpr int16_t kCrate = 57, kGuard = 55;
// A slot file holds the record plus 75 + 4 more bytes; the first test checks that savegame.2 has
// exactly this size.
constexpr int32_t kSlotFileSize = 75 + 4 + kSaveRecordSize;

class SavegameTest : public WorldTest {
 protected:
  // Room 0 with the player, a crate (item 1), a second crate (item 2) and a
  // guard (item 3); prepared as level 1.
  void PrepareRoom() {
    level_writer::LevelPlan plan;
    // The second room starts at x 4096, so a pose moved to x 4096 + 1536 lies in room 1 rather
    // than room 0.
    plan.AddRoom(0, 0, 4, 4, 0, -2048, false);
    plan.AddRoom(4096, 0, 4, 4, 0, -2048, false);
    AddPlayer(plan, 0, 1, 1);
    plan.AddModel(kCrate, 1, 1, 0);
    plan.AddModel(kGuard, 1, 1, 0);
    plan.AddItemOnSector(kCrate, 0, 2, 2);
    plan.AddItemOnSector(kCrate, 0, 2, 1);
    plan.AddItemOnSector(kGuard, 0, 1, 2);
    // Two cameras are added so that fixed_cameras[1] exists for the flags check after the load.
    plan.AddCamera(0, 512, -512, 512, 0);
    plan.AddCamera(0, 1024, -512, 512, 0);
    PreparePlan(plan);
    // BuildSavegame records active_level as the record's level_number, which the first test
    // expects to be 1.
    active_level = 1;
  }
  void SetSaveGroups(int16_t object, uint8_t groups) {
    // Only bits 0x3e are replaced and every other flag bit is kept; for example, flags 0xff with
    // groups 0x06 become 0xc1 | 0x06 = 0xc7.
    object_types[object].flags = uint8_t((object_types[object].flags & ~0x3e) | groups);
  }
  std::vector<int16_t> RoomItems(int16_t room) const {
    std::vector<int16_t> out;
    // Walks the room's item chain from first_item through next_item until -1, in chain order.
    for (int16_t n = rooms[room].first_item; n != -1; n = items[n].next_item) out.push_back(n);
    return out;
  }
};

TEST_F(SavegameTest, SavedLevelComesBackAfterWritingReadingAndPreparingTheLoadedGame) {
  PrepareRoom();
  constexpr uint8_t kAll = kObjSavePosition | kObjSaveAnim | kObjSaveHitPoints | kObjSaveFlags;
  SetSaveGroups(kCrate, kAll);
  // kObjIntelligent makes the guard's creature data part of the saved state, which the load must
  // step over.
  SetSaveGroups(kGuard, kAll | kObjIntelligent);
  Item& moved = items[1];
  moved.pose = Pose{4096 + 1536, -256, 2560, 100, -200, 300};
  // Relinking makes room 1 the saved room, so the load has to move item 1 out of room 0's chain
  // and into room 1's.
  RelinkItemToRoom(1, 1);
  moved.speed = 12;
  moved.fall_speed = -7;
  moved.current_state = 3;
  moved.goal_state = 4;
  moved.required_state = 5;
  moved.anim = 0;
  moved.frame = 0;
  moved.hit_points = 17;
  moved.timer = 40;
  // These high flag bits must come back exactly, as the check on items[1].flags expects.
  moved.flags |= 0x3e00;
  ActivateItem(1);
  SetItemStatus(&moved, kItemActive);
  items[2].flags |= kItemKilled;   // a crate smashed for good
  items[3].hit_points = 9;
  // The guard needs a CreatureData before CreatureOf can be written through, and UnpauseBaddie
  // returns 1 once it has one.
  ASSERT_EQ(UnpauseBaddie(3, 1), 1);   // the guard is awake: its AI fields are saved
  CreatureData* guard_ai = CreatureOf(&items[3]);
  *guard_ai = CreatureData{1, 2, 3, 4, 3, 2, guard_ai->search, 0, 0, 0};
  flip_switches[4] = 0x3e00 | 0x100;
  fixed_cameras[1].flags = 0x0101;
  scripted_effect = 6;
  scripted_effect_timer = 33;
  GiveInventoryItem(kObjMagnumsPickup);   // magnums held
  GiveInventoryItem(kObjExtraPickup1);    // key items
  GiveInventoryItem(kObjExtraPickup1);
  GiveInventoryItem(kObjLeadBar);
  player.weapon = 2;
  player.magnum_ammo.shots = 44;
  SetGameTimer(999);

  BuildSavegame();
  EXPECT_EQ(save_record.level_number, 1);
  // The two kObjExtraPickup1 count in key_items[0] and the lead bar in key_items[10].
  EXPECT_EQ(save_record.key_items[0], 2);
  EXPECT_EQ(save_record.key_items[10], 1);
  // start[21] holds the kit of the game being saved: the held weapon and the magnum shots taken
  // from player.
  EXPECT_EQ(save_record.start[21].magnum_ammo, 44);
  EXPECT_EQ(save_record.start[21].weapon, 2);
  // Writes slot 2, which the slot file savegame.2 holds; a return of 1 means success.
  ASSERT_EQ(S_WriteSaveSlot(&save_record, kSaveRecordSize, 2), 1);
  EXPECT_EQ(dir_.Read("savegame.2").size(), size_t(kSlotFileSize));

  // A fresh program: the slot is read and the loaded game prepared.
  ResetLevelTables();
  // The first pass only checks that PrepareLevel(21) opens the loaded game and sets active_level
  // back to the record's level.
  PrepareRoom();
  ASSERT_EQ(S_ReadSaveSlot(&save_record, kSaveRecordSize, 2), 1);
  ASSERT_EQ(PrepareLevel(21), 1) << message_buffer;   // the saved level's file
  EXPECT_EQ(active_level, 1);
  // The replay itself, with the save groups this test gave the types.
  ResetLevelTables();
  PrepareRoom();
  ASSERT_EQ(S_ReadSaveSlot(&save_record, kSaveRecordSize, 2), 1);
  SetSaveGroups(kCrate, kAll);
  SetSaveGroups(kGuard, kAll | kObjIntelligent);
  // This key is given before ApplySavegame, so a count of 0 afterwards shows that the loaded
  // game's kit cleared the inventory.
  GiveInventoryItem(kInvKey1 + 1);   // held before the load: the loaded game's kit clears it
  ApplySavegame();

  // The loaded game's kit first (its inventory cleared), then the key items.
  EXPECT_EQ(CountInventoryItem(kInvKey1 + 1), 0);
  EXPECT_EQ(CountInventoryItem(kObjExtraPickup1), 2);
  EXPECT_EQ(CountInventoryItem(kObjLeadBar), 1);
  EXPECT_EQ(keys_ring_count, 2);
  EXPECT_EQ(items[1].pose.x, 4096 + 1536);
  EXPECT_EQ(items[1].pose.z, 2560);
  EXPECT_EQ(items[1].pose.yaw, -200);
  EXPECT_EQ(items[1].room, 1);   // moved into the room it was saved in
  // Room 1's chain must hold item 1 alone, which shows the item was unlinked from room 0 rather
  // than only given a new room number.
  EXPECT_EQ(RoomItems(1), std::vector<int16_t>{1});
  EXPECT_EQ(items[1].speed, 12);
  EXPECT_EQ(items[1].fall_speed, -7);
  EXPECT_EQ(items[1].goal_state, 4);
  EXPECT_EQ(items[1].hit_points, 17);
  EXPECT_EQ(items[1].timer, 40);
  EXPECT_EQ(items[1].flags, 0x3e00);
  EXPECT_EQ(GetItemStatus(items[1]), kItemActive);
  EXPECT_TRUE(items[1].status & kStatusOnActiveList);
  // The killed crate stays killed and out of its room.
  EXPECT_EQ(GetItemStatus(items[2]), kItemDeactivated);
  for (int16_t n : RoomItems(0)) EXPECT_NE(n, 2);
  // The guard's AI bytes were stepped over: what follows still lines up.
  EXPECT_EQ(items[3].hit_points, 9);
  EXPECT_EQ(flip_switches[4], 0x3e00 | 0x100);
  EXPECT_EQ(fixed_cameras[1].flags, 0x0101);
  EXPECT_EQ(scripted_effect, 6);
  EXPECT_EQ(scripted_effect_timer, 33);
  EXPECT_EQ(player.magnum_ammo.shots, 44);
  // After the load the player has no target and no target box (-1).
  EXPECT_EQ(player.target, nullptr);
  EXPECT_EQ(player.flow_lot.target_box, -1);
}

TEST_F(SavegameTest, OnlyTheGroupsOfTheTypesSaveFlagsSurvive) {
  const struct {
    uint8_t groups;
    bool position, status;
  } cases[] = {
      {0, false, false},
      {kObjSavePosition, true, false},
      {kObjSaveFlags, false, true},
      {kObjSavePosition | kObjSaveFlags, true, true},
  };
  // Each case resets the tables and prepares the room again, so no case sees state left by the one
  // before.
  for (const auto& c : cases) {
    ResetLevelTables();
    PrepareRoom();
    SetSaveGroups(kCrate, c.groups);
    // With no groups on the guard, the crate's groups alone decide what the record carries.
    SetSaveGroups(kGuard, 0);
    const Pose start = items[1].pose;
    items[1].pose.x += 300;
    ActivateItem(1);
    SetItemStatus(&items[1], kItemActive);
    BuildSavegame();
    const SaveRecord saved = save_record;
    ResetLevelTables();
    PrepareRoom();
    // The record is copied across the reset in memory; this stands for a slot write and read
    // without touching files.
    save_record = saved;
    SetSaveGroups(kCrate, c.groups);
    SetSaveGroups(kGuard, 0);
    ApplySavegame();
    // Without kObjSavePosition the item keeps the x that the level gave it, 300 less than the
    // saved x.
    EXPECT_EQ(items[1].pose.x, c.position ? start.x + 300 : start.x) << int(c.groups);
    EXPECT_EQ(GetItemStatus(items[1]) == kItemActive, c.status) << int(c.groups);
  }
}

TEST_F(SavegameTest, ADamagedPositionOutsideTheWorldLeavesTheItemWhereTheLevelPutIt) {
  PrepareRoom();
  constexpr uint8_t kAll = kObjSavePosition | kObjSaveAnim | kObjSaveHitPoints | kObjSaveFlags;
  SetSaveGroups(kCrate, kAll);
  const Pose start = items[1].pose;
  // A y of INT32_MIN lies outside every room, so the load keeps the level's x, y and z but still
  // takes the yaw.
  items[1].pose.y = INT32_MIN;
  items[1].pose.yaw = 1234;
  BuildSavegame();
  const SaveRecord saved = save_record;
  ResetLevelTables();
  PrepareRoom();
  save_record = saved;
  SetSaveGroups(kCrate, kAll);
  ApplySavegame();
  EXPECT_EQ(items[1].pose.x, start.x);
  EXPECT_EQ(items[1].pose.y, start.y);
  EXPECT_EQ(items[1].pose.z, start.z);
  EXPECT_EQ(items[1].pose.yaw, 1234);   // the rest of the group is taken
}

TEST_F(SavegameTest, StateBufferThatWouldFillEndsTheProgram) {
  RewindSaveBuffer();
  static uint8_t block[kSaveBufferSize] = {};
  // The buffer may never become full: kSaveBufferSize - 1 bytes is the most it holds, and the one
  // more byte below ends the program.
  PutSaveBytes(block, kSaveBufferSize - 1);   // 10,239 bytes still fit
  EXPECT_EQ(save_buffer_used, kSaveBufferSize - 1);
  // The headless host reports a fatal error by throwing HeadlessExit with the text, instead of
  // ending the process.
  try {
    PutSaveBytes(block, 1);
    ADD_FAILURE() << "the program went on";
  } catch (const HeadlessExit& e) {
    EXPECT_NE(e.error_text.find("FATAL: Savegame is too big to fit in buffer"), std::string::npos);
  }
}

TEST_F(SavegameTest, CheckByteMakesTheRecordSumToZero) {
  save_record.kills = 12345;
  save_record.buffer[100] = 0xab;
  // The check byte is chosen so that the record's bytes sum to zero, which CheckSavegameSum
  // reports as 1; a one-bit change in buffer[7] moves the sum off zero.
  SetSavegameCheckByte();
  EXPECT_EQ(CheckSavegameSum(save_record), 1);
  save_record.buffer[7] ^= 1;
  EXPECT_EQ(CheckSavegameSum(save_record), 0);
}

TEST_F(SavegameTest, RecordBytesSitAtTheirStoredOffsets) {
  save_record.start[1].magnum_ammo = 0x1234;
  save_record.start[21].flags = 0x21;
  save_record.game_timer = 0x01020304;
  save_record.secrets = 0xbeef;
  save_record.level_number = 7;
  save_record.game_completed = 1;
  save_record.key_items[10] = 9;
  save_record.buffer[0] = 0x5a;
  static uint8_t bytes[kSaveRecordSize];
  SaveRecordToBytes(save_record, bytes);
  // Each start entry is 15 bytes, with magnum_ammo little-endian at offset 2 and flags at 13.
  // Twenty-two entries end at 22 × 15 = 330, where game_timer starts.
  EXPECT_EQ(bytes[15 + 2], 0x34);
  EXPECT_EQ(bytes[15 + 3], 0x12);
  EXPECT_EQ(bytes[21 * 15 + 13], 0x21);
  EXPECT_EQ(bytes[330], 0x04);
  EXPECT_EQ(bytes[333], 0x01);
  EXPECT_EQ(bytes[338], 0xef);
  EXPECT_EQ(bytes[340], 7);
  EXPECT_EQ(bytes[343], 1);
  // key_items begin at 344, so entry 10 sits at 354; the two bytes after it lead to buffer at 356.
  EXPECT_EQ(bytes[354], 9);
  EXPECT_EQ(bytes[356], 0x5a);
  SaveRecord back{};
  SaveRecordFromBytes(bytes, &back);
  static uint8_t again[kSaveRecordSize];
  SaveRecordToBytes(back, again);
  // A record read from bytes and written again must give the same bytes, so no field is lost or
  // moved on the way back.
  EXPECT_EQ(std::string(bytes, bytes + kSaveRecordSize), std::string(again, again + kSaveRecordSize));
}

TEST_F(SavegameTest, StartKitsOfANewGameAndAfterCompletingIt) {
  ResetAllStartInfo();
  // A new game opens only start[0] with the home outfit and start[1] with pistols, 1000 pistol
  // shots and weapon 1.
  EXPECT_EQ(save_record.start[0].flags, kStartAvailable | kStartHomeOutfit);
  EXPECT_EQ(save_record.start[0].weapon, 0);
  EXPECT_EQ(save_record.start[1].flags, kStartAvailable | kStartPistols);
  EXPECT_EQ(save_record.start[1].pistol_ammo, 1000);
  EXPECT_EQ(save_record.start[1].weapon, 1);
  EXPECT_EQ(save_record.start[2].flags & kStartAvailable, 0);
  EXPECT_EQ(save_record.start[13].flags & kStartAllGuns, 0);
  EXPECT_EQ(save_record.start[13].weapon, 0);

  // The last level's statistics complete the game.
  save_record.game_completed = 1;
  // With game_completed set, priming levels 1 to 15 fills their kits, and ResetAllStartInfo then
  // keeps them available with all guns, 1234 shots each and weapon 3, while start[0] stays without
  // guns.
  for (int32_t n = 1; n <= 15; ++n) PrimeLevelStartInfo(n);
  for (int32_t n = 0; n < 22; ++n) save_record.start[n].flags |= kStartAvailable;
  ResetAllStartInfo();   // a new game keeps everything open
  for (int32_t n = 1; n <= 15; ++n) {
    const LevelStartInfo& s = save_record.start[n];
    EXPECT_EQ(s.flags & kStartAvailable, kStartAvailable) << n;
    EXPECT_EQ(s.flags & kStartAllGuns, kStartAllGuns) << n;
    EXPECT_EQ(s.magnum_ammo, 1234) << n;
    EXPECT_EQ(s.uzi_ammo, 1234) << n;
    EXPECT_EQ(s.shotgun_ammo, 1234) << n;
    EXPECT_EQ(s.weapon, 3) << n;
  }
  EXPECT_EQ(save_record.start[0].flags & kStartAllGuns, 0);
}

TEST_F(SavegameTest, StartKitFromWhatThePlayerCarries) {
  GiveInventoryItem(kObjPistolsPickup);                             // pistols
  GiveInventoryItem(kObjUzisPickup);                                // uzis held: their shots count
  for (int i = 0; i < 3; ++i) GiveInventoryItem(kObjMagnumAmmo);    // magnum clips without the magnums
  for (int i = 0; i < 2; ++i) GiveInventoryItem(kObjShotgunAmmo);   // shotgun shells without the shotgun
  for (int i = 0; i < 4; ++i) GiveInventoryItem(kObjSmallMedipack);
  GiveInventoryItem(kObjLargeMedipack);
  player.uzi_ammo.shots = 321;
  player.weapon = 3;
  player.hands = kHandsWeaponReady;
  save_record.start[5].flags = kStartHomeOutfit | kStartMagnums;
  // The flags are rebuilt from what is carried, so the home outfit and magnum bits set before are
  // dropped. Ammo for guns not held is counted from the clips: 3 magnum clips give 150 and 2
  // shotgun boxes give 24.
  StoreStartInfoFromInventory(5);
  const LevelStartInfo& s = save_record.start[5];
  EXPECT_EQ(s.flags, kStartAvailable | kStartPistols | kStartUzis);
  EXPECT_EQ(s.pistol_ammo, 1000);
  EXPECT_EQ(s.uzi_ammo, 321);
  EXPECT_EQ(s.magnum_ammo, 150);
  EXPECT_EQ(s.shotgun_ammo, 24);
  EXPECT_EQ(s.small_medipacks, 4);
  EXPECT_EQ(s.large_medipacks, 1);
  EXPECT_EQ(s.weapon, 3);
  EXPECT_EQ(s.hands, 4);
}

}   // namespace
