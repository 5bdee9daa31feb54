// The control routines of the land and air states, as a table: (state,
// input word, hit points, hands, vertical speed) gives (goal state, turn
// speed, lean, camera hints, probe flags). And the turning and lean that
// settle through UpdatePlayer's damping.
#include "kernel/world/collision.h"
#include "tests/player/player_fixture.h"

namespace {

class PlayerControlTest : public PlayerTest {};

// Every call starts with both probe flags set; a row expects kBoth unless its routine clears one.
constexpr uint8_t kBoth = kProbeItemsPush | kProbeItemsHit;
// The test sets both camera targets to this value before each call, so a row expecting it means
// the routine did not write that target.
constexpr int16_t kAny = -32768;   // a camera field the row does not look at

// The defaults describe a healthy player with free hands and no vertical speed, and expect no
// turn, no lean, both probe flags, untouched camera targets and no camera flags.
struct ControlCase {
  const char* what;
  int16_t state;
  int32_t input;
  int16_t hit_points = 1000;
  int16_t hands = kHandsFree;
  int16_t fall_speed = 0;
  int16_t goal;
  int16_t turn_speed = 0;
  int16_t lean = 0;
  uint8_t probe_flags = kBoth;
  int16_t camera_angle = kAny;
  int16_t camera_elevation = kAny;
  int32_t camera_flags = 0;
};

TEST_F(PlayerControlTest, StateInputHitPointsAndHandsGiveGoalTurnLeanCameraAndProbeFlags) {
  Item* p = Start(KitRoom(6, 6), 2560, 2560);
  const ControlCase cases[] = {
      {.what = "walk on", .state = kStateWalk, .input = kInputForward | kInputWalk, .goal = kStateWalk},
      {.what = "walk into a run", .state = kStateWalk, .input = kInputForward, .goal = kStateRun},
      {.what = "walk, nothing held", .state = kStateWalk, .input = 0, .goal = kStateStand},
      {.what = "walk turning left",
       .state = kStateWalk,
       .input = kInputForward | kInputWalk | kInputLeft,
       .goal = kStateWalk,
       .turn_speed = -409},
      {.what = "walk, left and right: left",
       .state = kStateWalk,
       .input = kInputForward | kInputLeft | kInputRight,
       .goal = kStateRun,
       .turn_speed = -409},
      {.what = "walk when dead", .state = kStateWalk, .input = kInputForward, .hit_points = 0, .goal = kStateStand},
      {.what = "run turning right leans",
       .state = kStateRun,
       .input = kInputForward | kInputRight,
       .goal = kStateRun,
       .turn_speed = 409,
       .lean = 273},
      {.what = "run jump", .state = kStateRun, .input = kInputForward | kInputJump, .goal = kStateForwardJump},
      {.what = "run stops", .state = kStateRun, .input = 0, .goal = kStateStand},
      {.what = "run when dead", .state = kStateRun, .input = kInputForward, .hit_points = -1, .goal = kStateDeath},
      {.what = "stand: jump", .state = kStateStand, .input = kInputJump | kInputForward, .goal = kStateJumpPrepare},
      {.what = "stand: turn left", .state = kStateStand, .input = kInputLeft, .goal = kStateTurnLeft},
      {.what = "stand: a turn overrides a step",
       .state = kStateStand,
       .input = kInputStepLeft | kInputRight,
       .goal = kStateTurnRight},
      {.what = "stand: step right", .state = kStateStand, .input = kInputStepRight, .goal = kStateStepRight},
      {.what = "stand: back hops", .state = kStateStand, .input = kInputBack, .goal = kStateHopBack},
      {.what = "stand: back with walk", .state = kStateStand, .input = kInputBack | kInputWalk, .goal = kStateWalkBack},
      {.what = "stand: forward runs", .state = kStateStand, .input = kInputForward, .goal = kStateRun},
      {.what = "stand when dead", .state = kStateStand, .input = kInputForward, .hit_points = 0, .goal = kStateDeath},
      {.what = "jump: reach", .state = kStateForwardJump, .input = kInputAction, .goal = kStateReach},
      {.what = "jump: a drawn weapon does not grab",
       .state = kStateForwardJump,
       .input = kInputAction,
       .hands = kHandsWeaponReady,
       .goal = kStateForwardJump},
      {.what = "jump: swan dive over reach",
       .state = kStateForwardJump,
       .input = kInputAction | kInputWalk,
       .goal = kStateSwanDive},
      {.what = "jump: fast becomes a fall",
       .state = kStateForwardJump,
       .input = kInputAction,
       .fall_speed = 132,
       .goal = kStateFall},
      {.what = "jump: 131 is not yet a fall",
       .state = kStateForwardJump,
       .input = 0,
       .fall_speed = 131,
       .goal = kStateForwardJump},
      {.what = "jump turns at most 546",
       .state = kStateForwardJump,
       .input = kInputRight,
       .goal = kStateForwardJump,
       .turn_speed = 409},
      {.what = "hang: shimmy left",
       .state = kStateHang,
       .input = kInputAction | kInputStepLeft,
       .goal = kStateShimmyLeft,
       .probe_flags = 0,
       .camera_angle = 0,
       .camera_elevation = -10920},
      {.what = "shimmy ends",
       .state = kStateShimmyRight,
       .input = kInputAction,
       .goal = kStateHang,
       .probe_flags = 0,
       .camera_angle = 0,
       .camera_elevation = -10920},
      {.what = "reach falls when fast",
       .state = kStateReach,
       .input = 0,
       .fall_speed = 140,
       .goal = kStateFall,
       .camera_angle = 15470},
      {.what = "turn right",
       .state = kStateTurnRight,
       .input = kInputRight,
       .goal = kStateTurnRight,
       .turn_speed = 409},
      {.what = "turn with a weapon ready",
       .state = kStateTurnRight,
       .input = kInputRight,
       .hands = kHandsWeaponReady,
       .goal = kStateFastTurn,
       .turn_speed = 409},
      {.what = "turn released", .state = kStateTurnLeft, .input = 0, .goal = kStateStand, .turn_speed = -409},
      {.what = "walk back on", .state = kStateWalkBack, .input = kInputBack | kInputWalk, .goal = kStateWalkBack},
      {.what = "walk back without walk", .state = kStateWalkBack, .input = kInputBack, .goal = kStateStand},
      {.what = "step right released", .state = kStateStepRight, .input = 0, .goal = kStateStand},
      {.what = "slide: jump off",
       .state = kStateSlide,
       .input = kInputJump,
       .goal = kStateForwardJump,
       .camera_elevation = -8190,
       .camera_flags = 2},
      {.what = "slide back: jump back", .state = kStateSlideBack, .input = kInputJump, .goal = kStateJumpBack},
      {.what = "jump back", .state = kStateJumpBack, .input = 0, .goal = kStateJumpBack, .camera_angle = 24570},
      {.what = "fall back grabs",
       .state = kStateFallBack,
       .input = kInputAction,
       .fall_speed = 140,
       .goal = kStateReach},
      {.what = "pick-up",
       .state = kStatePickUp,
       .input = 0,
       .goal = kStatePickUp,
       .probe_flags = 0,
       .camera_angle = -23660,
       .camera_elevation = -2730},
      {.what = "switch",
       .state = kStateSwitchOn,
       .input = 0,
       .goal = kStateSwitchOn,
       .probe_flags = 0,
       .camera_angle = 14560,
       .camera_elevation = -4550},
      {.what = "key",
       .state = kStateUseKey,
       .input = 0,
       .goal = kStateUseKey,
       .probe_flags = 0,
       .camera_angle = -14560,
       .camera_elevation = -4550},
      {.what = "grip released",
       .state = kStateGripBlock,
       .input = 0,
       .goal = kStateStand,
       .probe_flags = 0,
       .camera_angle = 13650},
      {.what = "push",
       .state = kStatePushBlock,
       .input = 0,
       .goal = kStatePushBlock,
       .probe_flags = 0,
       .camera_angle = 6370,
       .camera_elevation = -4550,
       .camera_flags = 1},
      {.what = "seized",
       .state = kStateSeized,
       .input = 0,
       .goal = kStateSeized,
       .camera_angle = 30940,
       .camera_elevation = -4550,
       .camera_flags = 1},
      {.what = "swan dive: push-out on, hit off",
       .state = kStateSwanDive,
       .input = 0,
       .fall_speed = 132,
       .goal = kStateSwanDiveFall,
       .probe_flags = kProbeItemsPush},
      {.what = "death", .state = kStateDeath, .input = 0, .hit_points = -1, .goal = kStateDeath, .probe_flags = 0},
      {.what = "climb out",
       .state = kStateClimbOut,
       .input = 0,
       .goal = kStateClimbOut,
       .probe_flags = 0,
       .camera_flags = 1},
  };
  for (const ControlCase& c : cases) {
    // Every field a routine reads or writes is reset here: the states, hit points, fall speed,
    // roll, the falling bit, hands, turn speed, camera and input. Without this, a row's result
    // would depend on the row before it.
    p->current_state = p->goal_state = c.state;
    p->hit_points = c.hit_points;
    p->fall_speed = c.fall_speed;
    p->pose.roll = 0;
    p->status &= uint16_t(~kStatusFalling);
    player.hands = c.hands;
    player.turn_speed = 0;
    camera_state = CameraState{};
    camera_state.target_angle = camera_state.target_elevation = kAny;
    input_bits = c.input;
    CollisionProbe probe;
    probe.flags = kBoth;
    // The routine is called directly, so only its own effect shows, with no animation, damping or
    // movement after it.
    player_control_routines[c.state](p, &probe);
    EXPECT_EQ(p->goal_state, c.goal) << c.what;
    EXPECT_EQ(player.turn_speed, c.turn_speed) << c.what;
    EXPECT_EQ(p->pose.roll, c.lean) << c.what;
    EXPECT_EQ(probe.flags, c.probe_flags) << c.what;
    EXPECT_EQ(camera_state.target_angle, c.camera_angle) << c.what;
    EXPECT_EQ(camera_state.target_elevation, c.camera_elevation) << c.what;
    EXPECT_EQ(camera_state.flags, c.camera_flags) << c.what;
  }
}

// Unlike the table rows, a roll changes current_state itself and sets the animation and frame,
// with standing as the goal that follows.
TEST_F(PlayerControlTest, TheRollFromStandOrRunStartsItsAnimation) {
  Item* p = Start(KitRoom(6, 6), 2560, 2560);
  for (int16_t state : {kStateStand, kStateRun}) {
    p->current_state = p->goal_state = state;
    input_bits = kInputRoll | kInputForward;
    CollisionProbe probe;
    player_control_routines[state](p, &probe);
    EXPECT_EQ(p->current_state, kStateForwardRoll);
    EXPECT_EQ(p->goal_state, kStateStand);
    EXPECT_EQ(p->anim, 146);
    EXPECT_EQ(p->frame, 3857);
  }
}

TEST_F(PlayerControlTest, TurningSettlesAtTheLimitLessTheDamping) {
  // Walking: 364 a frame; running: 1092 a frame with the lean at 1820.
  const struct {
    int32_t input;
    int32_t rate;
  } cases[] = {{kInputForward | kInputWalk | kInputLeft, -364}, {kInputForward | kInputRight, 1092}};
  for (const auto& c : cases) {
    ResetLevelTables();
    Item* p = Start(KitRoom(40, 40, -4096), 20480, 20480);
    // Forty frames let the turn rate and the lean settle before the one frame that is measured.
    Frames(c.input, 40);
    const int16_t before = p->pose.yaw;
    Frame(c.input);
    // The difference is cast to int16_t, so a yaw that wraps past ±32768 still gives the signed
    // step.
    EXPECT_EQ(int16_t(p->pose.yaw - before), c.rate);
    if (c.rate > 0) {
      EXPECT_EQ(p->pose.roll, 1820);
      // Releasing the turn while still running takes 182 off the lean in one frame.
      Frame(kInputForward);   // released: back by 182 a frame
      EXPECT_EQ(p->pose.roll, 1820 - 182);
    }
  }
}

TEST_F(PlayerControlTest, LookModeMovesOnlyTheHeadAndEndsOnRelease) {
  Item* p = Start(KitRoom(6, 6), 2560, 2560);
  // Forward and left move only the head while looking: the player keeps its state and position.
  // The yaw stops at -364 * 22 = -8008 and the pitch at -364 * 21 = -7644, and the torso yaw
  // follows the head.
  for (int i = 0; i < 30; ++i) Frame(kInputLook | kInputLeft | kInputForward);
  EXPECT_EQ(camera_state.type, kCameraLook);
  EXPECT_EQ(p->current_state, kStateStand);
  EXPECT_EQ(p->pose.x, 2560);
  EXPECT_EQ(p->pose.z, 2560);
  EXPECT_EQ(player.head_yaw, -8008);     // 22 steps of 364, then held
  EXPECT_EQ(player.head_pitch, -7644);   // 21 steps
  EXPECT_EQ(player.torso_yaw, player.head_yaw);
  // Letting go of the look input returns the camera to chase.
  Frame(0);
  EXPECT_EQ(camera_state.type, kCameraChase);
}

TEST_F(PlayerControlTest, JumpPrepareTakesTheFirstHeldDirectionWithFloorWithinReach) {
  // Standing near a corner of its sector: 256 ahead and 256 to the right
  // lie in the next sectors.
  level_writer::LevelPlan plan = KitRoom(5, 5);
  // A floor of -2 reads back as -512, as the next check shows, so the sector ahead is too high to
  // jump to. The sector to the right, at angle 16384, stays at 0.
  plan.rooms[0].At(2, 3).floor = -2;   // ahead: 512 up, too high
  Item* p = Start(plan, 2900, 2900);
  EXPECT_EQ(FloorAheadHeight(p, 0, 256), -512);
  EXPECT_EQ(FloorAheadHeight(p, 16384, 256), 0);
  p->current_state = p->goal_state = kStateJumpPrepare;
  input_bits = kInputForward | kInputRight | kInputBack;
  CollisionProbe probe;
  // Forward, right and back are all held. Forward is refused and right is taken, so back is never
  // reached, and move_angle records the chosen direction.
  player_control_routines[kStateJumpPrepare](p, &probe);
  EXPECT_EQ(p->goal_state, kStateJumpRight);
  EXPECT_EQ(player.move_angle, 16384);

  // None possible: the state stays until its animation leaves it.
  plan.rooms[0].At(3, 2).floor = -2;
  // The level tables are cleared before Start builds the changed plan.
  ResetLevelTables();
  p = Start(plan, 2900, 2900);
  p->current_state = p->goal_state = kStateJumpPrepare;
  input_bits = kInputForward | kInputRight;
  player_control_routines[kStateJumpPrepare](p, &probe);
  EXPECT_EQ(p->goal_state, kStateJumpPrepare);
}

}   // namespace
