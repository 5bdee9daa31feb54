// Vessa's weapons: the arm frame sequences of each weapon as tables, the
// target choice among items with a wall between, a shot that hits or
// ricochets under a seeded random stream, the ammunition's edges, and a
// run through UpdatePlayer that draws the pistols, shoots a creature dead
// and holsters.
#include <vector>

#include "kernel/world/collision_spheres.h"
#include "kernel/world/effects.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/random.h"
#include "kernel/world/savegame.h"
#include "objects/player_weapons.h"
#include "render/geometry/maths.h"
#include "tests/player/player_fixture.h"

namespace {

class PlayerWeaponsTest : public PlayerTest {
 protected:
  // A 10 x 6 room; with `wall` a pillar of sectors (5, 1) and (5, 2).
  static level_writer::LevelPlan Hall(bool wall = false) {
    level_writer::LevelPlan plan = KitRoom(10, 6, -3072);
    if (wall) {
      for (int16_t sz = 1; sz <= 2; ++sz) {
        plan.rooms[0].At(5, sz).floor = -127;
        plan.rooms[0].At(5, sz).ceiling = -127;
      }
    }
    return plan;
  }
  // A creature stand-in (object 5's model) standing at (x, z); Wake gives
  // it hit points and puts it on the active list.
  static int16_t Creature(level_writer::LevelPlan& plan, int32_t x, int32_t z) {
    return plan.AddItem(kObjPlayerBody, 0, x, 0, z);
  }
  static void Wake(int16_t n, int16_t hp) {
    items[n].hit_points = hp;
    ActivateItem(n);
  }
  static std::vector<int16_t> Frames(void (*step)(), int32_t count) {
    std::vector<int16_t> out;
    for (int32_t i = 0; i < count; ++i) {
      step();
      out.push_back(player.left_arm.frame);
    }
    return out;
  }
  static std::vector<int16_t> Range(int16_t a, int16_t b) {
    std::vector<int16_t> out;
    for (int16_t f = a; a <= b ? f <= b : f >= b; f = int16_t(a <= b ? f + 1 : f - 1)) out.push_back(f);
    return out;
  }
  static std::vector<int16_t> Cat(std::vector<std::vector<int16_t>> parts) {
    std::vector<int16_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  static int16_t* Mesh(int32_t object, int32_t k) { return mesh_pointers[object_types[object].first_mesh + k]; }
};

TEST_F(PlayerWeaponsTest, PistolDrawAndHolsterSequences) {
  Start(Hall(), 1536, 1536);
  player.weapon = kWeaponMagnums;
  player.hands = kHandsDrawing;
  player.left_arm.frame = player.right_arm.frame = 0;
  int16_t* holster = player.body_meshes[1];
  const auto raise = [] { RaisePistols(kWeaponMagnums); };
  std::vector<int16_t> seen;
  for (int32_t i = 0; i < 19; ++i) {
    raise();
    seen.push_back(player.left_arm.frame);
    EXPECT_EQ(player.right_arm.frame, player.left_arm.frame);
    if (player.left_arm.frame == 12) {
      EXPECT_EQ(player.body_meshes[1], holster);   // still holstered
    }
  }
  EXPECT_EQ(seen, Cat({Range(5, 22), {0}}));
  EXPECT_EQ(player.hands, kHandsWeaponReady);
  EXPECT_EQ(player.body_meshes[10], Mesh(kObjMagnumAnims, 10));
  EXPECT_EQ(player.body_meshes[13], Mesh(kObjMagnumAnims, 13));
  EXPECT_EQ(player.body_meshes[1], Mesh(kObjPlayer, 1));

  // Holstering from the aim, one arm mid-recoil.
  player.hands = kHandsHolstering;
  player.left_arm.frame = 4;
  player.right_arm.frame = 26;
  player.left_arm.yaw = 4000;
  std::vector<int16_t> left, right;
  for (int32_t i = 0; i < 40 && player.hands == kHandsHolstering; ++i) {
    StowPistols(kWeaponMagnums);
    left.push_back(player.left_arm.frame);
    right.push_back(player.right_arm.frame);
  }
  // 3 2 1 0, then the draw backwards from 23 to 5 where both stop: hands free.
  std::vector<int16_t> expect = Cat({{3, 2, 1, 0}, Range(23, 6), {0}});
  EXPECT_EQ(left, expect);
  EXPECT_EQ(right, expect);
  EXPECT_EQ(player.hands, kHandsFree);
  EXPECT_EQ(player.left_arm.yaw, 0);
  EXPECT_EQ(player.body_meshes[1], Mesh(kObjMagnumAnims, 1));
  EXPECT_EQ(player.body_meshes[13], Mesh(kObjPlayer, 13));
  EXPECT_EQ(player.body_meshes[10], Mesh(kObjPlayer, 10));
}

TEST_F(PlayerWeaponsTest, PistolFireAndRecoilPerWeapon) {
  Start(Hall(), 1536, 1536);
  const struct {
    int16_t weapon;
    int16_t recoil;
  } cases[] = {{kWeaponPistols, 9}, {kWeaponMagnums, 9}, {kWeaponUzis, 3}};
  for (const auto& c : cases) {
    player.magnum_ammo.shots = player.uzi_ammo.shots = 50;
    ArmPistols();
    input_bits = kInputAction;   // no target: both arms fire straight ahead
    std::vector<int16_t> left, right;
    for (int32_t i = 0; i < 6 + c.recoil; ++i) {
      StepPistolArms(c.weapon);
      left.push_back(player.left_arm.frame);
      right.push_back(player.right_arm.frame);
    }
    SCOPED_TRACE(c.weapon);
    const std::vector<int16_t> expect = Cat({{1, 2, 3, 4, 24}, Range(25, int16_t(23 + c.recoil)), {4, 24}});
    EXPECT_EQ(left, expect);
    EXPECT_EQ(right, expect);
    EXPECT_EQ(player.left_arm.flash, weapon_rows[c.weapon].flash_frames);
    // Released: the recoil drops to the aim, then the arms lower.
    input_bits = 0;
    StepPistolArms(c.weapon);
    EXPECT_EQ(player.left_arm.frame, 4);
    StepPistolArms(c.weapon);
    EXPECT_EQ(player.left_arm.frame, 3);
  }
}

TEST_F(PlayerWeaponsTest, LongGunSequences) {
  Start(Hall(), 1536, 1536);
  player.weapon = kWeaponShotgun;
  player.hands = kHandsDrawing;
  player.left_arm.frame = 0;
  EXPECT_EQ(Frames(RaiseLongGun, 35), Cat({Range(13, 46), {0}}));
  EXPECT_EQ(player.hands, kHandsWeaponReady);
  EXPECT_EQ(player.body_meshes[10], Mesh(kObjShotgunAnims, 10));
  EXPECT_EQ(player.body_meshes[7], Mesh(kObjPlayer, 7));

  // Action held, no target: raise, fire, recoil back to the aim.
  player.shotgun_ammo.shots = 60;
  input_bits = kInputAction;
  EXPECT_EQ(Frames(AnimateLongGun, 14), Cat({Range(1, 12), {47, 48}}));
  // Unlocked, the recoil ends at rest at 60.
  EXPECT_EQ(Frames(AnimateLongGun, 12), Cat({Range(49, 59), {0}}));
  EXPECT_EQ(player.shotgun_ammo.shots, 54);

  // Holstered from the aim: lowering 114-126, then 80-113 to the back.
  player.left_arm.frame = player.right_arm.frame = 47;
  player.hands = kHandsHolstering;
  EXPECT_EQ(Frames(StowLongGun, 48), Cat({Range(114, 126), Range(80, 114)}));
  EXPECT_EQ(player.hands, kHandsFree);
  EXPECT_EQ(player.body_meshes[7], Mesh(kObjShotgunAnims, 7));
  EXPECT_EQ(player.body_meshes[10], Mesh(kObjPlayer, 10));
}

TEST_F(PlayerWeaponsTest, TargetChoiceSmallestYawInSightAndReach) {
  // She stands at the room's west end facing +x (yaw 16384).
  const struct {
    bool wall;
    int32_t ax, az, bx, bz;   // two candidates; c always far out of reach
    int32_t expect;           // 0 a, 1 b, -1 none
  } cases[] = {
      {false, 7680, 1700, 7680, 2600, 0},                                      // a nearer straight ahead
      {false, 7680, 2600, 7680, 1700, 1}, {true, 7680, 1536, 4096, 2600, 1},   // a behind the pillar
      {true, 7680, 1536, 7680, 2300, -1},                                      // both behind it
      {false, 7680, 1536, 1100, 1536, 0},   // b straight behind her: outside the window
  };
  for (const auto& c : cases) {
    level_writer::LevelPlan plan = Hall(c.wall);
    const int16_t a = Creature(plan, c.ax, c.az);
    const int16_t b = Creature(plan, c.bx, c.bz);
    const int16_t far = Creature(plan, 9000, 1536);   // dead: never chosen
    Start(plan, 1536, 1536, 16384);
    Wake(a, 10);
    Wake(b, 10);
    Wake(far, 0);
    SelectTarget(weapon_rows[kWeaponPistols]);
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    const Item* want = c.expect == 0 ? &items[a] : c.expect == 1 ? &items[b] : nullptr;
    EXPECT_EQ(player.target, want);
    EXPECT_EQ(player.left_arm.locked, want ? 1 : 0);
  }
}

TEST_F(PlayerWeaponsTest, ADeadOrOutOfSightTargetUnlocksAndTheArmsSwingBack) {
  level_writer::LevelPlan plan = Hall();
  const int16_t a = Creature(plan, 5000, 1536);
  Start(plan, 1536, 1536, 16384);
  Wake(a, 10);
  ArmPistols();
  player.target = &items[a];
  AimAtTarget(weapon_rows[kWeaponPistols]);
  EXPECT_EQ(player.left_arm.locked, 1);
  EXPECT_EQ(player.right_arm.locked, 1);
  player.target = nullptr;
  AimAtTarget(weapon_rows[kWeaponPistols]);
  EXPECT_EQ(player.left_arm.locked, 0);
  player.left_arm.yaw = 5000;
  SwingArmAim(weapon_rows[kWeaponPistols], 1);
  EXPECT_EQ(player.left_arm.yaw, 5000 - 1820);
  SwingArmAim(weapon_rows[kWeaponPistols], 1);
  SwingArmAim(weapon_rows[kWeaponPistols], 1);
  EXPECT_EQ(player.left_arm.yaw, 0);
}

// The effects of one kind alive in the effect pool, oldest first.
std::vector<const Effect*> LiveEffects(int16_t object) {
  std::vector<const Effect*> out;
  if (Effects_Array == nullptr) return out;
  for (int16_t f = active_effect_head; f != -1; f = Effects_Array[f].next_active)
    if (Effects_Array[f].object == object) out.insert(out.begin(), &Effects_Array[f]);
  return out;
}
constexpr int16_t kBloodEffect = 158;
constexpr int16_t kSparkEffect = 164;

TEST_F(PlayerWeaponsTest, AShotHitsTheTargetOrRicochetsAtTheWall) {
  level_writer::LevelPlan plan = Hall();
  const int16_t a = Creature(plan, 4096, 1536);
  Item* p = Start(plan, 1536, 1536, 16384);
  Wake(a, 10);
  ResetEffectPool();
  player.magnum_ammo = {5, 0, 0};
  const int32_t kills = save_record.kills;

  // Straight at the middle of its first sphere (the seeded spread is a
  // fraction of the sphere).
  SeedLogicRandom(1);
  MeshSphere spheres[kMaxSphereMeshes];
  ASSERT_GT(BuildItemSpheres(&items[a], spheres, 1), 0);
  int16_t angles[2];
  VectorToAngles(spheres[0].x - p->pose.x, spheres[0].y - (p->pose.y - 650), spheres[0].z - p->pose.z, angles);
  EXPECT_EQ(FireShot(kWeaponMagnums, &items[a], p, angles), 1);
  EXPECT_EQ(items[a].hit_points, 8);
  EXPECT_TRUE(items[a].status & kStatusHit);
  EXPECT_EQ(player.magnum_ammo.shots, 4);
  EXPECT_EQ(player.magnum_ammo.hits, 1);
  ASSERT_EQ(LiveEffects(kBloodEffect).size(), 1u);
  EXPECT_GT(LiveEffects(kBloodEffect)[0]->pose.x, 3072);
  EXPECT_LT(LiveEffects(kBloodEffect)[0]->pose.x, 4096);
  EXPECT_EQ(LiveEffects(kSparkEffect).size(), 0u);

  // Turned away a quarter: a miss, and a ricochet at the north wall (z 5120).
  const int16_t away[2] = {0, 0};
  EXPECT_EQ(FireShot(kWeaponMagnums, &items[a], p, away), -1);
  EXPECT_EQ(player.magnum_ammo.misses, 1);
  ASSERT_EQ(LiveEffects(kSparkEffect).size(), 1u);
  const Effect& spark = *LiveEffects(kSparkEffect)[0];
  EXPECT_GE(spark.pose.z, 5120 - 2);
  EXPECT_LE(spark.pose.z, 5120);
  EXPECT_NEAR(spark.pose.x, 1536, 100);   // the spread, 3600 units out

  // A hit that takes the last hit points counts a kill.
  items[a].hit_points = 2;
  EXPECT_EQ(FireShot(kWeaponMagnums, &items[a], p, angles), 1);
  EXPECT_EQ(items[a].hit_points, 0);
  EXPECT_EQ(save_record.kills, kills + 1);
}

TEST_F(PlayerWeaponsTest, AmmunitionEdges) {
  Item* p = Start(Hall(), 1536, 1536, 16384);
  const int16_t ahead[2] = {16384, 0};
  save_record.game_completed = 0;
  // The last magnum shot leaves the barrel; the next one clicks and asks for the pistols.
  player.magnum_ammo = {1, 0, 0};
  player.requested_weapon = kWeaponMagnums;
  EXPECT_EQ(FireShot(kWeaponMagnums, nullptr, p, ahead), -1);
  EXPECT_EQ(player.magnum_ammo.shots, 0);
  EXPECT_EQ(FireShot(kWeaponMagnums, nullptr, p, ahead), 0);
  EXPECT_EQ(player.requested_weapon, kWeaponPistols);
  // Pistols never run out.
  player.pistol_ammo.shots = 0;
  EXPECT_EQ(FireShot(kWeaponPistols, nullptr, p, ahead), -1);
  EXPECT_EQ(player.pistol_ammo.shots, 999);
  // After the game is completed nothing counts down below 999.
  save_record.game_completed = 1;
  player.uzi_ammo.shots = 3;
  EXPECT_EQ(FireShot(kWeaponUzis, nullptr, p, ahead), -1);
  EXPECT_EQ(player.uzi_ammo.shots, 999);
  save_record.game_completed = 0;
  // A blast with 4 pellets left fires those 4 and clicks twice.
  player.shotgun_ammo = {4, 0, 0};
  player.requested_weapon = kWeaponShotgun;
  player.left_arm.yaw = player.left_arm.pitch = 0;
  FireLongGun();
  EXPECT_EQ(player.shotgun_ammo.shots, 0);
  EXPECT_EQ(player.shotgun_ammo.misses, 4);
  EXPECT_EQ(player.requested_weapon, kWeaponPistols);
  // A full blast counts six pellets.
  player.shotgun_ammo = {12, 0, 0};
  FireLongGun();
  EXPECT_EQ(player.shotgun_ammo.shots, 6);
}

TEST_F(PlayerWeaponsTest, NoWeaponIsDrawnInWaterAndAReadyOneIsPutAway) {
  level_writer::LevelPlan plan = KitRoom(4, 4);
  plan.rooms[0].flags = kRoomWater;
  Start(plan, 1536, 1536);
  player.hands = kHandsFree;
  player.weapon = player.requested_weapon = kWeaponPistols;
  Frame(kInputDraw);
  EXPECT_EQ(player.hands, kHandsFree);
  player.hands = kHandsWeaponReady;
  Frame(0);
  EXPECT_EQ(player.hands, kHandsHolstering);
}

TEST_F(PlayerWeaponsTest, DrawAimFireUntilTheCreatureFallsThenHolster) {
  level_writer::LevelPlan plan = Hall();
  const int16_t a = Creature(plan, 5120, 1700);
  Start(plan, 1536, 1536, 16384);
  Wake(a, 6);
  player.hands = kHandsFree;
  player.weapon = player.requested_weapon = kWeaponPistols;
  InitWeaponArms();
  Frame(kInputDraw);
  EXPECT_EQ(player.hands, kHandsDrawing);
  int32_t guard = 0;
  while (player.hands != kHandsWeaponReady && guard++ < 40) Frame(0);
  ASSERT_EQ(player.hands, kHandsWeaponReady);
  EXPECT_EQ(camera_state.type, kCameraCombat);
  guard = 0;
  while (items[a].hit_points > 0 && guard++ < 200) Frame(kInputAction);
  EXPECT_LE(items[a].hit_points, 0);
  EXPECT_GE(player.pistol_ammo.hits, 6);
  // The dead creature is no target any more; holster.
  Frame(0);
  EXPECT_EQ(player.target, nullptr);
  Frame(kInputDraw);
  EXPECT_EQ(player.hands, kHandsHolstering);
  guard = 0;
  while (player.hands != kHandsFree && guard++ < 60) Frame(0);
  EXPECT_EQ(player.hands, kHandsFree);
  EXPECT_EQ(player.body_meshes[1], Mesh(kObjPistolAnims, 1));
}

}   // namespace
