// The shots of the armed enemies: the hit chance by distance at its ends,
// the line of fire, where blood and ricochets land, the muzzle flash and
// its three frames; gunman B's one-at-a-time rule and its leaving; the
// climbing biter's climb onto a ledge from each side.
#include "kernel/game/logic.h"
#include "kernel/world/collision_spheres.h"
#include "kernel/world/object_types.h"
#include "tests/creatures/armed_fixture.h"

namespace {

using creature_kit::Box1;

class ArmedShotsTest : public ArmedTest {};

TEST_F(ArmedShotsTest, HitChanceFallsWithDistanceToNoneBeyond6207) {
  struct Case {
    int64_t distance_sq;
    int32_t chance;
  };
  for (const Case& c : std::vector<Case>{{0, 24576},
                                         {Sq(1000), 23938},
                                         {Sq(6207), 5},
                                         {Sq(6208), 0},
                                         {Sq(7168), 0},
                                         {Sq(7168) + 1, 0},
                                         {Sq(30000), 0}})
    EXPECT_EQ(ShotHitChance(c.distance_sq), c.chance) << c.distance_sq;
}

TEST_F(ArmedShotsTest, AShotHitsBelowItsChanceAndMissesFromIt) {
  const int16_t n = One(kObjGunmanA);
  struct Case {
    int64_t distance_sq;
    int32_t random;
    int32_t hit;
  };
  for (const Case& c : std::vector<Case>{
           {0, 24575, 1}, {0, 24576, 0}, {Sq(6207), 4, 1}, {Sq(6207), 5, 0}, {Sq(6208), 0, 0}, {Sq(7168), 0, 0}}) {
    ClearEffects();
    ForceNextRandom(c.random);
    EXPECT_EQ(ShootAtPlayer(&items[n], c.distance_sq, &kGunmanAGun, 0), c.hit) << c.distance_sq << " " << c.random;
    EXPECT_EQ(CountEffects(kBloodObject), c.hit);
    EXPECT_EQ(CountEffects(kSparkObject), 1 - c.hit);
    EXPECT_EQ(CountEffects(kFlashObject), 1);
  }
}

TEST_F(ArmedShotsTest, TheLineOfFireNeedsVessaAheadNearerThan7168AndInSight) {
  const int16_t n = One(kObjGunmanA);
  struct Case {
    int32_t ahead;
    int64_t distance_sq;
    bool wall;
    int32_t can;
  };
  for (const Case& c : std::vector<Case>{{1, Sq(2000), false, 1},
                                         {1, Sq(7168) - 1, false, 1},
                                         {1, Sq(7168), false, 0},
                                         {0, Sq(2000), false, 0},
                                         {1, Sq(2000), true, 0}}) {
    LowWall(c.wall);
    CreatureView view;
    view.ahead = c.ahead;
    view.distance_sq = c.distance_sq;
    EXPECT_EQ(CanShootPlayer(&items[n], &view), c.can) << c.distance_sq << " wall " << c.wall;
  }
}

TEST_F(ArmedShotsTest, AMissRicochetsOnTheFloorBesideVessaAndTheFlashLeavesTheGun) {
  const int16_t n = One(kObjGunmanA);
  Item& gunman = items[n];
  Vector3 gun{kGunmanAGun.x, kGunmanAGun.y, kGunmanAGun.z};
  MeshPointToWorld(&gunman, &gun, kGunmanAGun.mesh);
  for (int32_t i = 0; i < 40; ++i) {
    ClearEffects();
    SeedVisualRandom(i * 7919);
    ForceNextRandom(32767);
    ASSERT_EQ(ShootAtPlayer(&gunman, Sq(3000), &kGunmanAGun, 1000), 0);
    const Effect* spark = NewestEffect(kSparkObject);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->pose.y, player_item->floor);
    EXPECT_LE(std::abs(spark->pose.x - player_item->pose.x), 256) << i;
    EXPECT_LE(std::abs(spark->pose.z - player_item->pose.z), 256) << i;
    EXPECT_EQ(spark->room, player_item->room);
    const Effect* flash = NewestEffect(kFlashObject);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->pose.x, gun.x);
    EXPECT_EQ(flash->pose.y, gun.y);
    EXPECT_EQ(flash->pose.z, gun.z);
    EXPECT_EQ(flash->pose.yaw, int16_t(gunman.pose.yaw + 1000));   // turned by the head
    EXPECT_EQ(flash->pose.pitch, 0);
  }
}

TEST_F(ArmedShotsTest, AHitDrawsBloodFromAMeshOfVessasModel) {
  const int16_t n = One(kObjGunmanA);
  // The pick runs over 26 meshes; the model has 15: the lowest pick is the
  // first mesh and the highest the last.
  struct Case {
    int32_t pick_random;
    int32_t mesh;
  };
  for (const Case& c : std::vector<Case>{{0, 0}, {32767, 14}, {16384, 6}}) {
    ClearEffects();
    SeedDraws({{0, 24575}, {c.pick_random, c.pick_random}});
    ASSERT_EQ(ShootAtPlayer(&items[n], 0, &kGunmanAGun, 0), 1);
    const Effect* blood = NewestEffect(kBloodObject);
    ASSERT_NE(blood, nullptr);
    Vector3 at{0, 0, 0};
    MeshPointToWorld(player_item, &at, c.mesh);
    EXPECT_EQ(blood->pose.x, at.x) << c.mesh;
    EXPECT_EQ(blood->pose.y, at.y) << c.mesh;
    EXPECT_EQ(blood->pose.z, at.z) << c.mesh;
    EXPECT_EQ(blood->room, player_item->room);
  }
}

TEST_F(ArmedShotsTest, AMuzzleFlashLivesThreeLogicFrames) {
  One(kObjGunmanA);
  ClearEffects();
  const int16_t fx = SpawnGunFlash(100, -700, 200, 0, 4096, 0);
  ASSERT_NE(fx, -1);
  const Effect& e = Effects_Array[fx];
  EXPECT_EQ(e.object, 166);
  EXPECT_EQ(e.counter, 3);
  EXPECT_EQ(e.shade, 4096);
  EXPECT_EQ(e.pose.yaw, 4096);
  EXPECT_EQ(e.pose.roll, 0);
  ForceNextRandom(1234);
  RunActiveEffectControls();
  EXPECT_EQ(CountEffects(kFlashObject), 1);
  EXPECT_EQ(e.pose.roll, 1234);   // it spins
  RunActiveEffectControls();
  EXPECT_EQ(CountEffects(kFlashObject), 1);
  RunActiveEffectControls();
  EXPECT_EQ(CountEffects(kFlashObject), 0);
  EXPECT_EQ(free_effect_head, fx);   // back on the free list
  // No effect free: no flash, and a shot still counts.
  for (int32_t i = 0; i < kEffectCount; ++i) SpawnEffect(0);
  EXPECT_EQ(SpawnGunFlash(0, 0, 0, 0, 0, 0), -1);
}

class GunmanBTest : public ArmedTest {
 protected:
  // Three gunmen B in the kit room and a closed room far away, where a
  // camera sees none of them.
  void SetUp() override {
    ArmedTest::SetUp();
    level_writer::LevelPlan plan = KitRoom(8, 3);
    armed_kit::AddArmed(plan, kObjGunmanB);
    plan.AddRoom(40960, 0, 3, 3, 0, -2048);
    for (int16_t sx : {1, 2, 3}) b[sx - 1] = plan.AddItemOnSector(kObjGunmanB, 0, sx, 1);
    Start(plan, 5 * 1024 + 512, 1536, -16384);
    for (int16_t i : b) Wake(i, 16384);
  }
  static bool Gone(int16_t n) {
    return (items[n].flags & kItemKilled) && !(items[n].status & kStatusOnActiveList) &&
           CreatureOf(&items[n]) == nullptr;
  }
  static void CameraSees(bool sees) {
    camera_state.pos =
        sees ? RoomPoint{player_item->pose.x, -1024, player_item->pose.z, 0} : RoomPoint{40960 + 1536, -1024, 1536, 1};
  }
  int16_t b[3] = {};
};

TEST_F(GunmanBTest, OneAtATimeAndAMortalNewcomerReplacesTheFirst) {
  EXPECT_EQ(active_creature_count, 3);
  GunmanBControl(b[0]);
  EXPECT_EQ(recurring_gunman_item, b[0]);
  GunmanBControl(b[1]);   // not mortal: gone in its first frame, with its slot
  EXPECT_TRUE(Gone(b[1]));
  EXPECT_EQ(recurring_gunman_item, b[0]);
  EXPECT_EQ(active_creature_count, 2);
  items[b[2]].flags |= kGunmanBMortal;
  GunmanBControl(b[2]);
  EXPECT_TRUE(Gone(b[0]));
  EXPECT_FALSE(Gone(b[2]));
  EXPECT_EQ(recurring_gunman_item, b[2]);
  EXPECT_EQ(active_creature_count, 1);
}

TEST_F(GunmanBTest, OneReplacedInTheSameFrameIsNotRunAfterwards) {
  // The active list runs b[2] then b[0]; b[0] was recorded in an earlier
  // frame, and both may die. The frame's walk has taken b[0] as the next
  // to run before b[2] replaces it.
  DeactivateItem(b[1]);
  GunmanBControl(b[0]);
  items[b[0]].flags |= kGunmanBMortal;
  items[b[2]].flags |= kGunmanBMortal;
  ASSERT_EQ(items[b[2]].next_active, b[0]);
  RunActiveItemControls();
  EXPECT_EQ(recurring_gunman_item, b[2]);
  EXPECT_FALSE(Gone(b[2]));
  EXPECT_TRUE(Gone(b[0]));
  EXPECT_EQ(active_creature_count, 2);   // b[1] keeps its slot while off the list
}

TEST_F(GunmanBTest, AtFortyHitPointsItFleesAndLeavesOnceUnseenForMoreThanTenFrames) {
  Item& g = items[b[0]];
  g.hit_points = 5;
  CameraSees(true);
  for (int32_t i = 0; i < 20; ++i) GunmanBControl(b[0]);
  EXPECT_EQ(g.hit_points, 40);
  EXPECT_EQ(CreatureOf(&g)->attitude, kAttitudeFlee);
  EXPECT_EQ(CreatureOf(&g)->flags, 1);   // seen: the count starts again
  CameraSees(false);
  for (int32_t i = 0; i < 9; ++i) GunmanBControl(b[0]);
  EXPECT_FALSE(Gone(b[0]));
  GunmanBControl(b[0]);
  EXPECT_TRUE(Gone(b[0]));
  EXPECT_EQ(g.hit_points, -16384);
  EXPECT_EQ(recurring_gunman_item, -1);
  // A mortal one dies instead.
  items[b[2]].flags |= kGunmanBMortal;
  items[b[2]].hit_points = 0;
  GunmanBControl(b[2]);
  EXPECT_EQ(items[b[2]].current_state, 5);
  EXPECT_EQ(recurring_gunman_item, b[2]);
}

TEST_F(GunmanBTest, ReachingWaterRemovesIt) {
  GunmanBControl(b[0]);
  rooms[0].flags |= kRoomWater;
  GunmanBControl(b[0]);
  EXPECT_TRUE(Gone(b[0]));
  EXPECT_EQ(recurring_gunman_item, -1);
}

TEST_F(ArmedShotsTest, TheClimbingBiterClimbsALedgeFromEachSideFacingIt) {
  // A 9 x 9 room with a block 512 high on sector (4, 4).
  level_writer::LevelPlan plan = KitRoom(9, 9);
  armed_kit::AddArmed(plan, kObjClimbingBiter);
  plan.rooms[0].At(4, 4).floor = -2;
  creature_kit::SetBoxes(plan, {Box1(4096, 5120, 4096, 5120, -512, {1}), Box1(1024, 8192, 1024, 8192, 0, {0})});
  creature_kit::AssignSectorBoxes(plan, 0);
  const int16_t n = plan.AddItemOnSector(kObjClimbingBiter, 0, 2, 2);
  Start(plan, 7 * 1024 + 512, 7 * 1024 + 512);
  Wake(n);
  Item& c = items[n];
  const int16_t first = object_types[kObjClimbingBiter].first_anim;
  struct Case {
    int32_t x, z;
    int16_t yaw;
    int32_t climb_x, climb_z;
    int16_t climb_yaw;
  };
  for (const Case& k : std::vector<Case>{{4076, 4608, 16384, 4021, 4608, 16384},
                                         {5140, 4608, -16384, 5195, 4608, -16384},
                                         {4608, 4076, 0, 4608, 4021, 0},
                                         {4608, 5140, -32768, 4608, 5195, -32768}}) {
    c.pose = Pose{k.x, 0, k.z, 0, k.yaw, 0};
    c.floor = 0;
    c.box = 1;
    c.anim = int16_t(first + 1);   // running at 40 a frame
    c.frame = anim_records[c.anim].first_frame;
    c.current_state = c.goal_state = 3;
    MoveClimbingCreature(n, 0);
    EXPECT_EQ(c.current_state, 11) << k.x << "," << k.z;
    EXPECT_EQ(c.anim, first + 19);
    EXPECT_EQ(c.frame, anim_records[first + 19].first_frame);
    EXPECT_EQ(c.pose.x, k.climb_x);
    EXPECT_EQ(c.pose.z, k.climb_z);
    EXPECT_EQ(c.pose.yaw, k.climb_yaw);
    EXPECT_EQ(c.pose.y, 0);   // it climbs from where it stood
  }
  // On level ground it only runs.
  c.pose = Pose{2560, 0, 2560, 0, 16384, 0};
  c.box = 1;
  c.anim = int16_t(first + 1);
  c.frame = anim_records[c.anim].first_frame;
  c.current_state = c.goal_state = 3;
  MoveClimbingCreature(n, 0);
  EXPECT_EQ(c.current_state, 3);
  EXPECT_EQ(c.pose.x, 2600);
}

}   // namespace
