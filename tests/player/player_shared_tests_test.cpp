// The shared tests of the land collision routines, case by case on probes
// filled in by hand: fall damage bands, ledge climb bands, slope headings,
// the snapping windows, head hits and walls on the ground and in the air.
#include "kernel/world/collision.h"
#include "render/geometry/maths.h"
#include "tests/player/player_fixture.h"

namespace {

class PlayerSharedTest : public PlayerTest {
 protected:
  Item* p = nullptr;
  void SetUp() override {
    PlayerTest::SetUp();
    p = Start(KitRoom(6, 6), 2560, 2560);
  }
  void Reset(int16_t state) {
    p->current_state = p->goal_state = state;
    p->pose = {2560, 0, 2560, 0, 0, 0};
    p->speed = p->fall_speed = 0;
    p->hit_points = 1000;
    p->status &= uint16_t(~kStatusFalling);
    SetPlayerAnim(p, kAnimStand);
    player.hands = kHandsFree;
    player.move_angle = 0;
    player.pending_fall_speed = 0;
  }
};

TEST_F(PlayerSharedTest, FallDamageBands) {
  const struct {
    int16_t fall_speed;
    int16_t hit_points;
    int32_t dies;
  } cases[] = {{140, 1000, 0}, {141, 995, 0}, {147, 750, 0}, {154, 0, 1}, {155, -1, 1}, {200, -1, 1}};
  for (const auto& c : cases) {
    Reset(kStateFall);
    p->fall_speed = c.fall_speed;
    EXPECT_EQ(ApplyFallDamage(p), c.dies) << c.fall_speed;
    EXPECT_EQ(p->hit_points, c.hit_points) << c.fall_speed;
    EXPECT_EQ(p->pose.y, 0);   // only moved for the triggers
  }
}

TEST_F(PlayerSharedTest, LedgeClimbBandsFromTheGround) {
  const struct {
    int32_t front_floor;
    int16_t anim;   // -1: no climb
    int32_t y;
    int16_t goal;
    int16_t pending;
  } cases[] = {
      {-383, -1, 0, kStateWalk, 0},       {-384, 50, 128, kStateStand, 0},
      {-640, 50, -128, kStateStand, 0},   {-641, 42, 127, kStateStand, 0},
      {-896, 42, -128, kStateStand, 0},   {-897, 12, 0, kStateJumpUp, -37},   // isqrt(12 x 97) = 34
      {-1920, 12, 0, kStateJumpUp, -118},                                     // isqrt(12 x 1120) = 115
      {-1921, -1, 0, kStateWalk, 0},
  };
  for (const auto& c : cases) {
    Reset(kStateWalk);
    input_bits = kInputAction | kInputForward;
    CollisionProbe probe;
    probe.coll_type = kCollFront;
    probe.front_floor = c.front_floor;
    probe.front_ceiling = c.front_floor - 800;
    probe.left_floor = probe.right_floor = c.front_floor;
    probe.left_ceiling = probe.right_ceiling = c.front_floor - 800;
    p->pose.yaw = 5000;   // inside the narrow window: snapped to 0
    const int32_t took = TryClimbLedge(p, &probe);
    EXPECT_EQ(took, c.anim >= 0) << c.front_floor;
    if (c.anim < 0) continue;
    EXPECT_EQ(p->anim, c.anim) << c.front_floor;
    EXPECT_EQ(p->pose.y, c.y) << c.front_floor;
    EXPECT_EQ(p->goal_state, c.goal) << c.front_floor;
    EXPECT_EQ(player.pending_fall_speed, c.pending) << c.front_floor;
    EXPECT_EQ(p->pose.yaw, 0);
  }
  // No room on the ledge, no action, a drawn weapon, or a skewed approach: no climb.
  for (int32_t what = 0; what < 4; ++what) {
    Reset(kStateWalk);
    input_bits = what == 1 ? 0 : kInputAction;
    player.hands = what == 2 ? kHandsWeaponReady : kHandsFree;
    p->pose.yaw = what == 3 ? 5461 : 0;
    CollisionProbe probe;
    probe.coll_type = kCollFront;
    probe.front_floor = probe.left_floor = probe.right_floor = -500;
    probe.front_ceiling = what == 0 ? -400 : -1300;
    probe.left_ceiling = probe.right_ceiling = -1300;
    EXPECT_EQ(TryClimbLedge(p, &probe), 0) << what;
  }
}

TEST_F(PlayerSharedTest, SnappingWindows) {
  const struct {
    int16_t yaw;
    int32_t narrow_ok;
    int16_t narrow;
    int32_t wide_ok;
    int16_t wide;
  } cases[] = {
      {5460, 1, 0, 1, 0},
      {5461, 0, 0, 1, 0},
      {6370, 0, 0, 1, 0},
      {6371, 0, 0, 0, 0},
      {10924, 1, 16384, 1, 16384},
      {10014, 0, 0, 1, 16384},
      {21844, 1, 16384, 1, 16384},
      {22754, 0, 0, 1, 16384},
      {27307, 1, -32768, 1, -32768},
      {26397, 0, 0, 1, -32768},
      {-27307, 1, -32768, 1, -32768},
      {-16384, 1, -16384, 1, -16384},
      {-10923, 0, 0, 1, -16384},
  };
  for (const auto& c : cases) {
    int16_t s = 1;
    EXPECT_EQ(SnapToAxisNarrow(c.yaw, &s), c.narrow_ok) << c.yaw;
    if (c.narrow_ok) {
      EXPECT_EQ(s, c.narrow) << c.yaw;
    }
    EXPECT_EQ(SnapToAxisWide(c.yaw, &s), c.wide_ok) << c.yaw;
    if (c.wide_ok) {
      EXPECT_EQ(s, c.wide) << c.yaw;
    }
  }
}

// The spot 256 ahead along the snapped axis, at the feet: free only with its
// floor below the feet and its ceiling more than 400 above them.
TEST_F(PlayerSharedTest, FreeHangSpotWantsOpenSpaceUnderTheHands) {
  constexpr int8_t kWall = -127;
  const struct {
    const char* what;
    int8_t floor, ceiling;   // of the sector ahead, in 256s
    int32_t y;
    int16_t angle;
    int32_t free;
  } cases[] = {
      {"a raised floor: its wall under the hands", -3, -8, 0, 0, 0},
      {"a wall", kWall, kWall, 0, 16384, 0},
      {"the floor level with the feet", 0, -8, 0, -32768, 0},
      {"the floor just below the feet", 0, -8, -1, 0, 1},
      {"the ceiling 401 above the feet", 8, -2, -111, -16384, 1},
      {"the ceiling only 400 above them", 8, -2, -112, 0, 0},
  };
  for (const auto& c : cases) {
    ResetLevelTables();
    level_writer::LevelPlan plan = KitRoom(6, 6);
    plan.rooms[0].At(2, 2).floor = c.floor;
    plan.rooms[0].At(2, 2).ceiling = c.ceiling;
    // 660 short of the middle of sector (2, 2): the spot ahead lies in it.
    p = Start(plan, 2560 - ((660 * Sine(c.angle)) >> 14), 2560 - ((660 * Cosine(c.angle)) >> 14), c.angle);
    p->pose.y = c.y;
    EXPECT_EQ(IsFreeHangSpot(p, c.angle), c.free) << c.what;
  }
}

TEST_F(PlayerSharedTest, SlopeHeadingsAndNoRestartInTheSameHeading) {
  const struct {
    int8_t tx, tz;
    int16_t yaw;
    int32_t slides;
    int16_t state;
    int16_t heading;   // the slide's heading (move_angle)
  } cases[] = {
      {2, 2, 0, 0, kStateStand, 0},          {-2, -2, 0, 0, kStateStand, 0},
      {3, 0, 0, 1, kStateSlide, -16384},                                               // facing down it
      {3, 3, 0, 1, kStateSlide, -16384},                                               // equal tilts: x decides
      {0, -3, 0, 1, kStateSlide, 0},         {-3, 5, 0, 1, kStateSlideBack, -32768},   // facing up: slides backwards
      {-4, 1, 16384, 1, kStateSlide, 16384},
  };
  for (const auto& c : cases) {
    Reset(kStateStand);
    p->pose.yaw = c.yaw;
    last_slide_angle = 1;
    CollisionProbe probe;
    probe.tilt_x = c.tx;
    probe.tilt_z = c.tz;
    EXPECT_EQ(TestSlope(p, &probe), c.slides) << int(c.tx) << "," << int(c.tz);
    EXPECT_EQ(p->current_state, c.state) << int(c.tx) << "," << int(c.tz);
    if (!c.slides) continue;
    EXPECT_EQ(player.move_angle, c.heading);
    EXPECT_EQ(last_slide_angle, c.heading);
    EXPECT_EQ(p->anim, c.state == kStateSlide ? 70 : 104);
    // Again in the same heading: the animation runs on.
    p->frame = int16_t(p->frame + 3);
    const int16_t frame = p->frame;
    TestSlope(p, &probe);
    EXPECT_EQ(p->frame, frame);
  }
}

TEST_F(PlayerSharedTest, HeadHitsAndWallsOnTheGroundAndInTheAir) {
  // Head in the ceiling: back to the old position, standing.
  Reset(kStateRun);
  CollisionProbe probe;
  probe.old = {2000, 10, 2100};
  probe.coll_type = kCollTop;
  p->speed = 40;
  EXPECT_EQ(TestHeadHit(p, &probe), 1);
  EXPECT_EQ(p->pose.x, 2000);
  EXPECT_EQ(p->pose.y, 10);
  EXPECT_EQ(p->current_state, kStateStand);
  EXPECT_EQ(p->anim, 11);
  EXPECT_EQ(p->speed, 0);
  probe.coll_type = kCollFront;
  EXPECT_EQ(TestHeadHit(p, &probe), 0);

  // A wall to the left on the ground turns away by 910 and goes on.
  Reset(kStateRun);
  probe = CollisionProbe{};
  probe.coll_type = kCollLeft;
  probe.shift = {-5, 0, 0};
  EXPECT_EQ(TestWallOnGround(p, &probe), 0);
  EXPECT_EQ(p->pose.yaw, 910);
  EXPECT_EQ(p->pose.x, 2555);
  probe.coll_type = kCollTopFront;
  EXPECT_EQ(TestWallOnGround(p, &probe), 1);
  EXPECT_EQ(p->current_state, kStateStand);

  // In the air a front wall bounces back into a fall; without bounce it does nothing.
  Reset(kStateForwardJump);
  p->speed = 80;
  p->fall_speed = -10;
  probe = CollisionProbe{};
  probe.coll_type = kCollFront;
  TestWallInAir(p, &probe);
  EXPECT_EQ(p->current_state, kStateFall);
  EXPECT_EQ(p->anim, 32);
  EXPECT_EQ(p->speed, 20);
  EXPECT_EQ(player.move_angle, -32768);
  EXPECT_EQ(p->fall_speed, 1);
  Reset(kStateReach);
  p->speed = 80;
  probe.coll_type = kCollFront;
  TestWallInAirNoBounce(p, &probe);
  EXPECT_EQ(p->current_state, kStateReach);
  EXPECT_EQ(p->speed, 80);
  // Clamped: a step back along the facing and no speed.
  Reset(kStateForwardJump);
  probe = CollisionProbe{};
  probe.coll_type = kCollClamp;
  probe.facing = 0;
  probe.mid_floor = 300;
  TestWallInAir(p, &probe);
  EXPECT_EQ(p->pose.z, 2560 - 100);
  EXPECT_EQ(probe.mid_floor, 0);
  EXPECT_EQ(p->fall_speed, 16);
}

}   // namespace
