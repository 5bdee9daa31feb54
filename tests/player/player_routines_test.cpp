// The collision routines' probe set-ups per state, the weapons and
// medipacks used from the inventory, the transformation death's mesh
// schedule, the mirror twin, and the ways out of the water.
#include "frontend/inventory.h"
#include "kernel/world/collision.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "tests/player/player_fixture.h"

namespace {

class PlayerRoutinesTest : public PlayerTest {};

TEST_F(PlayerRoutinesTest, EachCollisionRoutineProbesWithItsStatesLimits) {
  Item* p = Start(KitRoom(6, 6), 2560, 2560, 4096);
  constexpr int32_t U = 32512;
  const struct {
    int16_t state;
    int32_t max_drop, max_rise, ceiling_limit;
    int16_t facing_turn;   // added to the yaw
    uint8_t flags;         // ORed in
  } cases[] = {
      {kStateWalk, 384, -384, 0, 0, 7},
      {kStateRun, U, -384, 0, 0, 1},
      {kStateStand, 384, -384, 0, 0, 3},
      {kStateFastTurn, 384, -384, 0, 0, 3},
      {kStateForwardJump, U, -384, 192, 0, 0},
      {kStateHopBack, U, -384, 0, -32768, 3},
      {kStateTurnLeft, 384, -384, 0, 0, 3},
      {kStateDeath, 384, -384, 0, 0, 0},
      {kStateReach, U, 0, 192, 0, 0},
      {kStateWallBump, 384, -384, 0, 0, 3},
      {kStateWalkBack, 384, -384, 0, -32768, 3},
      {kStateStepRight, 128, -128, 0, 16384, 3},
      {kStateStepLeft, 128, -128, 0, -16384, 3},
      {kStateJumpUp, U, -384, 192, 0, 0},
      {kStateFallBack, U, -384, 192, -32768, 0},
      {kStateForwardRoll, U, -384, 0, 0, 1},
      {kStateBackRoll, U, -384, 0, -32768, 1},
      {kStateSwanDive, U, -384, 192, 0, 0},
      {kStateJumpBack, U, -384, 192, -32768, 0},
      {kStateJumpRight, U, -384, 192, 16384, 0},
      {kStateSlide, U, -512, 0, 0, 0},
      {kStateSlideBack, U, -512, 0, -32768, 0},
      {kStatePickUp, 384, -384, 0, 0, 3},
      {kStateClimbOut, 384, -384, 0, 0, 3},
  };
  for (const auto& c : cases) {
    p->pose = {2560, 0, 2560, 0, 4096, 0};
    p->current_state = p->goal_state = c.state;
    p->fall_speed = 0;
    p->hit_points = 1000;
    SetPlayerAnim(p, kAnimStand);
    CollisionProbe probe;
    probe.radius = 100;
    probe.old = {2560, 0, 2560};
    player_collision_routines[c.state](p, &probe);
    EXPECT_EQ(probe.max_drop, c.max_drop) << c.state;
    EXPECT_EQ(probe.max_rise, c.max_rise) << c.state;
    EXPECT_EQ(probe.ceiling_limit, c.ceiling_limit) << c.state;
    EXPECT_EQ(probe.facing, int16_t(4096 + c.facing_turn)) << c.state;
    EXPECT_EQ(player.move_angle, int16_t(4096 + c.facing_turn)) << c.state;
    EXPECT_EQ(probe.flags & 7, c.flags) << c.state;
  }
  // The fall keeps the heading it was thrown along; death probes wider.
  p->current_state = kStateFall;
  player.move_angle = 1234;
  CollisionProbe probe;
  player_collision_routines[kStateFall](p, &probe);
  EXPECT_EQ(probe.facing, 1234);
  p->current_state = kStateDeath;
  player_collision_routines[kStateDeath](p, &probe);
  EXPECT_EQ(probe.radius, 400);
  EXPECT_EQ(player.air, -1);
}

TEST_F(PlayerRoutinesTest, WeaponsAndMedipacksFromTheInventory) {
  Item* p = Start(KitRoom(4, 4), 1536, 1536);
  // A weapon asks for itself; the holstered current one is asked for anew.
  player.hands = kHandsFree;
  player.weapon = kWeaponMagnums;
  UsePlayerItem(kObjUzisItem);
  EXPECT_EQ(player.requested_weapon, kWeaponUzis);
  EXPECT_EQ(player.weapon, kWeaponMagnums);
  UsePlayerItem(kObjMagnumsPickup);
  EXPECT_EQ(player.requested_weapon, kWeaponMagnums);
  EXPECT_EQ(player.weapon, kWeaponNone);
  player.hands = kHandsWeaponReady;
  player.weapon = kWeaponShotgun;
  UsePlayerItem(kObjShotgunPickup);
  EXPECT_EQ(player.weapon, kWeaponShotgun);   // drawn already: no change

  const struct {
    int16_t object;
    int16_t hit_points_before, hit_points_after;
    int32_t taken;   // the object taken, -1 none
  } cases[] = {
      {kObjSmallMedipack, 300, 800, kObjSmallMedipack},
      {kObjSmallMedipackItem, 700, 1000, kObjSmallMedipack},
      {kObjLargeMedipackItem, 1, 1000, kObjLargeMedipack},
      {kObjSmallMedipack, 1000, 1000, -1},   // at full health: kept
      {kObjLargeMedipack, 0, 0, -1},         // dead: kept
      {kObjLargeMedipack, -1, -1, -1},
  };
  for (const auto& c : cases) {
    p->hit_points = c.hit_points_before;
    ClearInventory();
    GiveInventoryItem(kObjSmallMedipack);
    GiveInventoryItem(kObjLargeMedipack);
    UsePlayerItem(c.object);
    EXPECT_EQ(p->hit_points, c.hit_points_after) << c.object << " at " << c.hit_points_before;
    EXPECT_EQ(CountInventoryItem(kObjSmallMedipack), c.taken == kObjSmallMedipack ? 0 : 1) << c.object;
    EXPECT_EQ(CountInventoryItem(kObjLargeMedipack), c.taken == kObjLargeMedipack ? 0 : 1) << c.object;
  }
  UsePlayerItem(-5);   // outside the table: nothing
  UsePlayerItem(400);
}

TEST_F(PlayerRoutinesTest, TheTransformationSwapsBodyMeshesOnItsSchedule) {
  Item* p = Start(KitRoom(4, 4), 1536, 1536);
  const int16_t anim = int16_t(object_types[kObjPlayerBody].first_anim + 1);
  p->anim = anim;
  p->current_state = p->goal_state = kStateTransformDeath;
  const int16_t first = anim_records[anim].first_frame;
  const int16_t* body_first = mesh_pointers[object_types[kObjPlayerBody].first_mesh];
  uint32_t expected = 0;
  const struct {
    int16_t n;
    uint32_t slots;
  } schedule[] = {{5, 0x48},     {70, 0x4},     {90, 0x2},    {100, 0x20},  {120, 0x11},  {135, 0x80},  {150, 0x800},
                  {163, 0x1000}, {174, 0x2000}, {186, 0x100}, {195, 0x200}, {218, 0x400}, {225, 0x4000}};
  for (const auto& step : schedule) {
    p->frame = int16_t(first + step.n - 1);
    CollisionProbe probe;
    player_control_routines[kStateTransformDeath](p, &probe);
    EXPECT_EQ(player.swapped_meshes, expected) << "before " << step.n;
    p->frame = int16_t(first + step.n);
    player_control_routines[kStateTransformDeath](p, &probe);
    expected |= step.slots;
    EXPECT_EQ(player.swapped_meshes, expected) << step.n;
    EXPECT_EQ(probe.flags & (kProbeItemsPush | kProbeItemsHit), 0);
  }
  EXPECT_EQ(expected, 0x7fffu);
  for (int32_t k = 0; k < kPlayerBodyMeshCount; ++k)
    EXPECT_EQ(player.body_meshes[k], mesh_pointers[object_types[kObjPlayerBody].first_mesh + k]) << k;
  EXPECT_EQ(player.body_meshes[0], body_first);
}

TEST_F(PlayerRoutinesTest, TheMirrorTwinCopiesHerMirroredSharesHurtAndFallsWhenTheFloorGoes) {
  // Mirrored through (36864, 61440): she at (35840, z) puts the twin at
  // (37888, 122880 - z), over a pit along column 37.
  level_writer::LevelPlan plan = KitRoom(40, 64, -4096);
  for (int sz = 1; sz < 63; ++sz) plan.rooms[0].At(37, int16_t(sz)).floor = 8;
  const int16_t twin = plan.AddItem(kObjMirrorTwin, 0, 36864, 0, 20480);
  Item* p = Start(plan, 30720, 20480, 100);
  Item& t = items[twin];
  p->pose.z = 61440 - 2048;
  MirrorTwinControl(twin);
  EXPECT_EQ(t.pose.x, 73728 - p->pose.x);
  EXPECT_EQ(t.pose.z, 122880 - p->pose.z);
  EXPECT_EQ(t.pose.yaw, int16_t(100 + 32768));
  EXPECT_EQ(t.anim, p->anim);
  EXPECT_TRUE(t.data.empty());

  t.hit_points = 990;
  MirrorTwinControl(twin);
  EXPECT_EQ(p->hit_points, 1000 - 100);
  EXPECT_EQ(t.hit_points, 1000);
  t.hit_points = -16384;   // a wound past what her 16 bits hold: dead, not wrapped round
  MirrorTwinControl(twin);
  EXPECT_EQ(p->hit_points, INT16_MIN);
  p->hit_points = 1000;

  // She steps so that the twin stands over the pit: it falls and dies there.
  p->pose.x = 73728 - (37 * 1024 + 512);
  MirrorTwinControl(twin);
  EXPECT_EQ(t.current_state, kStateFall);
  EXPECT_EQ(t.anim, 32);
  EXPECT_FALSE(t.data.empty());
  for (int i = 0; i < 100 && (t.status & kStatusFalling); ++i) MirrorTwinControl(twin);
  EXPECT_EQ(t.pose.y, 2048);
  EXPECT_EQ(t.goal_state, kStateDeath);
}

TEST_F(PlayerRoutinesTest, LeavingTheWaterWithNoSurfaceNearFallsOut) {
  // Underwater in a room whose water is gone (a flipped room) and no water
  // surface anywhere in the column: she falls out, forward at a quarter of
  // her swimming speed.
  level_writer::LevelPlan plan = KitRoom(4, 4);
  plan.rooms[0].flags = kRoomWater;
  Item* p = Start(plan, 1536, 1536);
  ASSERT_EQ(player.water_state, kUnderwater);
  rooms[0].flags = 0;
  p->fall_speed = 40;
  p->pose.y = -500;   // up in what was water
  Frame(0);
  EXPECT_EQ(player.water_state, kOnLand);
  EXPECT_EQ(p->current_state, kStateForwardJump);
  EXPECT_EQ(p->speed, 10);
  EXPECT_EQ(player.hands, kHandsFree);
  EXPECT_TRUE(p->status & kStatusFalling);
}

}   // namespace
