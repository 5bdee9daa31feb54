// The player at the start of a level and through its life: standing or
// treading water with full health and air and the level's start kit;
// walking into water dives; air runs out, then health; death counts the
// death timer and brings the game-over page; a savegame brings the record
// back field for field.
#include <cstring>

#include "frontend/inventory.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_prepare.h"
#include "kernel/game/logic.h"
#include "kernel/game/savegame_state.h"
#include "kernel/world/effects.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/savegame.h"
#include "platform/cd_audio.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "tests/player/player_fixture.h"
#include "tests/support/title_kit.h"

namespace {

class PlayerLevelTest : public PlayerTest {
 protected:
  static int16_t* Mesh(int32_t object, int32_t k) { return mesh_pointers[object_types[object].first_mesh + k]; }
};

TEST_F(PlayerLevelTest, StartsTreadingWaterInAWaterRoom) {
  level_writer::LevelPlan plan = KitRoom(4, 4);
  plan.rooms[0].flags = kRoomWater;
  Item* p = Start(plan, 1536, 1536);
  EXPECT_EQ(p->current_state, kStateUnderwaterTread);
  EXPECT_EQ(p->anim, 108);
  EXPECT_EQ(p->frame, 1736);
  EXPECT_EQ(player.water_state, kUnderwater);
  EXPECT_EQ(p->hit_points, 1000);
  EXPECT_EQ(player.air, 1800);
  EXPECT_EQ(player.flow_lot.step, 20480);
  EXPECT_EQ(player.flow_lot.drop, -20480);
  EXPECT_EQ(player.flow_lot.fly, 256);
  EXPECT_FALSE(p->status & kStatusCollidable);
  EXPECT_EQ(p->data.Get<PlayerRecord>(), &player);
}

TEST_F(PlayerLevelTest, TheStartKitOfTheLevelFillsTheInventoryAndBody) {
  LevelStartInfo& kit = save_record.start[1];
  kit = LevelStartInfo{};
  kit.flags = kStartAvailable | kStartPistols | kStartMagnums | kStartShotgun;
  kit.magnum_ammo = 300;
  kit.uzi_ammo = 250;   // no uzis: two boxes of their ammunition
  kit.shotgun_ammo = 72;
  kit.small_medipacks = 2;
  kit.large_medipacks = 1;
  kit.artefact_count = 1;
  kit.hands = kHandsWeaponReady;
  kit.weapon = kWeaponMagnums;
  level_writer::LevelPlan plan = KitRoom(4, 4);
  plan.AddItemOnSector(kObjMagnumsPickup, 0, 2, 2);   // a placed pickup of a gun held
  Start(plan, 1536, 1536);

  // Pistols, magnums, two boxes of uzi ammunition, the shotgun, the
  // artefact, two small medipacks and a large one.
  const struct {
    int16_t object;
    int32_t count;
  } held[] = {{84, 1}, {86, 1}, {91, 2}, {85, 1}, {143, 1}, {93, 2}, {94, 1}, {87, 0}};
  for (const auto& h : held) EXPECT_EQ(CountInventoryItem(h.object), h.count) << h.object;
  EXPECT_EQ(player.pistol_ammo.shots, 1000);
  EXPECT_EQ(player.magnum_ammo.shots, 300);
  EXPECT_EQ(player.uzi_ammo.shots, 0);
  EXPECT_EQ(player.shotgun_ammo.shots, 72);
  EXPECT_EQ(player.hands, kHandsWeaponReady);
  EXPECT_EQ(player.weapon, kWeaponMagnums);
  EXPECT_EQ(player.requested_weapon, kWeaponMagnums);
  EXPECT_EQ(player.left_arm.frame_base, object_types[kObjPistolAnims].frame_base);
  EXPECT_EQ(player.right_arm.frame_base, object_types[kObjPistolAnims].frame_base);
  EXPECT_EQ(items[0].object, kObjMagnumAmmo);   // the gun's pickup became its ammunition
  // Drawn from the start: the magnums in her hands, their holsters empty;
  // the long gun on the back.
  EXPECT_EQ(player.body_meshes[0], Mesh(kObjPlayer, 0));
  EXPECT_EQ(player.body_meshes[1], Mesh(kObjPlayer, 1));
  EXPECT_EQ(player.body_meshes[4], Mesh(kObjPlayer, 4));
  EXPECT_EQ(player.body_meshes[10], Mesh(kObjMagnumAnims, 10));
  EXPECT_EQ(player.body_meshes[13], Mesh(kObjMagnumAnims, 13));
  EXPECT_EQ(player.body_meshes[7], Mesh(kObjShotgunAnims, 7));
  EXPECT_EQ(player.body_meshes[14], Mesh(kObjPlayer, 14));

  // The home outfit: object 5's body with the player's own head.
  kit.flags = kStartAvailable | kStartHomeOutfit;
  SetBodyMeshes(1);
  EXPECT_EQ(player.body_meshes[0], Mesh(kObjPlayerBody, 0));
  EXPECT_EQ(player.body_meshes[7], Mesh(kObjPlayerBody, 7));
  EXPECT_EQ(player.body_meshes[14], Mesh(kObjPlayer, 14));
}

TEST_F(PlayerLevelTest, WalkingIntoWaterDives) {
  level_writer::LevelPlan plan;
  player_kit::AddPlayerKit(plan);
  const int16_t dry = plan.AddRoom(0, 0, 4, 4, 0, -2048);
  const int16_t pool = plan.AddRoom(2048, 0, 4, 4, 0, -2048);
  plan.rooms[size_t(pool)].flags = kRoomWater;
  plan.AddDoorway(dry, pool, 1);
  Item* p = Start(plan, 2560, 1536, 16384, dry);
  int32_t guard = 0;
  while (player.water_state == kOnLand && guard++ < 300) Frame(kInputForward | kInputWalk);
  EXPECT_EQ(player.water_state, kUnderwater);
  EXPECT_EQ(p->room, pool);
  EXPECT_EQ(p->current_state, kStateDive);
  EXPECT_EQ(p->goal_state, kStateSwim);
  EXPECT_EQ(p->anim, 112);
  EXPECT_EQ(p->frame, 1896);   // one step of the underwater dispatcher already
  // Dive pitch, nosed down 182 by the held forward, then up 364 off the
  // pool's floor (level with the dry room's) under the swim probe.
  EXPECT_EQ(p->pose.pitch, -8190 - 182 + 364);
  EXPECT_EQ(player.air, 1799);   // full, less this frame's breath
  int32_t drops = 0;             // the splash where she went in
  for (int16_t e = active_effect_head; e >= 0; e = Effects_Array[e].next_active)
    drops += Effects_Array[e].object == 153;
  EXPECT_EQ(drops, 10);
  EXPECT_GT(p->pose.x, 3072);
}

TEST_F(PlayerLevelTest, AirRunsOutThenHealthDrainsAndTheSurfaceRefills) {
  level_writer::LevelPlan plan = KitRoom(4, 4);
  plan.rooms[0].flags = kRoomWater;
  Item* p = Start(plan, 1536, 1536);
  Frame(0);
  EXPECT_EQ(player.air, 1799);
  player.air = 1;
  Frame(0);
  EXPECT_EQ(player.air, 0);
  EXPECT_EQ(p->hit_points, 1000);
  Frame(0);
  EXPECT_EQ(player.air, -1);
  EXPECT_EQ(p->hit_points, 995);
  Frame(0);
  EXPECT_EQ(p->hit_points, 990);
  // At the surface air comes back by 10 a frame, up to 1800.
  player.water_state = kAtSurface;
  player.air = 1795;
  Frame(0);
  EXPECT_EQ(player.air, 1800);
}

TEST_F(PlayerLevelTest, DeathCountsTheTimerStopsTheMusicAndBringsTheGameOverPage) {
  Item* p = Start(KitRoom(4, 4), 1536, 1536);
  inventory_request = 1;
  p->hit_points = 0;
  Frame(0);
  EXPECT_EQ(p->hit_points, -1);
  EXPECT_EQ(player.death_timer, 1);
  EXPECT_EQ(music_requests.end_calls, 1);
  EXPECT_EQ(p->goal_state, kStateDeath);
  Frame(0);
  EXPECT_EQ(player.death_timer, 2);
  EXPECT_EQ(music_requests.end_calls, 1);   // once
  EXPECT_EQ(p->current_state, kStateDeath);
  EXPECT_EQ(p->anim, 8);

  // The logic loop opens the game-over page once the timer passes 300.
  // Its exit page is chosen with Enter.
  static KeyboardBlock keys;
  keys = KeyboardBlock{};
  key_block = &keys;
  static title_kit::MenuScripts* menus;
  title_kit::MenuScripts scripts({{title_kit::KeyStep{0, 1, 80}, title_kit::KeyStep{title_kit::kKeyEnter, 1, 400}}});
  menus = &scripts;
  HeadlessOnPresent([] { menus->Advance(); });
  title_kit::StartMenuDisplay();
  for (int i = 0; i < 320 && scripts.Openings() == 0; ++i) RunGameFrames(2, 0);
  HeadlessOnPresent(nullptr);
  key_block = nullptr;
  EXPECT_EQ(scripts.Modes(), std::vector<int32_t>{kInventoryGameOverMode});
  EXPECT_GT(player.death_timer, 300);
}

TEST_F(PlayerLevelTest, SavegameBringsTheRecordBackFieldForField) {
  level_writer::LevelPlan plan = KitRoom(6, 6);
  plan.AddItemOnSector(kObjPlayer, 0, 1, 1);
  plan.AddBoxesUnderWalkableSectors();
  Write(plan, 1);
  ASSERT_EQ(PrepareLevel(1), 1) << message_buffer;
  // Mid-level: running, turned, hurt, with some record fields set.
  Frames(kInputForward | kInputLeft, 9);
  player_item->hit_points = 640;
  player.hit_frame = 3;
  player.pistol_ammo.hits = 12;
  player.reserved[1] = 7;
  uint8_t before[kPlayerRecordSavedSize];
  PackPlayerRecord(before);
  const Pose pose = player_item->pose;

  BuildSavegame();
  ASSERT_EQ(S_WriteSaveSlot(&save_record, kSaveRecordSize, 3), 1);
  std::memset(&save_record, 0, sizeof save_record);
  ResetLevelTables();
  ASSERT_EQ(S_ReadSaveSlot(&save_record, kSaveRecordSize, 3), 1);
  ASSERT_EQ(PrepareLevel(kLevelSavegame), 1) << message_buffer;

  uint8_t after[kPlayerRecordSavedSize];
  PackPlayerRecord(after);
  for (int32_t i = 0; i < kPlayerRecordSavedSize; ++i) EXPECT_EQ(after[i], before[i]) << "byte " << i;
  EXPECT_EQ(player_item->pose.x, pose.x);
  EXPECT_EQ(player_item->pose.z, pose.z);
  EXPECT_EQ(player_item->pose.yaw, pose.yaw);
  EXPECT_EQ(player_item->hit_points, 640);
  EXPECT_EQ(player.body_meshes[3], Mesh(kObjPlayer, 3));
}

}   // namespace
