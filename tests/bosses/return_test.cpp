// The flying boss's defeat and return through its control routine: beaten
// below 200 hit points it lies for 480 frames out of reach, then rises with
// 200 and calls for its music; and the winged brutes' take-off and shots
// decided from where the player really stands.
#include "kernel/world/camera.h"
#include "kernel/world/level.h"
#include "kernel/world/object_types.h"
#include "objects/creature_slots.h"
#include "platform/cd_audio.h"
#include "tests/bosses/boss_fixture.h"

namespace {

class ReturnTest : public BossTest {
 protected:
  // The flying boss on its feet facing the player 4096 ahead, beaten down to
  // 150 hit points. With `slow_rise` its lying animation lets it get up only
  // on its last frame.
  int16_t BeatenBoss(bool slow_rise) {
    level_writer::LevelPlan plan = BossRoom(8, 10, {kObjFlyingBoss});
    if (slow_rise) {
      const level_writer::AnimPlan& lying = plan.anims[size_t(plan.models.back().first_anim + 4)];
      for (int16_t i = 0; i < lying.change_count; ++i) {
        const AnimStateChange& change = plan.state_changes[size_t(lying.first_change + i)];
        plan.ranges[size_t(change.first_range)].first_frame = lying.last_frame;
      }
    }
    const int16_t n = plan.AddItemOnSector(kObjFlyingBoss, 0, 1, 1);
    Start(plan, 1536, 1536 + 4096);
    Wake(n, 0);
    items[n].hit_points = 150;
    return n;
  }
  // Frames of the boss until it has risen (its hit points back at 200);
  // the frames it took, or -1. While it lies, a shot of 50 a frame must not
  // hurt it.
  static int32_t FramesUntilRisen(int16_t n, int32_t limit) {
    Item& boss = items[n];
    bool lay = false;
    for (int32_t i = 0; i < limit; ++i) {
      FlyingBossControl(n);
      if (boss.current_state == 5 && boss.hit_points == kNoHitPoints) {
        lay = true;
        boss.hit_points = int16_t(boss.hit_points - 50);
      }
      if (lay && boss.hit_points == 200) return i + 1;
    }
    return -1;
  }
};

TEST_F(ReturnTest, TheFlyingBossLiesBeatenThenRisesWithItsMusic) {
  const int16_t n = BeatenBoss(false);
  Item& boss = items[n];
  boss.flags = 0x3e00;
  FlyingBossControl(n);
  EXPECT_EQ(boss.goal_state, 5) << "beaten on its feet it lies down";
  EXPECT_EQ(boss.flags, 0) << "and its trigger flags are cleared";
  const int32_t frames = FramesUntilRisen(n, 600);
  // Counted from the frame it lay down: 480 frames of lying.
  EXPECT_GE(frames, 480);
  EXPECT_LE(frames, 482);
  EXPECT_EQ(music_requests.last_track, 54);
  // It gets up as soon as its lying animation lets it.
  for (int32_t i = 0; i < 3 && boss.current_state == 5; ++i) FlyingBossControl(n);
  EXPECT_EQ(boss.current_state, 8);
  EXPECT_EQ(music_requests.start_calls, 1);
  // Up again it fights on and never calls for the music twice.
  for (int32_t i = 0; i < 200; ++i) FlyingBossControl(n);
  EXPECT_EQ(boss.hit_points, 200);
  EXPECT_NE(boss.current_state, 5);
  EXPECT_EQ(music_requests.start_calls, 1);
  // Beaten again it dies.
  boss.hit_points = 0;
  for (int32_t i = 0; i < 3 && boss.current_state != 9; ++i) FlyingBossControl(n);
  EXPECT_EQ(boss.current_state, 9);
}

TEST_F(ReturnTest, ABossToldToRiseKeepsItsHitPointsUntilItCanGetUp) {
  const int16_t n = BeatenBoss(true);
  Item& boss = items[n];
  const int32_t frames = FramesUntilRisen(n, 600);
  ASSERT_GE(frames, 480);
  // The lying animation holds it a while longer; it must neither fall back
  // to lying beaten nor call for its music again.
  for (int32_t i = 0; i < 30 && boss.current_state == 5; ++i) {
    FlyingBossControl(n);
    EXPECT_EQ(boss.hit_points, 200) << i;
  }
  EXPECT_NE(boss.current_state, 5);
  EXPECT_EQ(music_requests.start_calls, 1);
}

TEST_F(ReturnTest, TheFlyingBossCounterNeverRunsIntoItsAloftBit) {
  const int16_t n = BeatenBoss(false);
  Item& boss = items[n];
  boss.hit_points = 300;
  boss.current_state = boss.goal_state = 4;
  boss.required_state = 4;   // holds the aim
  CreatureData* data = CreatureOf(&boss);
  data->flags = int16_t(kFlyingBossCounter - 1);
  for (int i = 0; i < 3; ++i) FlyingBossControl(n);
  EXPECT_EQ(uint16_t(data->flags) & kFlyingBossCounter, kFlyingBossCounter);
}

// The winged brutes' shots and take-off from the real view of the player.
TEST_F(ReturnTest, OnlyTheWingedBruteFliesAndTheGroundBruteNeverShoots) {
  struct Case {
    int16_t object;
    bool shoots;   // aims at a player ahead on its right
    bool flies;    // takes to the air when it flees
  } cases[] = {{kObjWingedBrute, true, true}, {kObjWinglessBrute, true, false}, {kObjGroundBrute, false, false}};
  for (const Case& c : cases) {
    ResetLevelTables();
    // 5000 ahead (beyond 3840) and a little to its right.
    const int16_t n = One(c.object, 5000, 600);
    Item& brute = items[n];
    brute.current_state = brute.goal_state = 1;
    WingedBruteControl(n);
    EXPECT_EQ(brute.goal_state == 9, c.shoots) << c.object << " goal " << brute.goal_state;

    CreatureData* data = CreatureOf(&brute);
    brute.current_state = brute.goal_state = 3;
    data->attitude = kAttitudeFlee;
    WingedBruteControl(n);
    EXPECT_EQ((data->flags & kBruteFlying) != 0, c.flies) << c.object;
  }
}

TEST_F(ReturnTest, AWingedBruteTakesOffForAPlayerItCannotReachOrShoot) {
  // Two boxes down a hall, in one zone or two; the brute in the near one
  // (facing down the hall, or away), the player in the far one, straight
  // ahead of it or off to its right.
  struct Row {
    uint8_t mood;
    bool away;      // the brute faces away from the player
    int32_t side;   // the player's offset to the brute's right
    bool same_zone;
    bool takes_off;
  } rows[] = {
      {kAttitudeHunt, false, 0, false, false},   // ahead and hunted: it walks round
      {kAttitudeWander, false, 0, false, true},
      {kAttitudeHunt, true, 0, false, true},   // out of sight behind it
      {kAttitudeProwl, true, 0, false, true},
      {kAttitudeHunt, false, 600, false, false},   // it can shoot her from here
      {kAttitudeWander, false, 600, false, false},
      {kAttitudeWander, false, 0, true, false},   // it can walk to her
      {kAttitudeFlee, false, 0, true, true},      // fleeing it always flies
  };
  for (const int16_t object : {kObjWingedBrute, kObjWinglessBrute}) {
    int index = 0;
    for (const Row& r : rows) {
      ResetLevelTables();
      level_writer::LevelPlan plan = BossRoom(4, 12, {kObjWingedBrute, object});
      creature_kit::SetBoxes(plan, {creature_kit::Box1(1024, 3072, 1024, 6144, 0, {}, 1),
                                    creature_kit::Box1(1024, 3072, 6144, 11264, 0, {}, int16_t(r.same_zone ? 1 : 2))});
      creature_kit::AssignSectorBoxes(plan, 0);
      const int16_t n = plan.AddItemOnSector(object, 0, 1, 2);
      Start(plan, 1536 + r.side, 9000);
      CreatureData* data = Wake(n, int16_t(r.away ? -32768 : 0));
      Item& brute = items[n];
      brute.current_state = brute.goal_state = 1;
      data->attitude = r.mood;
      WingedBruteControl(n);
      const bool flies = r.takes_off && object == kObjWingedBrute;
      EXPECT_EQ((data->flags & kBruteFlying) != 0, flies) << object << " row " << index;
      EXPECT_EQ(brute.goal_state == 13, flies) << object << " row " << index;
      ++index;
    }
  }
}

TEST_F(ReturnTest, TheGiantBossLandsWithAShakeAfterItStepsOff) {
  const int16_t n = One(kObjGiantBoss, 4096, 0, 10, 10);
  Item& boss = items[n];
  boss.current_state = boss.goal_state = 8;
  GiantBossControl(n);   // steps off: falling
  EXPECT_NE(boss.status & kStatusFalling, 0);
  boss.current_state = boss.goal_state = 9;
  boss.anim = int16_t(object_types[kObjGiantBoss].first_anim + 8);
  boss.frame = anim_records[boss.anim].first_frame;
  boss.pose.y = boss.floor - 1500;
  boss.fall_speed = 0;
  camera_state.bounce = 0;
  int32_t frames = 0;
  for (; frames < 100 && (boss.status & kStatusFalling); ++frames) {
    const int32_t x = boss.pose.x, z = boss.pose.z;
    GiantBossControl(n);
    EXPECT_EQ(boss.pose.x, x) << "falling it only drops";
    EXPECT_EQ(boss.pose.z, z);
  }
  EXPECT_GT(frames, 10);
  EXPECT_EQ(boss.pose.y, boss.floor);
  EXPECT_EQ(boss.goal_state, 1);
  EXPECT_EQ(camera_state.bounce, -500);
}

TEST_F(ReturnTest, AWinglessBruteHidesItsWings) {
  level_writer::LevelPlan plan = BossRoom(8, 8, {kObjWingedBrute, kObjWinglessBrute});
  const int16_t winged = plan.AddItemOnSector(kObjWingedBrute, 0, 2, 2);
  const int16_t wingless = plan.AddItemOnSector(kObjWinglessBrute, 0, 4, 4);
  Start(plan, 1536, 1536);
  EXPECT_EQ(items[winged].mesh_bits & 0x1f8000u, 0x1f8000u);
  EXPECT_EQ(items[wingless].mesh_bits & 0x1f8000u, 0u);
  EXPECT_EQ(items[wingless].mesh_bits & 0x7fffu, 0x7fffu);
  EXPECT_NE(items[wingless].status & kStatusCollidable, 0) << "prepared as a creature";
}

TEST_F(ReturnTest, AFlyingBruteLandsWhenItReachesThePlayersZone) {
  const int16_t n = One(kObjWingedBrute, 5000, 0);
  Item& brute = items[n];
  CreatureData* data = CreatureOf(&brute);
  brute.current_state = brute.goal_state = 13;
  data->flags = kBruteFlying;
  data->attitude = kAttitudeHunt;
  WingedBruteControl(n);
  // One room, one zone: it comes down, on the fly search.
  EXPECT_EQ(data->flags & kBruteFlying, 0);
  EXPECT_EQ(data->search.fly, 32);
  EXPECT_EQ(data->search.step, 30720);
}

}   // namespace
