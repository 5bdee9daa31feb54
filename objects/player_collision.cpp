// The player's collision routines on land and in the air: each sets the
// probe's limits for its state, probes the world at the new position and
// settles the frame (walls and ceilings, ledges, steps, falls, slides and
// landings).
#include "kernel/world/collision.h"
#include "kernel/world/collision_probe.h"
#include "kernel/world/items.h"
#include "kernel/world/sound_effects.h"
#include "objects/player.h"
#include "objects/player_routines.h"
#include "platform/input.h"

namespace {

// Each routine loads its state's drop, rise and ceiling limits and heading into the shared
// CollisionProbe through probe_state, probes, then reads the result (coll_type, mid_floor,
// front_floor, tilts) and uses the shared tests to stop at walls, start falls, slides and climbs,
// or move the feet onto the floor. The helpers on_ground, fall_forward, fall_back and land keep
// fall_speed and kStatusFalling in step with the state they choose. A routine returns as soon as a
// test reports that it has set the frame, so later steps cannot undo that test's position or
// state.
constexpr int32_t kSoundFallScream = 30;
constexpr int32_t kRunDescentPerFrame = 50;
constexpr int16_t kFatalSwanDiveSpeed = 134;

// Probes at the item with the state's limits, facing `facing`, which also
// becomes the heading the animation moves the character along.
void probe_state(Item* item, CollisionProbe* probe, int32_t max_drop, int32_t max_rise, int32_t ceiling_limit,
                 int16_t facing, uint8_t flags, int32_t height = kBodyHeight) {
  probe->max_drop = max_drop;
  probe->max_rise = max_rise;
  probe->ceiling_limit = ceiling_limit;
  probe->facing = facing;
  // Flags are ORed in, so bits already set on the probe stay set and bits already cleared stay
  // cleared unless named here.
  probe->flags |= flags;
  // Stored in player.move_angle too, so the heading the animation moves along matches the
  // direction just probed.
  player.move_angle = facing;
  ProbeCollision(probe, item->pose.x, item->pose.y, item->pose.z, item->room, height);
}

// Ground routines call this before probing, so a state entered from the air starts with no fall
// speed and without kStatusFalling.
void on_ground(Item* item) {
  item->fall_speed = 0;
  item->status &= uint16_t(~kStatusFalling);
}

void stop(Item* item) { SetPlayerAnim(item, kAnimStand); }

// Turns a ground state into a forward fall from rest: fall_speed restarts at 0 and kStatusFalling
// is set.
void fall_forward(Item* item) {
  SetPlayerAnim(item, kAnimFallForward);
  item->current_state = item->goal_state = kStateForwardJump;
  item->fall_speed = 0;
  item->status |= kStatusFalling;
}

void fall_back(Item* item) {
  SetPlayerAnim(item, kAnimFallBack);
  item->current_state = item->goal_state = kStateFallBack;
  item->fall_speed = 0;
  item->status |= kStatusFalling;
}

// ApplyFallDamage reads the landing speed, so it runs before fall_speed is cleared; the feet are
// then moved by mid_floor onto the floor under the centre.
void land(Item* item, const CollisionProbe& probe, int16_t state) {
  item->goal_state = ApplyFallDamage(item) ? int16_t(kStateDeath) : state;
  item->fall_speed = 0;
  item->pose.y += probe.mid_floor;
  item->status &= uint16_t(~kStatusFalling);
}

// Inclusive at both ends: frame_in(item, 29, 47) is true for frames 29 and 47.
bool frame_in(const Item* item, int32_t first, int32_t last) { return item->frame >= first && item->frame <= last; }

// Steep ground counts as wall or pit in both sets; the second also treats deadly floor as a pit,
// and only the walk uses it.
const uint8_t kWallsAndPits = kProbeSteepIsWall | kProbeSteepIsPit;
const uint8_t kWallsPitsDeadly = kProbeSteepIsWall | kProbeSteepIsPit | kProbeDeadlyIsPit;

// Steps (right +1, left -1).
void step_collision(Item* item, CollisionProbe* probe, int32_t side) {
  on_ground(item);
  // The heading is a quarter of the int16 angle range (16384) to the right or left of the yaw; the
  // drop and rise limits are ±128.
  probe_state(item, probe, 128, -128, 0, int16_t(item->pose.yaw + side * 16384), kWallsAndPits);
  if (TestHeadHit(item, probe)) return;
  // A wall ahead ends the step standing; the floor snap below still runs.
  if (TestWallOnGround(item, probe)) {
    stop(item);
    item->current_state = item->goal_state = kStateStand;
  }
  if (!TestSlope(item, probe)) item->pose.y += probe->mid_floor;
}

// Rolls (forward +0, back +32768); a drop ends in the matching fall.
void roll_collision(Item* item, CollisionProbe* probe, int16_t turn, void (*fall)(Item*)) {
  on_ground(item);
  // With no drop limit the probe reaches past a ledge, and the mid_floor test below turns the roll
  // into a fall; only steep ground counts as a wall.
  probe_state(item, probe, kNoDropLimit, -kStepHeight, 0, int16_t(item->pose.yaw + turn), kProbeSteepIsWall);
  if (TestHeadHit(item, probe)) return;
  if (TestSlope(item, probe)) return;
  // More than 200 below the centre: the roll ends in the fall passed in, forward for the roll and
  // backward for the back roll.
  if (probe->mid_floor > 200) {
    fall(item);
    return;
  }
  ApplyCollisionShift(item, probe);
  item->pose.y += probe->mid_floor;
}

}   // namespace

void PlayerWalkCollision(Item* item, CollisionProbe* probe) {
  on_ground(item);
  // The walk probes one step down or up, treats deadly floors as pits, and tries a ledge climb
  // before testing walls.
  probe_state(item, probe, kStepHeight, -kStepHeight, 0, item->pose.yaw, kWallsPitsDeadly);
  if (TestHeadHit(item, probe)) return;
  if (TryClimbLedge(item, probe)) return;
  // After a wall stop the floor checks below still run, so a wall beside a drop still ends in a
  // fall.
  if (TestWallOnGround(item, probe)) {
    // Stopped by the wall: the stop that fits the foot the cycle is on.
    if (frame_in(item, 29, 47)) SetPlayerAnim(item, kAnimWalkStopLeft);
    else if (frame_in(item, 22, 28) || frame_in(item, 48, 57)) SetPlayerAnim(item, kAnimWalkStopRight);
    else stop(item);
  }
  if (probe->mid_floor > kStepHeight) {
    fall_forward(item);
    return;
  }
  // Over 128 but not over kStepHeight below picks the step-down for the foot the cycle is on; from
  // kStepHeight up to just over 128 above picks the step-up. Smaller differences go to the floor
  // snap alone.
  if (probe->mid_floor > 128) {
    SetPlayerAnim(item, frame_in(item, 28, 45) ? kAnimWalkStepDownLeft : kAnimWalkStepDownRight);
  } else if (probe->mid_floor >= -kStepHeight && probe->mid_floor < -128) {
    SetPlayerAnim(item, frame_in(item, 27, 44) ? kAnimWalkStepUpLeft : kAnimWalkStepUpRight);
  }
  if (!TestSlope(item, probe)) item->pose.y += probe->mid_floor;
}

void PlayerRunCollision(Item* item, CollisionProbe* probe) {
  // The run probe has no drop limit and counts only steep ground as a wall; any drop deeper than a
  // step becomes a forward fall.
  probe_state(item, probe, kNoDropLimit, -kStepHeight, 0, item->pose.yaw, kProbeSteepIsWall);
  if (TestHeadHit(item, probe)) return;
  if (TryClimbLedge(item, probe)) return;
  if (TestWallOnGround(item, probe)) {
    // Any lean built up by PlayerRunControl is removed when the run meets a wall.
    item->pose.roll = 0;
    // A high plain wall (not a slope rising in front) is run into with a
    // bump; the bump state goes only with a bump animation, so that a frame
    // outside the run cycle stops in the stand it then plays.
    const bool high_wall = probe->front_type == 0 && probe->front_floor < -640;
    // Example: a plain wall with front_floor -700 met at frame 5 gives the early bump, at frame 15
    // the late bump; at frame 25, or against a rising slope, the plain stop.
    if (high_wall && frame_in(item, 0, 9)) {
      item->current_state = kStateWallBump;
      SetPlayerAnim(item, kAnimWallBumpEarly);
      return;
    }
    if (high_wall && frame_in(item, 10, 21)) {
      item->current_state = kStateWallBump;
      SetPlayerAnim(item, kAnimWallBumpLate);
      return;
    }
    stop(item);
  }
  if (probe->mid_floor > kStepHeight) {
    fall_forward(item);
    return;
  }
  if (probe->mid_floor >= -kStepHeight && probe->mid_floor < -128)
    SetPlayerAnim(item, frame_in(item, 3, 14) ? kAnimRunStepUpLeft : kAnimRunStepUpRight);
  // Descent is capped at kRunDescentPerFrame: a floor 120 below lowers the feet by 50 this frame
  // and the rest on later frames, while a rise is taken whole.
  if (!TestSlope(item, probe))
    item->pose.y += probe->mid_floor > kRunDescentPerFrame ? kRunDescentPerFrame : probe->mid_floor;
}

void PlayerStandCollision(Item* item, CollisionProbe* probe) {
  on_ground(item);
  // Standing tolerates only 100 of drop before falling, then slides on a slope or is pushed out of
  // walls by the collision shift.
  probe_state(item, probe, kStepHeight, -kStepHeight, 0, item->pose.yaw, kWallsAndPits);
  if (TestHeadHit(item, probe)) return;
  if (probe->mid_floor > 100) {
    fall_forward(item);
    return;
  }
  if (TestSlope(item, probe)) return;
  ApplyCollisionShift(item, probe);
  item->pose.y += probe->mid_floor;
}

void PlayerForwardJumpCollision(Item* item, CollisionProbe* probe) {
  // The air probe: no drop limit, a ceiling limit of 192 and no added flags.
  probe_state(item, probe, kNoDropLimit, -kStepHeight, 192, item->pose.yaw, 0);
  // The result is ignored; the test itself may switch the jump to a fall off a front wall.
  TestWallInAir(item, probe);
  // Lands only while descending with the floor at or above the feet, so rising past a floor edge
  // does not land.
  if (probe->mid_floor <= 0 && item->fall_speed > 0) {
    // Forward without walk carries the landing on into a run, otherwise it ends standing; speed is
    // zeroed and the animation stepped right away with the new goal.
    const bool run_on = (input_bits & kInputForward) && !(input_bits & kInputWalk);
    land(item, *probe, run_on ? kStateRun : kStateStand);
    item->speed = 0;
    AdvancePlayerAnimation(item);
  }
}

void PlayerHopBackCollision(Item* item, CollisionProbe* probe) {
  on_ground(item);
  // Probes behind (yaw + 32768), the way the hop moves.
  probe_state(item, probe, kNoDropLimit, -kStepHeight, 0, int16_t(item->pose.yaw + 32768), kWallsAndPits);
  if (TestHeadHit(item, probe)) return;
  // A drop over 200 behind turns the hop into a backward fall.
  if (probe->mid_floor > 200) {
    fall_back(item);
    return;
  }
  // No slope test here: the feet always follow mid_floor.
  if (TestWallOnGround(item, probe)) stop(item);
  item->pose.y += probe->mid_floor;
}

void PlayerTurnCollision(Item* item, CollisionProbe* probe) {
  on_ground(item);
  // Turning on the spot does no head-hit or wall test; it only falls past 100 below or slides on a
  // slope.
  probe_state(item, probe, kStepHeight, -kStepHeight, 0, item->pose.yaw, kWallsAndPits);
  if (probe->mid_floor > 100) {
    fall_forward(item);
    return;
  }
  if (!TestSlope(item, probe)) item->pose.y += probe->mid_floor;
}

void PlayerDeathCollision(Item* item, CollisionProbe* probe) {
  // A wider radius of 400 for the lying body before probing; hit_points and air are held at -1
  // every frame this routine runs.
  probe->radius = 400;
  probe_state(item, probe, kStepHeight, -kStepHeight, 0, item->pose.yaw, 0);
  ApplyCollisionShift(item, probe);
  item->pose.y += probe->mid_floor;
  item->hit_points = -1;
  player.air = -1;
}

void PlayerFallCollision(Item* item, CollisionProbe* probe) {
  item->status |= kStatusFalling;
  // player.move_angle is not reset here, so the fall keeps the heading it had, reversed when
  // TestWallInAir bounced off a wall.
  probe_state(item, probe, kNoDropLimit, -kStepHeight, 192, player.move_angle, 0);
  TestWallInAirNoBounce(item, probe);
  // Any floor at or above the feet lands, whatever the fall speed.
  if (probe->mid_floor > 0) return;
  if (ApplyFallDamage(item)) {
    item->goal_state = kStateDeath;
  } else {
    item->current_state = item->goal_state = kStateStand;
    SetPlayerAnim(item, kAnimLand);
  }
  // Stops the scream PlayerFallControl plays at fall speeds of 154 or more, whether the landing
  // kills or not.
  mn_silence_effect(kSoundFallScream, nullptr);
  item->fall_speed = 0;
  item->pose.y += probe->mid_floor;
  item->status &= uint16_t(~kStatusFalling);
}

void PlayerHangCollision(Item* item, CollisionProbe* probe) {
  CollideHang(item, probe);
  // Only a hang that CollideHang kept, with forward held, can climb.
  if (item->goal_state != kStateHang || !(input_bits & kInputForward)) return;
  const int32_t f = probe->front_floor;
  const bool room_on_ledge = probe->front_floor - probe->front_ceiling >= 0 &&
                             probe->left_floor - probe->left_ceiling >= 0 &&
                             probe->right_floor - probe->right_ceiling >= 0;
  // Climbs when the ledge top is 651 to 849 above, with headroom at the front, left and right and
  // no static hit; walk picks the alternate climb.
  if (f >= -849 && f <= -651 && room_on_ledge && probe->hit_static == 0)
    item->goal_state = (input_bits & kInputWalk) ? kStateClimbUpAlt : kStateClimbUp;
}

void PlayerReachCollision(Item* item, CollisionProbe* probe) {
  item->status |= kStatusFalling;
  probe_state(item, probe, kNoDropLimit, 0, 192, item->pose.yaw, 0);
  // A successful grab ends the frame before the wall test can shift the body.
  if (TryGrabFromReach(item, probe)) return;
  TestWallInAirNoBounce(item, probe);
  // Lands standing only when descending onto a floor at or above the feet.
  if (item->fall_speed > 0 && probe->mid_floor <= 0) land(item, *probe, kStateStand);
}

void PlayerBumpCollision(Item* item, CollisionProbe* probe) {
  // Only pushes the body out of the wall; the bump's state and animation were set by
  // PlayerRunCollision.
  probe_state(item, probe, kStepHeight, -kStepHeight, 0, item->pose.yaw, kWallsAndPits);
  ApplyCollisionShift(item, probe);
}

void PlayerJumpPrepareCollision(Item* item, CollisionProbe* probe) {
  on_ground(item);
  // Neither drop nor rise is limited; the probe along the heading chosen by
  // PlayerJumpPrepareControl serves only the headroom check.
  probe_state(item, probe, kNoDropLimit, kNoRiseLimit, 0, player.move_angle, 0);
  // No room over the head for the jump: it is called off.
  if (probe->mid_ceiling >= -99) {
    // A ceiling less than 100 above the centre: the body goes back to where the frame started with
    // speed zeroed, so it stays put.
    item->current_state = item->goal_state = kStateStand;
    stop(item);
    item->speed = 0;
    item->pose.x = probe->old.x;
    item->pose.y = probe->old.y;
    item->pose.z = probe->old.z;
  }
}

void PlayerWalkBackCollision(Item* item, CollisionProbe* probe) {
  on_ground(item);
  // Probes behind, the way walking back moves.
  probe_state(item, probe, kStepHeight, -kStepHeight, 0, int16_t(item->pose.yaw + 32768), kWallsAndPits);
  if (TestHeadHit(item, probe)) return;
  if (TestWallOnGround(item, probe)) stop(item);
  // A drop over 128 and under kStepHeight picks the backward step-down for the foot the cycle is
  // on.
  if (probe->mid_floor > 128 && probe->mid_floor < kStepHeight)
    SetPlayerAnim(item, frame_in(item, 964, 993) ? kAnimWalkBackStepDownLeft : kAnimWalkBackStepDownRight);
  if (!TestSlope(item, probe)) item->pose.y += probe->mid_floor;
}

void PlayerStepRightCollision(Item* item, CollisionProbe* probe) { step_collision(item, probe, 1); }
void PlayerStepLeftCollision(Item* item, CollisionProbe* probe) { step_collision(item, probe, -1); }

void PlayerRollCollision(Item* item, CollisionProbe* probe) { roll_collision(item, probe, 0, fall_forward); }
void PlayerBackRollCollision(Item* item, CollisionProbe* probe) {
  roll_collision(item, probe, int16_t(32768), fall_back);
}

void PlayerSlideCollision(Item* item, CollisionProbe* probe) {
  // A backward slide moves against the facing, so its heading is yaw + 32768; CollideSlide probes
  // along player.move_angle.
  player.move_angle = item->current_state == kStateSlideBack ? int16_t(item->pose.yaw + 32768) : item->pose.yaw;
  CollideSlide(item, probe);
}

void PlayerSideJumpCollision(Item* item, CollisionProbe* probe) {
  // Any side-jump state other than right or left is taken as the jump back.
  const int16_t turn = item->current_state == kStateJumpRight  ? int16_t(16384)
                       : item->current_state == kStateJumpLeft ? int16_t(-16384)
                                                               : int16_t(32768);
  player.move_angle = int16_t(item->pose.yaw + turn);
  CollideSideJump(item, probe);
}

void PlayerJumpUpCollision(Item* item, CollisionProbe* probe) {
  // Probes with kJumpUpBodyHeight in place of the body height; a grab returns before the wall
  // test.
  probe_state(item, probe, kNoDropLimit, -kStepHeight, 192, item->pose.yaw, 0, kJumpUpBodyHeight);
  if (TryGrabFromJumpUp(item, probe)) return;
  TestWallInAirNoBounce(item, probe);
  if (item->fall_speed > 0 && probe->mid_floor <= 0) land(item, *probe, kStateStand);
}

void PlayerFallBackCollision(Item* item, CollisionProbe* probe) {
  // Probes behind, the way the fall back moves, with the bouncing wall test.
  probe_state(item, probe, kNoDropLimit, -kStepHeight, 192, int16_t(item->pose.yaw + 32768), 0);
  TestWallInAir(item, probe);
  if (probe->mid_floor <= 0 && item->fall_speed > 0) land(item, *probe, kStateStand);
}

void PlayerShimmyCollision(Item* item, CollisionProbe* probe) {
  const int16_t along = int16_t(item->pose.yaw + (item->current_state == kStateShimmyLeft ? -16384 : 16384));
  player.move_angle = along;
  CollideHang(item, probe);
  // CollideHang overwrites player.move_angle with the yaw, so the sideways heading is written
  // again for the shimmy's movement.
  player.move_angle = along;
}

namespace {
// Unlike land(), ApplyFallDamage is not called: hit points are untouched and no floor triggers run
// here; the only death is a fall_speed of 134 or more in the falling dive, and the plain dive
// always lands standing.
void swan_dive_landing(Item* item, CollisionProbe* probe, bool fatal_when_fast) {
  probe_state(item, probe, kNoDropLimit, -kStepHeight, 192, item->pose.yaw, 0);
  TestWallInAir(item, probe);
  if (probe->mid_floor > 0 || item->fall_speed <= 0) return;
  item->goal_state =
      fatal_when_fast && item->fall_speed >= kFatalSwanDiveSpeed ? int16_t(kStateDeath) : int16_t(kStateStand);
  item->fall_speed = 0;
  item->pose.y += probe->mid_floor;
  item->status &= uint16_t(~kStatusFalling);
}
}   // namespace

void PlayerSwanDiveCollision(Item* item, CollisionProbe* probe) { swan_dive_landing(item, probe, false); }
void PlayerSwanDiveFallCollision(Item* item, CollisionProbe* probe) { swan_dive_landing(item, probe, true); }

// Probes in place with the standing limits; ProbeFixedSpot also sets the steep-ground flags and
// the heading.
void PlayerFixedSpotCollision(Item* item, CollisionProbe* probe) { ProbeFixedSpot(item, probe); }
