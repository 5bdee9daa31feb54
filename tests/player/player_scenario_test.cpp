// Whole moves through UpdatePlayer in writer-made rooms, with scripted input
// words; each asserts the state, animation, frame and position at its key
// frames.
#include "kernel/world/level.h"
#include "kernel/world/triggers.h"
#include "tests/player/player_fixture.h"

namespace {

class PlayerScenarioTest : public PlayerTest {
 protected:
  // Frames under `input` until the state leaves `state`; the item's frame
  // number on the last frame spent in it.
  static int32_t RunWhileState(int32_t input, int16_t state, int32_t limit = 400) {
    int32_t last_frame = -1;
    for (int32_t i = 0; i < limit && player_item->current_state == state; ++i) {
      last_frame = player_item->frame;
      Frame(input);
    }
    return last_frame;
  }

  // A room with a pit across rows 3-8 of columns 1-2 (2048 deep) and the
  // ledge of the jump tests beyond the gap (rows 4-8, 768 up): a raised floor
  // when `bridges` is false (its wall under the hands), else flat bridges at
  // that height, open space under them down to the pit's floor.
  static level_writer::LevelPlan GapAndLedge(bool bridges) {
    level_writer::LevelPlan plan = KitRoom(4, 10);
    if (bridges) plan.AddModel(kObjFlatBridge, 1, 1, 0);
    for (int16_t sx = 1; sx < 3; ++sx) {
      plan.rooms[0].At(sx, 3).floor = 8;
      for (int16_t sz = 4; sz < 9; ++sz) {
        if (!bridges) {
          plan.rooms[0].At(sx, sz).floor = -3;
          continue;
        }
        plan.rooms[0].At(sx, sz).floor = 8;
        const int16_t bridge = plan.AddItem(kObjFlatBridge, 0, sx * 1024 + 512, -768, sz * 1024 + 512);
        plan.SetFloorData(0, sx, sz,
                          {level_writer::Trigger(kTriggerNever, 0, {level_writer::TriggerAction(0, bridge)})});
      }
    }
    return plan;
  }
};

constexpr int32_t kWalkForward = kInputForward | kInputWalk;

TEST_F(PlayerScenarioTest, RunIntoAWallBumpsAndWalkingIntoItStopsByTheCycleFrame) {
  // Running: the high plain wall gives the early bump (run frames 0-9).
  Item* p = Start(KitRoom(4, 8), 1536, 1536);
  RunWhileState(kInputForward, kStateStand);
  const int32_t run_frame = RunWhileState(kInputForward, kStateRun);
  EXPECT_EQ(p->current_state, kStateWallBump);
  EXPECT_EQ(p->anim, run_frame + 1 <= 9 ? 53 : 54);
  EXPECT_EQ(p->pose.z, 7168 - 100 - 1);   // the front point one unit short of the wall
  EXPECT_EQ(p->pose.roll, 0);

  // Walking, from two starts: the stop that fits the walk-cycle frame.
  const struct {
    int32_t z;
    int16_t anim, frame;
  } cases[] = {{1536, 3, 75}, {1536 + 6 * 12, 2, 59}};
  for (const auto& c : cases) {
    ResetLevelTables();
    p = Start(KitRoom(4, 4), 1536, c.z);
    RunWhileState(kWalkForward, kStateStand);
    const int32_t walk_frame = RunWhileState(kWalkForward, kStateWalk) + 1;
    EXPECT_EQ(p->current_state, kStateStand) << c.z;
    const bool left_foot = walk_frame >= 29 && walk_frame <= 47;
    EXPECT_EQ(p->anim, left_foot ? 3 : 2) << "walk frame " << walk_frame;
    EXPECT_EQ(p->anim, c.anim);
    Frame(kWalkForward);   // the stop runs to its end
    EXPECT_EQ(p->frame, c.frame);
    EXPECT_EQ(p->pose.z, 3072 - 100 - 1);
  }
}

TEST_F(PlayerScenarioTest, WalkingStepsUpAndDown) {
  level_writer::LevelPlan plan = KitRoom(3, 8);
  plan.rooms[0].At(1, 3).floor = -1;   // one step of 256 up, then down again
  Item* p = Start(plan, 1536, 2400);
  RunWhileState(kWalkForward, kStateStand);
  int32_t guard = 0;
  while (p->pose.y == 0 && guard++ < 200) Frame(kWalkForward);
  EXPECT_EQ(p->pose.y, -256);
  EXPECT_TRUE(p->anim == 57 || p->anim == 58);
  EXPECT_EQ(p->frame, p->anim == 57 ? 844 : 858);
  EXPECT_EQ(p->current_state, kStateWalk);
  while (p->pose.y == -256 && guard++ < 400) Frame(kWalkForward);
  EXPECT_EQ(p->pose.y, 0);
  EXPECT_TRUE(p->anim == 59 || p->anim == 60);
  EXPECT_EQ(p->frame, p->anim == 59 ? 874 : 887);
  EXPECT_GT(p->pose.z, 4096);
}

TEST_F(PlayerScenarioTest, WalkingStopsAtADropAndRunningFallsOverIt) {
  level_writer::LevelPlan plan = KitRoom(3, 8);
  for (int sz = 4; sz < 7; ++sz) plan.rooms[0].At(1, sz).floor = 4;   // 1024 down
  Item* p = Start(plan, 1536, 3500);
  RunWhileState(kWalkForward, kStateStand);
  RunWhileState(kWalkForward, kStateWalk);
  EXPECT_EQ(p->current_state, kStateStand);
  EXPECT_EQ(p->pose.z, 4096 - 100 - 1);   // the walk probe sees the drop as a wall
  EXPECT_EQ(p->pose.y, 0);

  RunWhileState(kInputForward, kStateStand);
  RunWhileState(kInputForward, kStateRun);
  EXPECT_EQ(p->current_state, kStateForwardJump);
  EXPECT_EQ(p->anim, 34);
  EXPECT_EQ(p->frame, 492);
  EXPECT_GT(p->pose.z, 4096);   // the centre is over the drop
  EXPECT_TRUE(p->status & kStatusFalling);
  RunWhileState(kInputForward, kStateForwardJump);
  // Landed with forward held: straight on into running, unhurt.
  EXPECT_EQ(p->current_state, kStateRun);
  EXPECT_EQ(p->pose.y, 1024);
  EXPECT_EQ(p->hit_points, 1000);
  EXPECT_FALSE(p->status & kStatusFalling);
}

TEST_F(PlayerScenarioTest, JumpsAGapGrabsTheFarLedgeShimmiesAndClimbsUp) {
  Item* p = Start(GapAndLedge(false), 1536, 2800);
  Frames(kInputJump, 3);
  EXPECT_EQ(p->current_state, kStateJumpPrepare);
  Frame(kInputJump | kInputForward);
  EXPECT_EQ(p->current_state, kStateForwardJump);
  EXPECT_EQ(p->anim, 4);   // the take-off
  RunWhileState(kInputAction, kStateForwardJump);
  EXPECT_EQ(p->current_state, kStateReach);
  RunWhileState(kInputAction, kStateReach);
  // Caught as the hands passed the edge: the far wall of the gap is under
  // them, so the hang against the wall.
  EXPECT_EQ(p->current_state, kStateHang);
  EXPECT_EQ(p->anim, 96);
  EXPECT_EQ(p->frame, 1493);
  EXPECT_EQ(p->pose.y, -768 + 800);   // the hands (800 above the feet) on the ledge
  EXPECT_EQ(p->pose.z, 4096 - 100 - 1);
  EXPECT_EQ(p->pose.yaw, 0);
  EXPECT_EQ(player.hands, kHandsBusy);

  Frames(kInputAction, 20);
  EXPECT_EQ(p->anim, 96);
  RunWhileState(kInputAction | kInputRight, kStateHang);
  EXPECT_EQ(p->current_state, kStateShimmyRight);
  Frames(kInputAction | kInputRight, 40);
  EXPECT_GT(p->pose.x, 1536 + 100);
  EXPECT_EQ(p->pose.y, 32);
  const int32_t x = p->pose.x;

  RunWhileState(kInputAction | kInputForward, kStateShimmyRight);
  RunWhileState(kInputAction | kInputForward, kStateHang);
  EXPECT_EQ(p->current_state, kStateClimbUp);
  EXPECT_EQ(p->anim, 27);
  RunWhileState(0, kStateClimbUp);
  EXPECT_EQ(p->current_state, kStateStand);
  EXPECT_EQ(p->pose.y, -768);
  EXPECT_EQ(p->pose.x, x);
  EXPECT_GT(p->pose.z, 4096);
  EXPECT_EQ(player.hands, kHandsFree);
}

// The same jump onto the same edge: against the wall of a raised floor the
// hang against the wall, on the edge of a bridge (open space under the hands)
// the free hang; either way she climbs up from it.
TEST_F(PlayerScenarioTest, TheFreeHangOnlyWithOpenSpaceUnderTheHands) {
  const struct {
    bool bridges;
    int16_t anim, frame;
  } cases[] = {{false, 96, 1493}, {true, 150, 3974}};
  for (const auto& c : cases) {
    ResetLevelTables();
    Item* p = Start(GapAndLedge(c.bridges), 1536, 2800);
    Frames(kInputJump, 3);
    Frame(kInputJump | kInputForward);
    RunWhileState(kInputAction, kStateForwardJump);
    RunWhileState(kInputAction, kStateReach);
    ASSERT_EQ(p->current_state, kStateHang) << c.bridges;
    EXPECT_EQ(p->anim, c.anim) << c.bridges;
    EXPECT_EQ(p->frame, c.frame) << c.bridges;
    EXPECT_EQ(p->pose.y, -768 + 800) << c.bridges;
    EXPECT_EQ(p->pose.z, 4096 - 100 - 1) << c.bridges;
    Frames(kInputAction, 20);
    EXPECT_EQ(p->anim, 96) << c.bridges;   // hanging on
    RunWhileState(kInputAction | kInputForward, kStateHang);
    EXPECT_EQ(p->current_state, kStateClimbUp) << c.bridges;
    RunWhileState(0, kStateClimbUp);
    EXPECT_EQ(p->current_state, kStateStand) << c.bridges;
    EXPECT_EQ(p->pose.y, -768) << c.bridges;
    EXPECT_GT(p->pose.z, 4096) << c.bridges;
  }
}

TEST_F(PlayerScenarioTest, LettingGoOfTheLedgeDropsInJumpUp) {
  Item* p = Start(GapAndLedge(false), 1536, 2800);
  Frames(kInputJump, 3);
  Frame(kInputJump | kInputForward);
  RunWhileState(kInputAction, kStateForwardJump);
  RunWhileState(kInputAction, kStateReach);
  ASSERT_EQ(p->current_state, kStateHang);
  Frame(0);
  EXPECT_EQ(p->current_state, kStateJumpUp);
  EXPECT_EQ(p->anim, 28);
  EXPECT_TRUE(p->status & kStatusFalling);
  EXPECT_EQ(player.hands, kHandsFree);
  for (int i = 0; i < 100 && (p->status & kStatusFalling); ++i) Frame(0);
  EXPECT_EQ(p->pose.y, 2048);   // down in the gap
}

TEST_F(PlayerScenarioTest, SlidesDownASteepSlopeWithoutRestartingAndStandsAtTheBottom) {
  level_writer::LevelPlan plan = KitRoom(3, 10);
  for (int sz = 1; sz < 3; ++sz) plan.rooms[0].At(1, sz).floor = 9;
  for (int sz = 3; sz < 6; ++sz) {
    plan.rooms[0].At(1, sz).floor = int8_t(3 * (5 - sz));
    plan.SetFloorData(0, 1, int16_t(sz), {level_writer::FloorSlope(0, 3)});
  }
  Item* p = Start(plan, 1536, 6100, -32768);
  Frame(0);
  EXPECT_EQ(p->current_state, kStateSlide);
  EXPECT_EQ(p->anim, 70);
  EXPECT_EQ(p->frame, 1133);
  EXPECT_EQ(last_slide_angle, -32768);
  for (int16_t f = 1134; f <= 1143; ++f) {   // the same heading: the animation runs on
    Frame(0);
    EXPECT_EQ(p->frame, f);
  }
  RunWhileState(0, kStateSlide);
  EXPECT_EQ(p->current_state, kStateStand);
  EXPECT_EQ(p->pose.y, 2304);
  EXPECT_LT(p->pose.z, 3072);
}

TEST_F(PlayerScenarioTest, StandingJumpUnderALowCeilingIsCalledOff) {
  Item* p = Start(KitRoom(4, 4, -768), 1536, 1536);
  for (int i = 0; i < 5; ++i) {
    Frame(kInputJump);
    EXPECT_EQ(p->current_state, kStateStand);
    EXPECT_EQ(p->anim, 11);
    EXPECT_EQ(p->frame, 185);
    EXPECT_EQ(p->pose.y, 0);
    EXPECT_EQ(p->pose.z, 1536);
  }
  // With headroom the same input prepares the jump.
  ResetLevelTables();
  p = Start(KitRoom(4, 4, -1024), 1536, 1536);
  Frame(kInputJump);
  EXPECT_EQ(p->current_state, kStateJumpPrepare);
}

TEST_F(PlayerScenarioTest, TheRollFromARunEndsStanding) {
  Item* p = Start(KitRoom(4, 8), 1536, 1536);
  Frames(kInputForward, 5);
  ASSERT_EQ(p->current_state, kStateRun);
  const int32_t z = p->pose.z;
  Frame(kInputForward | kInputRoll);
  EXPECT_EQ(p->current_state, kStateForwardRoll);
  EXPECT_EQ(p->anim, 146);
  EXPECT_EQ(p->frame, 3858);
  EXPECT_EQ(p->goal_state, kStateStand);
  RunWhileState(0, kStateForwardRoll);
  EXPECT_EQ(p->current_state, kStateStand);
  EXPECT_EQ(p->anim, 11);
  EXPECT_EQ(p->pose.z, z + 13 * player_kit::KitAnims()[146].speed);
}

// Falls from a ledge of each height, landing in a fall, a forward jump or
// a swan dive: the damage bands at their edges.
TEST_F(PlayerScenarioTest, SwanDiveOntoTheGroundIsFatalOnceFastEnough) {
  const struct {
    int8_t depth;   // floor of the pit in 256s
    bool dies;
  } cases[] = {{4, false}, {20, true}};
  for (const auto& c : cases) {
    ResetLevelTables();
    level_writer::LevelPlan plan = KitRoom(3, 10);
    for (int sz = 4; sz < 9; ++sz) plan.rooms[0].At(1, sz).floor = c.depth;
    Item* p = Start(plan, 1536, 2800);
    Frames(kInputJump, 3);
    Frame(kInputJump | kInputForward);
    RunWhileState(kInputWalk, kStateForwardJump);
    EXPECT_EQ(p->current_state, kStateSwanDive) << int(c.depth);
    for (int i = 0; i < 200 && (p->status & kStatusFalling); ++i) Frame(0);
    EXPECT_EQ(p->goal_state == kStateDeath, c.dies) << int(c.depth);
    EXPECT_EQ(p->pose.y, c.depth * 256);
  }
}

}   // namespace
