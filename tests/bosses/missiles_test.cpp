// The two missiles: how they are made and aimed, how they fly, what a
// direct hit costs, and the heavy one's burst that hurts by distance.
#include <cstdlib>

#include "kernel/world/key_frames.h"
#include "objects/bolt_hammer.h"
#include "objects/player.h"
#include "render/geometry/maths.h"
#include "tests/bosses/boss_fixture.h"

namespace {

class MissileTest : public BossTest {
 protected:
  // Vessa standing at (4096, 0, 4096) of an 8 x 8 room (floor 0, ceiling
  // -2048), hit points 1000.
  void SetUp() override {
    BossTest::SetUp();
    Start(KitRoom(8, 8), 4096, 4096);
    player_item->hit_points = 1000;
    ClearSoundRequests();
  }
  // A bare missile of `object` at the point, flying at `speed` along pitch
  // and yaw.
  static int16_t Missile(int16_t object, int32_t x, int32_t y, int32_t z, int16_t speed, int16_t pitch = 0,
                         int16_t yaw = 0) {
    const int16_t n = SpawnEffect(0);
    EXPECT_GE(n, 0);
    Effect& fx = Effects_Array[n];
    fx.pose = Pose{x, y, z, pitch, yaw, 0};
    fx.room = 0;
    fx.object = object;
    fx.speed = speed;
    fx.frame = 0;
    fx.counter = 0;
    return n;
  }
  static int32_t AngleGap(int32_t a, int32_t b) { return std::abs(int16_t(a - b)); }
};

TEST_F(MissileTest, EachKindIsMadeWithItsOwnSpeedAndShadeAndAimedAtThePlayer) {
  struct Case {
    SpawnRoutine spawn;
    int16_t object, speed, shade;
  } cases[] = {{SpawnMissileA, kObjMissileA, 250, 3584},
               {SpawnMissileB, kObjMissileB, 220, 4096},
               {SpawnTrailShot, 171, 400, 4096}};
  for (const Case& c : cases) {
    // From 3000 off on x and 2000 off on z, 1500 above her feet; the speed
    // and heading handed in do not count.
    const int16_t n = c.spawn(4096 - 3000, -1500, 4096 - 2000, 999, 12345, 0);
    ASSERT_GE(n, 0);
    const Effect& fx = Effects_Array[n];
    EXPECT_EQ(fx.object, c.object);
    EXPECT_EQ(fx.speed, c.speed);
    EXPECT_EQ(fx.shade, c.shade);
    EXPECT_EQ(fx.frame, 0);
    EXPECT_EQ(fx.pose.roll, 0);
    // Aimed at three quarters of her height, give or take 256 each way.
    const int16_t* bounds = GetBlendedBounds(player_item);
    const int32_t chest = bounds[kFrameYMax] + (bounds[kFrameYMin] - bounds[kFrameYMax]) * 3 / 4;
    const int32_t yaw = ArcTangent2(2000, 3000);
    const int32_t pitch = -ArcTangent2(SquareRoot(3000 * 3000 + 2000 * 2000), 1500 + chest);
    EXPECT_LE(AngleGap(fx.pose.yaw, yaw), 256) << c.object;
    EXPECT_LE(AngleGap(fx.pose.pitch, pitch), 256) << c.object;
    EXPECT_LT(pitch, 0) << "she stands below it: it points down";
  }
}

TEST_F(MissileTest, AimingFromAcrossALevelKeepsItsAngles) {
  // So far apart that the squares outgrow 32 bits.
  const int16_t n = Missile(kObjMissileB, 4096 - 90000, -20000, 4096 - 90000, 220);
  AimMissile(n);
  const Effect& fx = Effects_Array[n];
  EXPECT_LE(AngleGap(fx.pose.yaw, 8192), 256);
  const int32_t pitch = -ArcTangent2(127279, 20000 - 571);
  EXPECT_LE(AngleGap(fx.pose.pitch, pitch), 300);
}

TEST_F(MissileTest, WithoutAFreeEffectNoMissileIsMade) {
  while (SpawnEffect(0) != -1) {
  }
  EXPECT_EQ(SpawnMissileA(2048, -1000, 2048, 0, 0, 0), -1);
  EXPECT_EQ(SpawnMissileB(2048, -1000, 2048, 0, 0, 0), -1);
}

TEST_F(MissileTest, InFlightItMovesAlongItsAngles) {
  struct Case {
    int16_t pitch, yaw;
    int32_t dx, dy, dz;
  } cases[] = {{0, 0, 0, 0, 250}, {0, 16384, 250, 0, 0}, {-8192, 0, 0, 176, 176}, {8192, -16384, -176, -176, 0}};
  for (const Case& c : cases) {
    const int16_t n = Missile(kObjMissileA, 2048, -1000, 2048, 250, c.pitch, c.yaw);
    UpdateMissile(n);
    const Effect& fx = Effects_Array[n];
    EXPECT_EQ(fx.object, kObjMissileA);
    EXPECT_NEAR(fx.pose.x - 2048, c.dx, 1) << c.pitch << " " << c.yaw;
    EXPECT_NEAR(fx.pose.y + 1000, c.dy, 1) << c.pitch << " " << c.yaw;
    EXPECT_NEAR(fx.pose.z - 2048, c.dz, 1) << c.pitch << " " << c.yaw;
    ReleaseEffect(n);
  }
  EXPECT_EQ(player_item->hit_points, 1000);
}

class MissileRoomsTest : public BossTest {};

TEST_F(MissileRoomsTest, AMissileThatFliesThroughADoorwayChangesRoom) {
  level_writer::LevelPlan plan;
  player_kit::AddPlayerKit(plan);
  // Room A: a corridor along z; room B: a corridor along x, joined at A's
  // far end.
  const int16_t a = plan.AddRoom(0, 0, 3, 8, 0, -2048);
  const int16_t b = plan.AddRoom(1024, 5120, 8, 3, 0, -2048);
  plan.AddDoorway(a, b, 6);
  Start(plan, 7 * 1024 + 512, 6656, 0, b);
  const int16_t n = SpawnEffect(a);
  Effect& fx = Effects_Array[n];
  fx.pose = Pose{1536, -500, 6656, 0, 16384, 0};
  fx.room = a;
  fx.object = kObjMissileB;
  fx.speed = 220;
  for (int i = 0; i < 4; ++i) UpdateMissile(n);
  EXPECT_EQ(fx.object, kObjMissileB) << "still in flight";
  EXPECT_GT(fx.pose.x, 2048);
  EXPECT_EQ(fx.room, b);
}

TEST_F(MissileTest, ADirectHitCostsThirtyOrAHundred) {
  struct Case {
    int16_t object;
    int16_t hp_before;
    int16_t hp_after;
    int16_t becomes;
    int32_t hurt_sound, burst_sound, hit_sound;
    int16_t impact_frames;
  } cases[] = {
      {kObjMissileA, 1000, 970, 158, 0, 0, 1, 0},
      {kObjMissileB, 1000, 900, 151, 1, 1, 0, 5},
      {kObjMissileB, 100, 0, 151, 0, 1, 0, 0},   // killed: no cry, no flinch
  };
  for (const Case& c : cases) {
    player_item->hit_points = c.hp_before;
    player_item->status &= uint16_t(~kStatusHit);
    player_item->pose.yaw = 1234;
    player_item->speed = 37;
    player.impact_frames = 0;
    ClearSoundRequests();
    // Beside her at chest height, standing still.
    const int16_t n = Missile(c.object, 4096 + 50, -500, 4096, 0);
    Effects_Array[n].counter = 9;
    UpdateMissile(n);
    const Effect& fx = Effects_Array[n];
    EXPECT_EQ(player_item->hit_points, c.hp_after) << c.object;
    EXPECT_NE(player_item->status & kStatusHit, 0);
    EXPECT_EQ(fx.object, c.becomes);
    EXPECT_EQ(fx.pose.yaw, 1234) << "it goes along with her";
    EXPECT_EQ(fx.speed, 37);
    EXPECT_EQ(fx.frame, 0);
    EXPECT_EQ(fx.counter, 0);
    EXPECT_EQ(SoundsPlayed(31), c.hurt_sound);
    EXPECT_EQ(SoundsPlayed(104), c.burst_sound);
    EXPECT_EQ(SoundsPlayed(50), c.hit_sound);
    EXPECT_EQ(player.impact_frames, c.impact_frames);
    ReleaseEffect(n);
  }
}

TEST_F(MissileTest, TheHeavyMissilesBurstHurtsByDistance) {
  // It falls straight down on to the floor at (2048, 0, 4096); Vessa stands
  // `dx` beyond it, her feet at its height.
  struct Case {
    int32_t dx;
    int16_t damage;
    bool hit;
  } cases[] = {
      {0, 100, true},   {100, 99, true},  {512, 75, true},   {724, 50, true}, {1023, 0, true},
      {1024, 0, false}, {5000, 0, false}, {65536, 0, false},   // its square is 2^32: no wrap to point blank
  };
  for (const Case& c : cases) {
    player_item->hit_points = 1000;
    player_item->status &= uint16_t(~kStatusHit);
    player_item->pose.x = 2048 + c.dx;
    ClearSoundRequests();
    const int16_t n = Missile(kObjMissileB, 2048, -220, 4096, 220, -16384);
    UpdateMissile(n);
    EXPECT_EQ(Effects_Array[n].object, 151) << c.dx;
    EXPECT_EQ(Effects_Array[n].speed, 0);
    EXPECT_EQ(1000 - player_item->hit_points, c.damage) << c.dx;
    EXPECT_EQ((player_item->status & kStatusHit) != 0, c.hit) << c.dx;
    EXPECT_EQ(SoundsPlayed(104), 1);
    ReleaseEffect(n);
  }
}

TEST_F(MissileTest, TheLightMissileBecomesSparksOnFloorOrCeilingAndHurtsNoOne) {
  struct Case {
    int32_t y;
    int16_t pitch;
  } cases[] = {{-100, -16384}, {-1950, 16384}};   // down on the floor, up into the ceiling
  for (const Case& c : cases) {
    for (int32_t random : {0, 10999, 11000, 32767}) {
      player_item->pose.x = 2048;
      ClearSoundRequests();
      const int16_t n = Missile(kObjMissileA, 2048, c.y, 4096, 250, c.pitch);
      ForceNextRandom(random);
      UpdateMissile(n);
      const Effect& fx = Effects_Array[n];
      EXPECT_EQ(fx.object, 164);
      EXPECT_EQ(fx.frame, -(random / 11000));
      EXPECT_EQ(fx.counter, 6);
      EXPECT_EQ(fx.speed, 0);
      EXPECT_EQ(SoundsPlayed(10), 1);
      EXPECT_EQ(player_item->hit_points, 1000);
      ReleaseEffect(n);
    }
  }
  // The heavy one bursts at the ceiling too, and hurts when she is near.
  player_item->pose.x = 2048;
  player_item->pose.y = -1800;
  const int16_t n = Missile(kObjMissileB, 2048, -1950, 4096, 220, 16384);
  UpdateMissile(n);
  EXPECT_EQ(Effects_Array[n].object, 151);
  EXPECT_LT(player_item->hit_points, 1000);
}

}   // namespace
