// The shared tests of the player's land collision routines: head hits, walls
// on the ground and in the air, slopes that start a slide, landing damage,
// the floor ahead of a standing jump, ledge climbs and grabs, hanging and
// shimmying, and the side-jump and slide collisions built from them. Each
// works on the probe its caller just filled; a test that returns 1 has set
// the frame's new state and position.
#include "kernel/world/collision.h"
#include "kernel/world/collision_probe.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/sectors.h"
#include "kernel/world/triggers.h"
#include "objects/player.h"
#include "objects/player_routines.h"
#include "platform/input.h"
#include "render/geometry/maths.h"

// Holds the tests the per-state collision routines call after probing: each reads the probe just
// filled (coll_type, floors and ceilings at front, left, right and centre, tilts, shift, saved old
// position) and leaves the frame alone, adjusts position and heading, or sets a new state and
// animation and returns 1. Ledge work squares the yaw to an axis with one of two SnapWindow
// tables, then places the body by probe.shift and by the ledge height measured against the top of
// the blended frame bounds. last_slide_angle carries the last slide direction between TestSlope
// calls; it starts at 1, which TestSlope never produces, so the first slope always starts the
// slide animation.
int16_t last_slide_angle = 1;

namespace {

constexpr int32_t kLevelGrabDifference = 60;   // largest left-right floor difference of a ledge
constexpr int32_t kFreeHangReach = 256;
constexpr int32_t kFreeHangLegRoom = 400;   // the ceiling ahead at least this far above the feet

// Ends movement: standing, speed 0, not falling; fall_speed is left to the caller.
void stand_still(Item* item) {
  item->current_state = item->goal_state = kStateStand;
  item->speed = 0;
  item->status &= uint16_t(~kStatusFalling);
}

// Restores the position the probe saved before this frame's move.
void back_to_old(Item* item, const CollisionProbe& probe) {
  item->pose.x = probe.old.x;
  item->pose.y = probe.old.y;
  item->pose.z = probe.old.z;
}

// The top of the current blended animation bounds, set against the ledge height in grabs and
// hangs.
int32_t bounds_top(const Item* item) { return GetBlendedBounds(item)[kFrameYMin]; }

int32_t abs32(int32_t v) { return v < 0 ? -v : v; }

struct SnapWindow {
  int16_t near_zero;     // |yaw| <= this snaps to 0
  int16_t quarter_low;   // quarter_low..quarter_high snaps to 16384
  int16_t quarter_high;
  int16_t half;   // |yaw| >= this snaps to 32768
};
constexpr SnapWindow kNarrow{5460, 10924, 21844, 27307};
// The wide window contains the narrow one: yaw 6000 snaps to 0 only with kWide (5460 is the narrow
// limit), and 10500 snaps to 16384 only with kWide.
constexpr SnapWindow kWide{6370, 10014, 22754, 26397};

// The half-turn window gives -32768, the int16 form of a half turn; a yaw between windows returns
// 0 and leaves *snapped unset.
int32_t snap(int16_t yaw, const SnapWindow& w, int16_t* snapped) {
  if (yaw >= -w.near_zero && yaw <= w.near_zero) *snapped = 0;
  else if (yaw >= w.quarter_low && yaw <= w.quarter_high) *snapped = 16384;
  else if (yaw >= w.half || yaw <= -w.half) *snapped = -32768;
  else if (yaw >= -w.quarter_high && yaw <= -w.quarter_low) *snapped = -16384;
  else return 0;
  return 1;
}

// The conditions a grab of a ledge in the air shares; the ledge's height
// against the hands in *edge.
int32_t can_grab(Item* item, const CollisionProbe& probe, int32_t* edge, int16_t* snapped) {
  // Refuses unless a front wall was hit, action is held, hands are free, the ledge is level within
  // 60 across, front_ceiling is at most 0 and the centre ceiling is at least 384 above.
  if (probe.coll_type != kCollFront || !(input_bits & kInputAction) || player.hands != kHandsFree ||
      abs32(probe.left_floor - probe.right_floor) >= kLevelGrabDifference || probe.front_ceiling > 0 ||
      probe.mid_ceiling >= -383)
    return 0;
  const int32_t e = probe.front_floor - bounds_top(item);
  // The hands passed the edge this frame only when e and e + speed differ in sign.
  const int32_t after = e + item->fall_speed;
  // Example: e = -10 with fall_speed 20 gives after = 10, a change of sign, so the grab goes on
  // and the body later moves by -10 to meet the edge; e = -30 gives -10 and no grab. A zero on
  // either side passes.
  if ((e < 0 && after < 0) || (e > 0 && after > 0)) return 0;
  if (!SnapToAxisWide(item->pose.yaw, snapped)) return 0;
  *edge = e;
  return 1;
}

// Hangs the body: vertical move by edge, horizontal move by the probe shift, motion stopped, yaw
// squared, and hands busy so can_grab and TryClimbLedge refuse.
void take_hold(Item* item, const CollisionProbe& probe, AnimStart anim, int32_t edge, int16_t yaw) {
  SetPlayerAnim(item, anim);
  item->current_state = item->goal_state = kStateHang;
  item->pose.y += edge;
  item->pose.x += probe.shift.x;
  item->pose.z += probe.shift.z;
  item->speed = 0;
  item->fall_speed = 0;
  item->pose.yaw = yaw;
  item->status &= uint16_t(~kStatusFalling);
  player.hands = kHandsBusy;
}

// Unlike the collision file's probe_state, neither the flags nor player.move_angle are touched.
void probe_at(Item* item, CollisionProbe* probe, int32_t max_drop, int32_t max_rise, int32_t ceiling_limit,
              int16_t facing, int32_t height = kBodyHeight) {
  probe->max_drop = max_drop;
  probe->max_rise = max_rise;
  probe->ceiling_limit = ceiling_limit;
  probe->facing = facing;
  ProbeCollision(probe, item->pose.x, item->pose.y, item->pose.z, item->room, height);
}

}   // namespace

int32_t SnapToAxisNarrow(int16_t yaw, int16_t* snapped) { return snap(yaw, kNarrow, snapped); }
int32_t SnapToAxisWide(int16_t yaw, int16_t* snapped) { return snap(yaw, kWide, snapped); }

int32_t TestHeadHit(Item* item, CollisionProbe* probe) {
  // Only a hit from above or a clamp counts; the body returns to its start and stands with speed
  // and fall speed zeroed.
  if (probe->coll_type != kCollTop && probe->coll_type != kCollClamp) return 0;
  back_to_old(item, *probe);
  SetPlayerAnim(item, kAnimStand);
  stand_still(item);
  item->fall_speed = 0;
  return 1;
}

int32_t TestWallOnGround(Item* item, CollisionProbe* probe) {
  switch (probe->coll_type) {
    // A wall ahead stops and returns 1; a side wall pushes out and turns the yaw by kWallGlance
    // (plus for left, minus for right) but returns 0, so the caller's movement goes on.
    case kCollFront:
    case kCollTopFront:
      ApplyCollisionShift(item, probe);
      stand_still(item);
      return 1;
    case kCollLeft:
      ApplyCollisionShift(item, probe);
      item->pose.yaw = int16_t(item->pose.yaw + kWallGlance);
      return 0;
    case kCollRight:
      ApplyCollisionShift(item, probe);
      item->pose.yaw = int16_t(item->pose.yaw - kWallGlance);
      return 0;
    default:
      return 0;
  }
}

namespace {
// Always returns 0; the shift is applied first for every collision type.
int32_t wall_in_air(Item* item, CollisionProbe* probe, bool bounce) {
  ApplyCollisionShift(item, probe);
  switch (probe->coll_type) {
    case kCollFront:
      // Without bounce a front hit keeps only the shift; with bounce it falls through to the
      // bounce below.
      if (!bounce) break;
      [[fallthrough]];
    case kCollTopFront:
      if (bounce) {
        // Bounce: back to the fall with the speed quartered (60 becomes 15), move_angle reversed
        // and fall_speed made positive, so the next floor contact can land.
        item->current_state = item->goal_state = kStateFall;
        item->speed = int16_t(item->speed / 4);
        player.move_angle = int16_t(player.move_angle + 32768);
        SetPlayerAnim(item, kAnimFall);
        if (item->fall_speed <= 0) item->fall_speed = 1;
        break;
      }
      // Top-front without bounce, like a top hit, only makes sure the body starts descending.
      if (item->fall_speed <= 0) item->fall_speed = 1;
      break;
    case kCollLeft:
      item->pose.yaw = int16_t(item->pose.yaw + kWallGlance);
      break;
    case kCollRight:
      item->pose.yaw = int16_t(item->pose.yaw - kWallGlance);
      break;
    case kCollTop:
      if (item->fall_speed <= 0) item->fall_speed = 1;
      break;
    case kCollClamp:
      // Backs off 100 against the probed facing, stops horizontal motion, and sets mid_floor 0
      // with fall_speed at least 16, so the caller's landing test (fall_speed > 0, mid_floor <= 0)
      // lands at the current height.
      item->pose.z -= (Cosine(probe->facing) * 100) >> 14;
      item->pose.x -= (Sine(probe->facing) * 100) >> 14;
      item->speed = 0;
      probe->mid_floor = 0;
      if (item->fall_speed < 16) item->fall_speed = 16;
      break;
    default:
      break;
  }
  return 0;
}
}   // namespace

int32_t TestWallInAir(Item* item, CollisionProbe* probe) { return wall_in_air(item, probe, true); }
int32_t TestWallInAirNoBounce(Item* item, CollisionProbe* probe) { return wall_in_air(item, probe, false); }

int32_t TestSlope(Item* item, CollisionProbe* probe) {
  const int32_t tx = probe->tilt_x, tz = probe->tilt_z;
  // Tilts within ±2 on both axes count as flat.
  if (abs32(tx) <= 2 && abs32(tz) <= 2) return 0;
  int16_t a = 0;
  // Example: tilt_x 3, tilt_z 0 gives -16384; tilt_x 3, tilt_z 4 gives -32768, since z dominates;
  // tilt_x -5, tilt_z -6 gives 0.
  if (tx > 2) a = -16384;
  else if (tx < -2) a = 16384;
  if (tz > 2 && tz > abs32(tx)) a = -32768;
  else if (tz < -2 && -tz > abs32(tx)) a = 0;

  ApplyCollisionShift(item, probe);
  const int16_t facing = int16_t(a - item->pose.yaw);
  // Within a quarter turn of a the body slides forward facing a, otherwise backward facing a +
  // 32768.
  if (facing >= -16384 && facing <= 16384) {
    // Already sliding the same way at the same angle: returns 1 without restarting the animation.
    if (item->current_state == kStateSlide && a == last_slide_angle) return 1;
    SetPlayerAnim(item, kAnimSlide);
    item->current_state = item->goal_state = kStateSlide;
    item->pose.yaw = a;
  } else {
    if (item->current_state == kStateSlideBack && a == last_slide_angle) return 1;
    SetPlayerAnim(item, kAnimSlideBack);
    item->current_state = item->goal_state = kStateSlideBack;
    item->pose.yaw = int16_t(a + 32768);
  }
  // move_angle is a in both cases, so a backward slide moves opposite its facing.
  player.move_angle = a;
  last_slide_angle = a;
  return 1;
}

int32_t ApplyFallDamage(Item* item) {
  int16_t room = item->room;
  // With a valid room the item is set on the floor under the point kBodyHeight above the feet
  // while the triggers run; pose.y is restored afterwards, but item->floor keeps the new height.
  if (room >= 0 && room < room_count) {
    const int32_t top = item->pose.y - kBodyHeight;
    const Sector* sector = FindSector(item->pose.x, top, item->pose.z, &room);
    const int16_t h = GetHeight(sector, item->pose.x, top, item->pose.z);
    const int32_t y = item->pose.y;
    item->pose.y = h;
    item->floor = h;
    // KEPT: the landing frame runs the floor's triggers here and again at
    // the end of the dispatcher; one-shot triggers fire once either way.
    RunFloorTriggers(last_trigger_entry, 0);
    item->pose.y = y;
  }
  // Speeds over 140 hurt by d*d*1000/196 with d = speed - 140: 147 costs 250 and 154 costs 1000,
  // and anything over 154 sets hit points to -1. Returns true when hit points are 0 or less.
  const int32_t d = item->fall_speed - 140;
  if (d > 0) {
    if (d > 14) item->hit_points = -1;
    else item->hit_points = int16_t(item->hit_points - d * d * 1000 / 196);
  }
  return item->hit_points <= 0;
}

// The floor height at distance along angle, from a point kBodyHeight above the feet, less the
// feet's height: negative means above the feet. An invalid room or no floor gives kNoFloor.
int32_t FloorAheadHeight(const Item* item, int16_t angle, int32_t distance) {
  int16_t room = item->room;
  if (room < 0 || room >= room_count) return kNoFloor;
  const int32_t x = item->pose.x + ((distance * Sine(angle)) >> 14);
  const int32_t y = item->pose.y - kBodyHeight;
  const int32_t z = item->pose.z + ((distance * Cosine(angle)) >> 14);
  const Sector* sector = FindSector(x, y, z, &room);
  const int16_t h = GetHeight(sector, x, y, z);
  return h == kNoFloor ? int32_t(kNoFloor) : h - item->pose.y;
}

int32_t TryClimbLedge(Item* item, CollisionProbe* probe) {
  int16_t snapped;
  // The narrow snap: only yaws close to an axis climb.
  if (probe->coll_type != kCollFront || !(input_bits & kInputAction) || player.hands != kHandsFree ||
      abs32(probe->left_floor - probe->right_floor) >= kLevelGrabDifference ||
      !SnapToAxisNarrow(item->pose.yaw, &snapped))
    return 0;
  const int32_t f = probe->front_floor;
  const bool room_on_ledge = probe->front_floor - probe->front_ceiling >= 0 &&
                             probe->left_floor - probe->left_ceiling >= 0 &&
                             probe->right_floor - probe->right_ceiling >= 0;
  // Bands of front_floor: -384 to -640 is the low climb (feet raised by f + 512, so -600 gives
  // -88), -641 to -896 the high climb (by f + 768), -897 to -1920 a jump up at the ledge; anything
  // else fails. Both climbs need headroom at the front, left and right; the jump does not.
  if (f >= -640 && f <= -384) {
    if (!room_on_ledge) return 0;
    SetPlayerAnim(item, kAnimClimbLow);
    item->current_state = kStateClimbUp;
    item->goal_state = kStateStand;
    player.hands = kHandsBusy;
    item->pose.y += f + 512;
  } else if (f >= -896 && f < -640) {
    if (!room_on_ledge) return 0;
    SetPlayerAnim(item, kAnimClimbHigh);
    item->current_state = kStateClimbUp;
    item->goal_state = kStateStand;
    player.hands = kHandsBusy;
    item->pose.y += f + 768;
  } else if (f >= -1920 && f < -896) {
    SetPlayerAnim(item, kAnimStand);
    item->current_state = kStateStand;
    item->goal_state = kStateJumpUp;
    // A jump just fast enough to bring the hands to the ledge.
    player.pending_fall_speed = int16_t(-(SquareRoot(uint32_t(-12 * (f + 800))) + 3));
    AdvancePlayerAnimation(item);
  } else {
    return 0;
  }
  // Each band that succeeds squares the yaw and applies the probe's shift.
  item->pose.yaw = snapped;
  ApplyCollisionShift(item, probe);
  return 1;
}

// Open space under the hands: just past the edge, at the feet, the floor lies
// further down and the ceiling (the ledge's underside) well above them. A
// raised floor there is the wall that the hang braces the feet against.
int32_t IsFreeHangSpot(const Item* item, int16_t angle) {
  int16_t room = item->room;
  if (room < 0 || room >= room_count) return 0;
  // The point lies kFreeHangReach ahead along angle at foot level; an invalid room counts as no
  // free hang.
  const int32_t x = item->pose.x + ((kFreeHangReach * Sine(angle)) >> 14);
  const int32_t y = item->pose.y;
  const int32_t z = item->pose.z + ((kFreeHangReach * Cosine(angle)) >> 14);
  const Sector* sector = FindSector(x, y, z, &room);
  const int16_t floor = GetHeight(sector, x, y, z);
  const int16_t ceiling = GetCeiling(sector, x, y, z);
  return floor != kNoFloor && floor > y && y - ceiling > kFreeHangLegRoom;
}

int32_t TryGrabFromReach(Item* item, CollisionProbe* probe) {
  int32_t edge;
  int16_t snapped;
  // From a reach the floor must be at least 200 below the centre; the free-hang test picks the
  // grab animation.
  if (probe->mid_floor < 200 || !can_grab(item, *probe, &edge, &snapped)) return 0;
  take_hold(item, *probe, IsFreeHangSpot(item, snapped) ? kAnimFreeHangGrab : kAnimHangGrab, edge, snapped);
  return 1;
}

int32_t TryGrabFromJumpUp(Item* item, CollisionProbe* probe) {
  int32_t edge;
  int16_t snapped;
  // From a jump up no floor distance is required.
  if (!can_grab(item, *probe, &edge, &snapped)) return 0;
  take_hold(item, *probe, kAnimHangFromJumpUp, edge, snapped);
  return 1;
}

void CollideHang(Item* item, CollisionProbe* probe) {
  // Along the ledge first: a floor near the feet there (or a wall) ends a shimmy.
  probe_at(item, probe, kNoDropLimit, kNoRiseLimit, 0, player.move_angle);
  // Taken before move_angle is reset below, so it tests along the heading the caller set, sideways
  // for a shimmy.
  const bool blocked_along = probe->front_floor < 200;

  item->fall_speed = 0;
  item->status &= uint16_t(~kStatusFalling);
  player.move_angle = item->pose.yaw;
  // The yaw rounded to its nearest quadrant: yaw 16384 gives (16384 + 8192) >> 14 = 1 and a nudge
  // of 2 along +x before the facing probe; 0 nudges +z, 2 -z, 3 -x.
  const int32_t quadrant = (uint16_t(item->pose.yaw + 8192) >> 14) & 3;
  switch (quadrant) {
    case 0:
      item->pose.z += 2;
      break;
    case 1:
      item->pose.x += 2;
      break;
    case 2:
      item->pose.z -= 2;
      break;
    default:
      item->pose.x -= 2;
      break;
  }
  probe_at(item, probe, kNoDropLimit, -kStepHeight, 0, item->pose.yaw);

  // Without action held, or with no hit points, the hands let go: the body is moved so its bounds
  // top is 2 off the ledge height, shifted out, and dropped in the jump-up state with speed 2 and
  // fall speed 1, hands free.
  if (!(input_bits & kInputAction) || item->hit_points <= 0) {
    SetPlayerAnim(item, kAnimLetGo);
    item->current_state = item->goal_state = kStateJumpUp;
    item->pose.y += probe->front_floor - bounds_top(item) + 2;
    item->pose.x += probe->shift.x;
    item->pose.z += probe->shift.z;
    item->speed = 2;
    item->fall_speed = 1;
    item->status |= kStatusFalling;
    player.hands = kHandsFree;
    return;
  }
  // The hang holds when the ledge is level within 60, a ceiling is above the centre, the wall is
  // still ahead and the sideways probe was not blocked; the shift is applied only on the axis the
  // body faces, and the height follows the edge within 256.
  if (abs32(probe->left_floor - probe->right_floor) < kLevelGrabDifference && probe->mid_ceiling < 0 &&
      probe->coll_type == kCollFront && !blocked_along) {
    if (quadrant & 1) item->pose.x += probe->shift.x;
    else item->pose.z += probe->shift.z;
    const int32_t e = probe->front_floor - bounds_top(item);
    if (e >= -256 && e <= 256) item->pose.y += e;
    return;
  }
  // Otherwise this frame's movement is undone, and a shimmy stops into a still hang.
  back_to_old(item, *probe);
  if (item->current_state == kStateShimmyLeft || item->current_state == kStateShimmyRight) {
    item->current_state = item->goal_state = kStateHang;
    SetPlayerAnim(item, kAnimHangStill);
  }
}

void ProbeFixedSpot(Item* item, CollisionProbe* probe) {
  // Flags are ORed in; player.move_angle follows the yaw.
  probe->flags |= kProbeSteepIsWall | kProbeSteepIsPit;
  player.move_angle = item->pose.yaw;
  probe_at(item, probe, kStepHeight, -kStepHeight, 0, player.move_angle);
}

namespace {
// Lands on the floor under the centre in `state`, or dies of the fall.
void land(Item* item, const CollisionProbe& probe, int16_t state) {
  // The damage test reads fall_speed, so it runs before the speed is cleared.
  item->goal_state = ApplyFallDamage(item) ? int16_t(kStateDeath) : state;
  item->fall_speed = 0;
  item->pose.y += probe.mid_floor;
  item->status &= uint16_t(~kStatusFalling);
}
}   // namespace

void CollideSideJump(Item* item, CollisionProbe* probe) {
  // Probes along player.move_angle, set by PlayerSideJumpCollision, with the air limits.
  probe_at(item, probe, kNoDropLimit, -kStepHeight, 192, player.move_angle);
  TestWallInAir(item, probe);
  if (item->fall_speed > 0 && probe->mid_floor <= 0) land(item, *probe, kStateStand);
}

void CollideSlide(Item* item, CollisionProbe* probe) {
  // A slide's rise limit is 512 rather than the step height.
  probe_at(item, probe, kNoDropLimit, -512, 0, player.move_angle);
  if (TestHeadHit(item, probe)) return;
  TestWallOnGround(item, probe);
  // Over 200 below: a forward slide falls forward and a backward one falls back, from rest.
  if (probe->mid_floor > 200) {
    if (item->current_state == kStateSlide) {
      SetPlayerAnim(item, kAnimFallForward);
      item->current_state = item->goal_state = kStateForwardJump;
    } else {
      SetPlayerAnim(item, kAnimFallBack);
      item->current_state = item->goal_state = kStateFallBack;
    }
    item->fall_speed = 0;
    item->status |= kStatusFalling;
    return;
  }
  // TestSlope may turn the slide around or change its angle; its result is ignored, and the feet
  // follow the floor either way.
  TestSlope(item, probe);
  item->pose.y += probe->mid_floor;
  // Once the floor is flat the goal becomes stand.
  if (abs32(probe->tilt_x) <= 2 && abs32(probe->tilt_z) <= 2) item->goal_state = kStateStand;
}
