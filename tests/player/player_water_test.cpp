// Vessa in the water: the swim and surface control tables, the swim and
// surface collision against walls, ceilings and ledges, the dive on a held
// jump, the climb out within its band, the floating death body and the
// water current; and a run through UpdatePlayer from a dry room into the
// pool below it and out again.
#include <cstdlib>

#include "kernel/world/collision.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "objects/player_water.h"
#include "tests/player/player_fixture.h"

namespace {

class PlayerWaterTest : public PlayerTest {
 protected:
  // A pool (room 0: floor 2048, water top 0) under a dry room (room 1:
  // floor 0, ceiling -2048), both 6 x 4 sectors at the origin. The water is
  // open above columns 1-3; column 4 is a ledge whose floor lies `ledge`
  // above the water line.
  static level_writer::LevelPlan PoolUnderDryRoom(int32_t ledge = 256) {
    level_writer::LevelPlan plan;
    player_kit::AddPlayerKit(plan);
    const int16_t pool = plan.AddRoom(0, 0, 6, 4, 2048, 0);
    const int16_t dry = plan.AddRoom(0, 0, 6, 4, 0, -2048);
    plan.rooms[size_t(pool)].flags = kRoomWater;
    for (int16_t sz = 1; sz <= 2; ++sz) {
      for (int16_t sx = 1; sx <= 4; ++sx) StackRooms(plan, pool, dry, sx, sz);
      plan.rooms[size_t(pool)].At(4, sz).floor = int8_t(-ledge / 256);
      plan.rooms[size_t(dry)].At(4, sz).floor = int8_t(-ledge / 256);
      plan.rooms[size_t(dry)].At(4, sz).room_below = kNoRoom;
    }
    return plan;
  }
  // In the pool at (x, y, z), facing yaw, in `state` with the water state it implies.
  Item* InPool(level_writer::LevelPlan plan, int32_t x, int32_t y, int32_t z, int16_t yaw, int16_t state) {
    const int16_t n = plan.AddItem(kObjPlayer, 0, x, y, z);
    plan.items[size_t(n)].yaw = yaw;
    PreparePlan(plan);
    Item* p = player_item;
    p->current_state = p->goal_state = state;
    return p;
  }
  // The frame's probe as the underwater (or surface) dispatcher sets it up.
  static CollisionProbe* WaterProbe(const Item* p, bool surface = false) {
    player_probe.old = {p->pose.x, p->pose.y, p->pose.z};
    player_probe.radius = surface ? 100 : 300;
    player_probe.max_drop = kNoDropLimit;
    player_probe.max_rise = surface ? -100 : -400;
    player_probe.ceiling_limit = surface ? 100 : 400;
    player_probe.flags = 0;
    return &player_probe;
  }
};

TEST_F(PlayerWaterTest, SwimControlTable) {
  Item* p = InPool(PoolUnderDryRoom(), 1536, 1024, 1536, 0, kStateSwim);
  constexpr int32_t F = kInputForward, B = kInputBack, L = kInputLeft, R = kInputRight, J = kInputJump;
  const struct {
    int16_t state;
    int32_t input;
    int16_t speed, hit_points;
    int16_t goal, speed_after, pitch, yaw, roll;   // pose after, from 0
  } cases[] = {
      {kStateSwim, J, 100, 1000, kStateSwim, 108, 0, 0, 0},
      {kStateSwim, J, 196, 1000, kStateSwim, 200, 0, 0, 0},   // at most 200
      {kStateSwim, J | F, 100, 1000, kStateSwim, 108, -364, 0, 0},
      {kStateSwim, J | B | L, 100, 1000, kStateSwim, 108, 364, -1092, -546},
      {kStateSwim, J | F | B | R, 100, 1000, kStateSwim, 108, -364, 1092, 546},   // forward wins
      {kStateSwim, L | R, 100, 1000, kStateGlide, 108, 0, -1092, -546},           // left wins; glides
      {kStateSwim, J, 100, 0, kStateUnderwaterDeath, 100, 0, 0, 0},
      {kStateGlide, 0, 200, 1000, kStateGlide, 194, 0, 0, 0},
      {kStateGlide, J | F, 200, 1000, kStateSwim, 194, -364, 0, 0},
      {kStateGlide, 0, 139, 1000, kStateUnderwaterTread, 133, 0, 0, 0},
      {kStateGlide, 0, 140, 1000, kStateGlide, 134, 0, 0, 0},
      {kStateGlide, 0, 3, 1000, kStateUnderwaterTread, 0, 0, 0, 0},
      {kStateGlide, J, 100, -1, kStateUnderwaterDeath, 100, 0, 0, 0},
      {kStateUnderwaterTread, 0, 5, 1000, kStateUnderwaterTread, 0, 0, 0, 0},
      {kStateUnderwaterTread, J | R, 50, 1000, kStateSwim, 44, 0, 1092, 546},
      {kStateDive, F | L, 80, 1000, kStateDive, 80, -182, 0, 0},
      {kStateDive, B, 80, 1000, kStateDive, 80, 0, 0, 0},
      {kStateUnderwaterDeath, F, 20, -1, kStateUnderwaterDeath, 12, 0, 0, 0},
  };
  for (const auto& c : cases) {
    p->pose.pitch = p->pose.yaw = p->pose.roll = 0;
    p->current_state = p->goal_state = c.state;
    p->fall_speed = c.speed;
    p->hit_points = c.hit_points;
    input_bits = c.input;
    player_control_routines[c.state](p, nullptr);
    SCOPED_TRACE(testing::Message() << "state " << c.state << " input " << c.input);
    EXPECT_EQ(p->goal_state, c.goal);
    EXPECT_EQ(p->fall_speed, c.speed_after);
    EXPECT_EQ(p->pose.pitch, c.pitch);
    EXPECT_EQ(p->pose.yaw, c.yaw);
    EXPECT_EQ(p->pose.roll, c.roll);
  }
  // The dead body's pitch eases to level by 364, then stops at 0.
  const int16_t pitches[][2] = {{1000, 636}, {-1000, -636}, {300, 0}, {-364, 0}};
  for (const auto& q : pitches) {
    p->pose.pitch = q[0];
    PlayerUnderwaterDeathControl(p, nullptr);
    EXPECT_EQ(p->pose.pitch, q[1]);
  }
}

TEST_F(PlayerWaterTest, AGlideFromFullSpeedTreadsAfterTwelveFrames) {
  Item* p = InPool(PoolUnderDryRoom(), 1536, 1024, 1536, 0, kStateGlide);
  p->fall_speed = 200;
  input_bits = 0;
  int32_t frames = 0;
  while (p->goal_state == kStateGlide && frames < 50) {
    PlayerGlideControl(p, nullptr);
    ++frames;
  }
  EXPECT_EQ(frames, 12);
  EXPECT_EQ(p->fall_speed, 128);
}

TEST_F(PlayerWaterTest, SurfaceControlTable) {
  Item* p = InPool(PoolUnderDryRoom(), 1536, 1, 1536, 0, kStateSurfaceTread);
  player.water_state = kAtSurface;
  constexpr int32_t F = kInputForward, B = kInputBack, L = kInputLeft, R = kInputRight, J = kInputJump;
  constexpr int32_t SL = kInputStepLeft, SR = kInputStepRight;
  const struct {
    int16_t state;
    int32_t input;
    int16_t speed;
    int16_t goal, speed_after, yaw;
  } cases[] = {
      {kStateSurfaceTread, 0, 10, kStateSurfaceTread, 6, 0},
      {kStateSurfaceTread, F | L, 2, kStateSurfaceSwim, 0, -728},
      {kStateSurfaceTread, B | R, 10, kStateSurfaceBack, 6, 728},
      {kStateSurfaceTread, F | SL, 10, kStateSurfaceLeft, 6, 0},   // the side step overrides
      {kStateSurfaceTread, B | SR, 10, kStateSurfaceRight, 6, 0},
      {kStateSurfaceTread, SL | SR, 10, kStateSurfaceLeft, 6, 0},
      {kStateSurfaceSwim, F, 30, kStateSurfaceSwim, 38, 0},
      {kStateSurfaceSwim, F | R, 56, kStateSurfaceSwim, 60, 728},
      {kStateSurfaceSwim, F | J, 30, kStateSurfaceTread, 38, 0},
      {kStateSurfaceSwim, L, 30, kStateSurfaceTread, 38, -728},
      {kStateSurfaceBack, B | L, 30, kStateSurfaceBack, 38, -364},
      {kStateSurfaceBack, F, 30, kStateSurfaceTread, 38, 0},
      {kStateSurfaceLeft, SL | R, 55, kStateSurfaceLeft, 60, 364},
      {kStateSurfaceLeft, SR, 0, kStateSurfaceTread, 8, 0},
      {kStateSurfaceRight, SR, 0, kStateSurfaceRight, 8, 0},
      {kStateSurfaceRight, SL, 0, kStateSurfaceTread, 8, 0},
  };
  for (const auto& c : cases) {
    p->pose.yaw = 0;
    p->current_state = p->goal_state = c.state;
    p->fall_speed = c.speed;
    player.dive_hold = 0;
    input_bits = c.input;
    player_control_routines[c.state](p, nullptr);
    SCOPED_TRACE(testing::Message() << "state " << c.state << " input " << c.input);
    EXPECT_EQ(p->goal_state, c.goal);
    EXPECT_EQ(p->fall_speed, c.speed_after);
    EXPECT_EQ(p->pose.yaw, c.yaw);
  }
  // Dead at the surface: every surface state sinks into the death.
  for (int16_t s : {kStateSurfaceTread, kStateSurfaceSwim, kStateSurfaceBack, kStateSurfaceLeft, kStateSurfaceRight}) {
    p->current_state = p->goal_state = s;
    p->hit_points = 0;
    player_control_routines[s](p, nullptr);
    EXPECT_EQ(p->goal_state, kStateUnderwaterDeath);
  }
}

TEST_F(PlayerWaterTest, LookingAroundWhileTreadingTurnsTheHeadNotTheBody) {
  Item* p = InPool(PoolUnderDryRoom(), 1536, 1, 1536, 0, kStateSurfaceTread);
  input_bits = kInputLook | kInputLeft | kInputForward;
  for (int32_t i = 0; i < 30; ++i) PlayerSurfaceTreadControl(p, nullptr);
  EXPECT_EQ(camera_state.type, kCameraLook);
  EXPECT_EQ(p->pose.yaw, 0);
  EXPECT_EQ(p->goal_state, kStateSurfaceTread);
  EXPECT_EQ(player.head_yaw, -546 * 17);   // stops once past -9100
  EXPECT_EQ(player.torso_yaw, -546 * 17 / 2);
  EXPECT_EQ(player.head_pitch, -546 * 14);   // stops once past -7280
  EXPECT_EQ(player.torso_pitch, 0);
  input_bits = 0;
  PlayerSurfaceTreadControl(p, nullptr);
  EXPECT_EQ(camera_state.type, kCameraChase);
}

TEST_F(PlayerWaterTest, HoldingJumpWhileTreadingDivesOnTheTenthFrame) {
  Item* p = InPool(PoolUnderDryRoom(), 1536, 1, 1536, 0, kStateSurfaceTread);
  player.water_state = kAtSurface;
  input_bits = kInputJump;
  for (int32_t i = 0; i < 9; ++i) PlayerSurfaceTreadControl(p, nullptr);
  input_bits = 0;   // one frame released restarts the count
  PlayerSurfaceTreadControl(p, nullptr);
  EXPECT_EQ(player.dive_hold, 0);
  input_bits = kInputJump;
  for (int32_t i = 0; i < 9; ++i) PlayerSurfaceTreadControl(p, nullptr);
  EXPECT_EQ(player.water_state, kAtSurface);
  PlayerSurfaceTreadControl(p, nullptr);
  EXPECT_EQ(player.water_state, kUnderwater);
  EXPECT_EQ(p->current_state, kStateDive);
  EXPECT_EQ(p->goal_state, kStateSwim);
  EXPECT_EQ(p->anim, 119);
  EXPECT_EQ(p->frame, 2041);
  EXPECT_EQ(p->pose.pitch, -8190);
  EXPECT_EQ(p->fall_speed, 80);
  // Surfacing sets the count to 11: a jump held from below never dives again.
  player.water_state = kAtSurface;
  p->current_state = p->goal_state = kStateSurfaceTread;
  player.dive_hold = 11;
  for (int32_t i = 0; i < 30; ++i) PlayerSurfaceTreadControl(p, nullptr);
  EXPECT_EQ(player.water_state, kAtSurface);
}

TEST_F(PlayerWaterTest, SwimmingIntoAWallStopsOnlyNearLevel) {
  // Facing +x toward the wall at x 5120, 60 short of the probe's reach.
  Item* p = InPool(PoolUnderDryRoom(768), 4000, 1024, 1536, 16384, kStateSwim);
  const struct {
    int16_t pitch;
    int16_t pitch_after;
    int16_t speed_after;
  } cases[] = {
      {0, 0, 0}, {6370, 6370, 0}, {-6370, -6370, 0}, {6371, 6735, 150}, {-6371, -6735, 150},
  };
  for (const auto& c : cases) {
    p->pose.x = 4096 - 300 + 20;   // 20 inside the ledge column's face
    p->pose.y = 1024;
    p->pose.z = 1536;
    p->pose.yaw = 16384;
    p->pose.pitch = c.pitch;
    p->fall_speed = 150;
    PlayerSwimCollision(p, WaterProbe(p));
    SCOPED_TRACE(c.pitch);
    EXPECT_EQ(p->pose.pitch, c.pitch_after);
    EXPECT_EQ(p->fall_speed, c.speed_after);
  }
}

TEST_F(PlayerWaterTest, UpsideDownSheMovesBackwards) {
  Item* p = InPool(PoolUnderDryRoom(), 2048, 1024, 1536, 16384, kStateSwim);
  p->pose.pitch = 17000;
  PlayerSwimCollision(p, WaterProbe(p));
  EXPECT_EQ(player.move_angle, -16384);
  p->pose.pitch = 16384;
  PlayerSwimCollision(p, WaterProbe(p));
  EXPECT_EQ(player.move_angle, 16384);
}

TEST_F(PlayerWaterTest, ClimbingOutOnlyWithinTheBandAndFacingTheLedge) {
  // Treading at the water line facing the ledge column (+x), 50 short of it.
  const struct {
    int32_t ledge;   // above the water line
    int16_t state;
    int32_t input;
    bool climbs;
  } cases[] = {
      {256, kStateSurfaceTread, kInputAction, true},
      {256, kStateSurfaceSwim, kInputAction | kInputForward, true},
      {256, kStateSurfaceTread, 0, false},   // no action
      {256, kStateSurfaceBack, kInputAction, false},
      {256, kStateSurfaceLeft, kInputAction, false},
      {512, kStateSurfaceTread, kInputAction, false},    // too high
      {-256, kStateSurfaceTread, kInputAction, false},   // open water, no ledge
  };
  for (const auto& c : cases) {
    Item* p = InPool(PoolUnderDryRoom(c.ledge), 4096 - 60, 1, 1536, 16384, c.state);
    player.water_state = kAtSurface;
    // The side states move across the ledge; turn them so their heading faces it.
    if (c.state == kStateSurfaceBack) p->pose.yaw = -16384;
    if (c.state == kStateSurfaceLeft) p->pose.yaw = -32768;
    input_bits = c.input;
    PlayerSurfaceCollision(p, WaterProbe(p, true));
    SCOPED_TRACE(testing::Message() << "ledge " << c.ledge << " state " << c.state);
    EXPECT_EQ(player.water_state == kOnLand, c.climbs);
    if (c.climbs) {
      EXPECT_EQ(p->current_state, kStateClimbOut);
      EXPECT_EQ(p->goal_state, kStateStand);
      EXPECT_EQ(p->anim, 111);
      EXPECT_EQ(p->frame, 1849);
      EXPECT_EQ(p->pose.x, 4096 + 100);
      EXPECT_EQ(p->pose.y, -c.ledge - 5);
      EXPECT_EQ(p->pose.yaw, 16384);
      EXPECT_EQ(p->room, 1);
      EXPECT_EQ(player.hands, kHandsBusy);
    }
  }
}

TEST_F(PlayerWaterTest, AWallAtTheSurfacePutsHerBackAndNoSurfaceDives) {
  Item* p = InPool(PoolUnderDryRoom(1024), 4096 - 30, 1, 1536, 16384, kStateSurfaceSwim);
  player.water_state = kAtSurface;
  WaterProbe(p, true)->old = {4096 - 80, 1, 1536};
  p->fall_speed = 40;
  input_bits = kInputForward;
  PlayerSurfaceCollision(p, &player_probe);
  EXPECT_EQ(p->pose.x, 4096 - 80);
  EXPECT_EQ(p->fall_speed, 0);
  EXPECT_EQ(player.water_state, kAtSurface);
  // 100 below the water line she has lost the surface and dives.
  p->pose = {2048, 101, 1536, 0, 0, 0};
  PlayerSurfaceCollision(p, WaterProbe(p, true));
  EXPECT_EQ(player.water_state, kUnderwater);
  EXPECT_EQ(p->current_state, kStateDive);
}

TEST_F(PlayerWaterTest, TheDeadBodyFloatsUpToNearTheSurface) {
  Item* p = InPool(PoolUnderDryRoom(), 2048, 1024, 1536, 0, kStateUnderwaterDeath);
  p->hit_points = 0;
  p->fall_speed = 0;
  PlayerUnderwaterDeathCollision(p, WaterProbe(p));
  EXPECT_EQ(p->pose.y, 1019);
  EXPECT_EQ(p->hit_points, -1);
  EXPECT_EQ(player.air, -1);
  EXPECT_EQ(player.hands, kHandsBusy);
  p->pose.y = 101;
  PlayerUnderwaterDeathCollision(p, WaterProbe(p));
  EXPECT_EQ(p->pose.y, 96);
  PlayerUnderwaterDeathCollision(p, WaterProbe(p));
  EXPECT_EQ(p->pose.y, 96);   // 96 is within 100 of the surface
}

TEST_F(PlayerWaterTest, ACurrentWithNoWayPlannedLeavesHerWhereSheIs) {
  Item* p = InPool(PoolUnderDryRoom(), 2048, 1024, 1536, 0, kStateUnderwaterTread);
  player.flow_strength = 32;
  const Pose before = p->pose;
  ApplyWaterFlow(p);
  EXPECT_EQ(p->pose.x, before.x);
  EXPECT_EQ(p->pose.y, before.y);
  EXPECT_EQ(p->pose.z, before.z);
  EXPECT_EQ(player.flow_strength, 0);
}

TEST_F(PlayerWaterTest, FromTheDryRoomIntoThePoolAndOutOnTheLedge) {
  level_writer::LevelPlan plan = PoolUnderDryRoom();
  // Standing on the ledge, facing the water (-x).
  const int16_t n = plan.AddItem(kObjPlayer, 1, 4608, -256, 1536);
  plan.items[size_t(n)].yaw = -16384;
  PreparePlan(plan);
  Item* p = player_item;
  ASSERT_EQ(player.water_state, kOnLand);
  int32_t guard = 0;
  while (player.water_state == kOnLand && guard++ < 300) Frame(kInputForward);
  ASSERT_EQ(player.water_state, kUnderwater);
  EXPECT_EQ(p->room, 0);
  // Swim down and along, nose level again.
  Frames(kInputJump, 20);
  EXPECT_EQ(p->current_state, kStateSwim);
  EXPECT_GT(p->pose.y, 300);
  // Nose up and swim until she breaks the surface.
  guard = 0;
  while (player.water_state == kUnderwater && guard++ < 300) Frame(kInputJump | kInputBack);
  ASSERT_EQ(player.water_state, kAtSurface);
  EXPECT_EQ(p->pose.y, 1);
  EXPECT_EQ(player.dive_hold, 12);   // 11 on surfacing, and the jump still held
  EXPECT_TRUE(RunUntilState(0, kStateSurfaceTread, 10));
  // Face the ledge and swim to it with action held.
  p->pose.yaw = 16384;
  guard = 0;
  while (player.water_state == kAtSurface && guard++ < 300) Frame(kInputForward | kInputAction);
  ASSERT_EQ(player.water_state, kOnLand);
  EXPECT_EQ(p->current_state, kStateClimbOut);
  EXPECT_EQ(p->room, 1);
  // The climb ends standing on the ledge.
  EXPECT_TRUE(RunUntilState(0, kStateStand));
  EXPECT_EQ(player.water_state, kOnLand);
}

TEST_F(PlayerWaterTest, AirRunsOutUnderwaterAndTheBodyFloatsUp) {
  Item* p = InPool(PoolUnderDryRoom(), 2048, 1500, 1536, 0, kStateUnderwaterTread);
  player.air = 3;
  Frames(0, 4);
  EXPECT_EQ(player.air, -1);
  EXPECT_EQ(p->hit_points, 995);
  Frames(0, 199);
  EXPECT_LE(p->hit_points, 0);
  EXPECT_TRUE(RunUntilState(0, kStateUnderwaterDeath, 50));
  const int32_t y = p->pose.y;
  Frames(0, 10);
  EXPECT_LT(p->pose.y, y);   // floating up
  EXPECT_EQ(p->hit_points, -1);
}

}   // namespace
