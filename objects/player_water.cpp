// The player in the water: the underwater states (swim, glide, tread, the
// dive in and the death that floats up), the surface states (tread with
// its look mode, the four swims, the dive on a held jump, the climb out
// onto a ledge) and the water current that carries her along its boxes.
#include "objects/player_water.h"

#include "kernel/world/camera.h"
#include "kernel/world/collision.h"
#include "kernel/world/collision_probe.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/sectors.h"
#include "objects/creature_ai.h"
#include "objects/player.h"
#include "objects/player_routines.h"
#include "platform/input.h"
#include "render/geometry/maths.h"

namespace {

// Per-frame control and collision routines for the player in water, driven through the shared
// player globals and the frame's collision probe. The control routines read the held inputs, steer
// her pose, set fall_speed (her swim speed here) and pick the next goal_state. The collision
// routines probe around her, push her out and react to the contact type. Underwater, swimming
// speeds her up, gliding and treading slow her down, and death slows her, levels her pitch and
// floats her toward the surface. At the surface, the four swims share one helper, tread handles
// the look mode and counts held jump frames toward a dive, and the collision either dives when the
// surface is lost or tries the climb out. ApplyWaterFlow pulls her toward the next step of a
// planned route and then runs the swim probe on the result.
constexpr int16_t kSwimPitchStep = 364;
constexpr int16_t kSwimYawStep = 1092;
constexpr int16_t kSwimRollStep = 546;
constexpr int16_t kMaxSwimSpeed = 200;
constexpr int16_t kSwimAccel = 8;
constexpr int16_t kGlideDecel = 6;
constexpr int16_t kGlideTreadSpeed = 133;   // a glide this slow or slower treads water
constexpr int16_t kDivePitchStep = 182;
constexpr int16_t kWallPitch = 6370;   // steeper than this a wall bends the pitch instead of stopping
constexpr int16_t kCeilingPitch = -8190;
constexpr int32_t kSwimBodyHeight = 400;
constexpr int32_t kSwimProbeDrop = 200;   // the probe point lies this far below y: the body spans +-200
constexpr int32_t kFloatUpGap = 100;
constexpr int32_t kFloatUpStep = 5;

constexpr int16_t kMaxSurfaceSpeed = 60;
constexpr int16_t kSurfaceAccel = 8;
constexpr int16_t kSurfaceTreadDecel = 4;
constexpr int16_t kSurfaceTurn = 728;
constexpr int16_t kSurfaceSideTurn = 364;
constexpr int16_t kLookStep = 546;
constexpr int16_t kLookYawLimit = 9100;
constexpr int16_t kLookPitchLimit = 7280;
constexpr int16_t kDiveHoldFrames = 9;   // the tenth consecutive frame with jump held dives
constexpr int16_t kSurfaceDiveSpeed = 80;
constexpr int16_t kDivePitch = -8190;
constexpr int32_t kSurfaceBodyHeight = 700;
// Any of these contact bits makes PlayerSurfaceCollision put her back at the probe's old position
// with zero speed.
constexpr int32_t kSurfaceStopMask = kCollFront | kCollTop | kCollTopFront | kCollClamp;
// When the surface height minus her y is this or lower she is switched to the dive; for example, a
// surface at 900 with y at 1000 gives -100.
constexpr int32_t kSurfaceLostGap = -100;

bool held(int32_t bits) { return (input_bits & bits) != 0; }
bool dead(const Item* item) { return item->hit_points <= 0; }

// Moves value one step toward zero and snaps to 0 within a step: toward_zero(500, 364) is 136, and
// toward_zero(-200, 364) is 0.
int16_t toward_zero(int16_t value, int16_t step) {
  if (value > -step && value < step) return 0;
  return int16_t(value > 0 ? value - step : value + step);
}
// Clamped at 0: speed_down(5, 8) is 0.
int16_t speed_down(int16_t speed, int16_t step) { return int16_t(speed - step < 0 ? 0 : speed - step); }
// Clamped at limit: speed_up(196, 8, 200) is 200.
int16_t speed_up(int16_t speed, int16_t step, int16_t limit) {
  return int16_t(speed + step > limit ? limit : speed + step);
}

// Forward noses down, back noses up; left and right turn and roll.
void steer_underwater(Item* item) {
  // Forward wins over back and left wins over right. The int16_t casts keep the angles in 16 bits,
  // so long turns wrap around.
  if (held(kInputForward)) {
    item->pose.pitch = int16_t(item->pose.pitch - kSwimPitchStep);
  } else if (held(kInputBack)) {
    item->pose.pitch = int16_t(item->pose.pitch + kSwimPitchStep);
  }
  if (held(kInputLeft)) {
    item->pose.yaw = int16_t(item->pose.yaw - kSwimYawStep);
    item->pose.roll = int16_t(item->pose.roll - kSwimRollStep);
  } else if (held(kInputRight)) {
    item->pose.yaw = int16_t(item->pose.yaw + kSwimYawStep);
    item->pose.roll = int16_t(item->pose.roll + kSwimRollStep);
  }
}

// Dead, she sinks into the death (false); alive, the input steers her.
bool steer_while_alive(Item* item) {
  // Only the goal state changes, and the caller returns without steering or touching the speed.
  if (dead(item)) {
    item->goal_state = kStateUnderwaterDeath;
    return false;
  }
  steer_underwater(item);
  return true;
}

// A front contact: a steep pitch grows away from level, a level one stops.
void front_contact(Item* item) {
  // With kWallPitch at 6370, a pitch of 7000 grows to 7364 and slides her along the wall, while a
  // pitch of 3000 zeroes her speed.
  if (item->pose.pitch > kWallPitch) {
    item->pose.pitch = int16_t(item->pose.pitch + kSwimPitchStep);
  } else if (item->pose.pitch < -kWallPitch) {
    item->pose.pitch = int16_t(item->pose.pitch - kSwimPitchStep);
  } else {
    item->fall_speed = 0;
  }
}

// Shared by the held-jump dive in surface tread and by the lost-surface case in
// PlayerSurfaceCollision. It sets the dive state and animation directly, points her nose down at
// kDivePitch at speed 80, and switches water_state to kUnderwater.
void dive_from_surface(Item* item) {
  item->goal_state = kStateSwim;
  item->current_state = kStateDive;
  SetPlayerAnim(item, kAnimSurfaceDive);
  item->pose.pitch = kDivePitch;
  item->fall_speed = kSurfaceDiveSpeed;
  player.water_state = kUnderwater;
}

// The surface swims: turn, keep going while their input lasts, speed up.
void surface_move_control(Item* item, int16_t turn, bool keep_going) {
  if (dead(item)) {
    item->goal_state = kStateUnderwaterDeath;
    return;
  }
  // Cleared on every surface swim frame, so a jump held during a swim starts its dive count from
  // zero once she treads again.
  player.dive_hold = 0;
  if (held(kInputLeft)) {
    item->pose.yaw = int16_t(item->pose.yaw - turn);
  } else if (held(kInputRight)) {
    item->pose.yaw = int16_t(item->pose.yaw + turn);
  }
  // When the state's own input ends she goes back to tread, but the speed still grows on this
  // frame.
  if (!keep_going) item->goal_state = kStateSurfaceTread;
  item->fall_speed = speed_up(item->fall_speed, kSurfaceAccel, kMaxSurfaceSpeed);
}

// A contact of the swim probe: walls bend or stop her, a ceiling noses her
// down (only while she is not already steeply down when `ceiling_floor`).
void swim_contact(Item* item, int16_t coll_type, bool ceiling_floor) {
  // kCollTopFront stops her outright, without the pitch bend of a plain front contact. A left
  // contact adds kWallGlance to her yaw and a right contact subtracts it.
  switch (coll_type) {
    case kCollFront:
      front_contact(item);
      break;
    case kCollTopFront:
      item->fall_speed = 0;
      break;
    case kCollLeft:
      item->pose.yaw = int16_t(item->pose.yaw + kWallGlance);
      break;
    case kCollRight:
      item->pose.yaw = int16_t(item->pose.yaw - kWallGlance);
      break;
    case kCollTop:
      // With ceiling_floor set, a pitch already below kCeilingPitch is left alone: a pitch of
      // -9000 stays, while -8000 becomes -8364.
      if (!ceiling_floor || item->pose.pitch >= kCeilingPitch) {
        item->pose.pitch = int16_t(item->pose.pitch - kSwimPitchStep);
      }
      break;
    default:
      break;
  }
}

// A floor above the probe point lifts her onto it, nose up.
void rise_off_floor(Item* item, const CollisionProbe& probe) {
  // A negative mid_floor puts the floor above the probe point; adding it to y lifts her by that
  // much, so -30 lifts her 30 and pitches her up one step.
  if (probe.mid_floor < 0) {
    item->pose.y += probe.mid_floor;
    item->pose.pitch = int16_t(item->pose.pitch + kSwimPitchStep);
  }
}

}   // namespace

// ---- Underwater ----

void PlayerSwimControl(Item* item, CollisionProbe*) {
  // Holding jump keeps her swimming and speeds her up by 8 a frame up to 200; letting go moves her
  // to the glide.
  if (!steer_while_alive(item)) return;
  item->fall_speed = speed_up(item->fall_speed, kSwimAccel, kMaxSwimSpeed);
  if (!held(kInputJump)) item->goal_state = kStateGlide;
}

void PlayerGlideControl(Item* item, CollisionProbe*) {
  if (!steer_while_alive(item)) return;
  // The deceleration still runs after jump asks for the swim, and a speed of 133 or less then
  // overrides that goal with tread.
  if (held(kInputJump)) item->goal_state = kStateSwim;
  item->fall_speed = speed_down(item->fall_speed, kGlideDecel);
  if (item->fall_speed <= kGlideTreadSpeed) item->goal_state = kStateUnderwaterTread;
}

void PlayerTreadControl(Item* item, CollisionProbe*) {
  if (!steer_while_alive(item)) return;
  if (held(kInputJump)) item->goal_state = kStateSwim;
  // She slows by 6 a frame down to 0 and leaves tread only on a held jump.
  item->fall_speed = speed_down(item->fall_speed, kGlideDecel);
}

void PlayerDiveControl(Item* item, CollisionProbe*) {
  // Only forward steers the dive, tilting her further by 182 a frame, and there is no death check.
  if (held(kInputForward)) item->pose.pitch = int16_t(item->pose.pitch - kDivePitchStep);
}

void PlayerUnderwaterDeathControl(Item* item, CollisionProbe*) {
  // Her speed drops by 8 a frame to 0 while her pitch levels toward 0 by 364 a frame.
  item->fall_speed = speed_down(item->fall_speed, kSwimAccel);
  item->pose.pitch = toward_zero(item->pose.pitch, kSwimPitchStep);
}

void PlayerSwimCollision(Item* item, CollisionProbe* probe) {
  // Upside down (past straight up or down) she moves backwards.
  const int16_t pitch = item->pose.pitch;
  const int16_t facing = pitch >= -16384 && pitch <= 16384 ? item->pose.yaw : int16_t(item->pose.yaw + 32768);
  player.move_angle = facing;
  probe->facing = facing;
  ProbeCollision(probe, item->pose.x, item->pose.y + kSwimProbeDrop, item->pose.z, item->room, kSwimBodyHeight);
  // The shift comes before the contact checks, so the clamp stop and the pitch and yaw changes act
  // on the corrected position.
  ApplyCollisionShift(item, probe);

  // A clamp stops her and ends the frame's collision.
  if (probe->coll_type == kCollClamp) {
    item->fall_speed = 0;
    return;
  }
  swim_contact(item, probe->coll_type, true);
  rise_off_floor(item, *probe);
}

void PlayerUnderwaterDeathCollision(Item* item, CollisionProbe* probe) {
  // Every frame of this collision keeps her dead with no air and busy hands, whatever else set
  // them.
  item->hit_points = -1;
  player.air = -1;
  player.hands = kHandsBusy;
  const int16_t surface = FindWaterSurface(item->pose.x, item->pose.y, item->pose.z, item->room);
  // She rises 5 a frame only while a surface was found more than 100 above her: with the surface
  // at 800 and y at 1000 she moves to 995, and at y 880 she stops.
  if (surface != kNoFloor && surface < item->pose.y - kFloatUpGap) item->pose.y -= kFloatUpStep;
  // The ordinary swim collision then handles the walls and floors around her.
  PlayerSwimCollision(item, probe);
}

// Takes the strength stored in player.flow_strength, plans a step along flow_lot from her box, and
// pulls her toward that goal by at most the strength on each axis.
void ApplyWaterFlow(Item* item) {
  CollisionProbe* probe = &player_probe;
  const int32_t strength = player.flow_strength;
  // The strength is set afresh each frame the current's trigger is under her.
  player.flow_strength = 0;

  int16_t room = item->room;
  const Sector* sector = FindSector(item->pose.x, item->pose.y, item->pose.z, &room);
  // The box is -1 when there is no sector under her or the sector has no box.
  item->box = sector && sector->box != kNoBox ? int16_t(sector->box) : int16_t(-1);

  Vector3 goal{item->pose.x, item->pose.y, item->pose.z};
  // A zero result from PlanStep leaves her in place and skips the probe, with the strength already
  // cleared.
  if (PlanStep(&goal, item, &player.flow_lot) == 0) return;

  // Each axis moves toward the goal by at most strength. With a strength of 20, a gap of 50 moves
  // 20 and a gap of -8 moves -8; a strength of 0 leaves her where she is.
  const auto pull = [strength](int32_t& v, int32_t target) {
    const int32_t d = target - v;
    v += d > strength ? strength : d < -strength ? -strength : d;
  };
  pull(item->pose.x, goal.x);
  pull(item->pose.z, goal.z);
  pull(item->pose.y, goal.y);

  // The facing follows her real displacement since probe->old, which this function stores at its
  // end.
  probe->facing = int16_t(ArcTangent2(item->pose.z - probe->old.z, item->pose.x - probe->old.x));
  ProbeCollision(probe, item->pose.x, item->pose.y + kSwimProbeDrop, item->pose.z, item->room, kSwimBodyHeight);
  // No lower bound on the ceiling's push here; a clamp does nothing.
  swim_contact(item, probe->coll_type, false);
  rise_off_floor(item, *probe);
  // The shift comes after the contact reactions, the reverse of PlayerSwimCollision.
  ApplyCollisionShift(item, probe);
  probe->old = {item->pose.x, item->pose.y, item->pose.z};
}

// ---- At the surface ----

void PlayerSurfaceSwimControl(Item* item, CollisionProbe*) {
  // Jump ends the forward swim even with forward held, so she returns to tread, where the held
  // jump counts toward a dive.
  surface_move_control(item, kSurfaceTurn, held(kInputForward) && !held(kInputJump));
}
void PlayerSurfaceBackControl(Item* item, CollisionProbe*) {
  // The back and side swims turn at half the forward rate.
  surface_move_control(item, kSurfaceSideTurn, held(kInputBack));
}
void PlayerSurfaceLeftControl(Item* item, CollisionProbe*) {
  surface_move_control(item, kSurfaceSideTurn, held(kInputStepLeft));
}
void PlayerSurfaceRightControl(Item* item, CollisionProbe*) {
  surface_move_control(item, kSurfaceSideTurn, held(kInputStepRight));
}

void PlayerSurfaceTreadControl(Item* item, CollisionProbe*) {
  // Her speed drops by 4 before the death check, so she slows even while dying.
  item->fall_speed = speed_down(item->fall_speed, kSurfaceTreadDecel);
  if (dead(item)) {
    item->goal_state = kStateUnderwaterDeath;
    return;
  }
  // Look mode takes over the direction inputs and leaves the state unchanged. Each press moves the
  // head 546, and stepping stops once the head passes 9100 of yaw or 7280 of pitch either way.
  if (held(kInputLook)) {
    camera_state.type = kCameraLook;
    if (held(kInputLeft)) {
      if (player.head_yaw > -kLookYawLimit) player.head_yaw = int16_t(player.head_yaw - kLookStep);
    } else if (held(kInputRight)) {
      if (player.head_yaw < kLookYawLimit) player.head_yaw = int16_t(player.head_yaw + kLookStep);
    }
    // The torso follows half the head's yaw but none of its pitch.
    player.torso_yaw = int16_t(player.head_yaw / 2);
    if (held(kInputForward)) {
      if (player.head_pitch > -kLookPitchLimit) player.head_pitch = int16_t(player.head_pitch - kLookStep);
    } else if (held(kInputBack)) {
      if (player.head_pitch < kLookPitchLimit) player.head_pitch = int16_t(player.head_pitch + kLookStep);
    }
    player.torso_pitch = 0;
    return;
  }
  // The camera goes back to chase only if look was its type.
  if (camera_state.type == kCameraLook) camera_state.type = kCameraChase;
  if (held(kInputLeft)) {
    item->pose.yaw = int16_t(item->pose.yaw - kSurfaceTurn);
  } else if (held(kInputRight)) {
    item->pose.yaw = int16_t(item->pose.yaw + kSurfaceTurn);
  }
  if (held(kInputForward)) {
    item->goal_state = kStateSurfaceSwim;
  } else if (held(kInputBack)) {
    item->goal_state = kStateSurfaceBack;
  }
  // The side steps are checked after forward and back, so a held step overrides them.
  if (held(kInputStepLeft)) {
    item->goal_state = kStateSurfaceLeft;
  } else if (held(kInputStepRight)) {
    item->goal_state = kStateSurfaceRight;
  }
  // Releasing jump resets the count, so only consecutive held frames lead to a dive.
  if (!held(kInputJump)) {
    player.dive_hold = 0;
    return;
  }
  if (player.dive_hold == kDiveHoldFrames) dive_from_surface(item);
  // The count is compared before it grows and saturates at INT16_MAX, so a very long hold cannot
  // wrap back round to 9.
  if (player.dive_hold < INT16_MAX) ++player.dive_hold;
}

int32_t TryClimbOutOfWater(Item* item, CollisionProbe* probe) {
  // Every test must pass before anything moves. She must face along her movement, touch a front
  // wall and hold action. The side floors must differ by less than 60, the front ceiling must not
  // be below the probe point and the middle ceiling must lie above -383. The front floor plus 700
  // must fall in (-512, 100].
  if (player.move_angle != item->pose.yaw || probe->coll_type != kCollFront || !held(kInputAction)) return 0;
  const int32_t side_gap = probe->left_floor - probe->right_floor;
  if (side_gap <= -60 || side_gap >= 60 || probe->front_ceiling > 0 || probe->mid_ceiling >= -383) return 0;
  const int32_t ledge = probe->front_floor + kSurfaceBodyHeight;
  if (ledge <= -512 || ledge > 100) return 0;
  int16_t snapped = 0;
  if (!SnapToAxisWide(item->pose.yaw, &snapped)) return 0;

  // front_floor is measured from the probe point 700 below y, so front_floor + 695 places her 5
  // above the ledge; a front_floor of -650 moves y by 45.
  item->pose.y += probe->front_floor + 695;
  RefreshPlayerRoom(item, -381);
  // 100 into the ledge's sector along the snapped axis.
  const auto sector_start = [](int32_t v) { return v & ~1023; };
  switch (snapped) {
    case 0:
      item->pose.z = sector_start(item->pose.z) + 1124;
      break;
    case 16384:
      item->pose.x = sector_start(item->pose.x) + 1124;
      break;
    case -16384:
      item->pose.x = sector_start(item->pose.x) - 100;
      break;
    default:
      item->pose.z = sector_start(item->pose.z) - 100;
      break;
  }
  SetPlayerAnim(item, kAnimClimbOut);
  item->current_state = kStateClimbOut;
  item->goal_state = kStateStand;
  item->pose.roll = 0;
  item->speed = 0;
  item->fall_speed = 0;
  item->pose.yaw = snapped;
  item->pose.pitch = 0;
  player.hands = kHandsBusy;
  item->status &= uint16_t(~kStatusFalling);
  // She leaves with standing state, zero speeds, the falling flag cleared and water_state set to
  // land.
  player.water_state = kOnLand;
  return 1;
}

void PlayerSurfaceCollision(Item* item, CollisionProbe* probe) {
  // Back swims probe behind her and the side swims probe to the side; every other state probes
  // along her yaw.
  switch (item->current_state) {
    case kStateSurfaceBack:
      player.move_angle = int16_t(item->pose.yaw + 32768);
      break;
    case kStateSurfaceLeft:
      player.move_angle = int16_t(item->pose.yaw - 16384);
      break;
    case kStateSurfaceRight:
      player.move_angle = int16_t(item->pose.yaw + 16384);
      break;
    default:
      player.move_angle = item->pose.yaw;
      break;
  }
  probe->facing = player.move_angle;
  // The probe point sits a full body height of 700 below y, the same offset the ledge test in
  // TryClimbOutOfWater assumes.
  ProbeCollision(probe, item->pose.x, item->pose.y + kSurfaceBodyHeight, item->pose.z, item->room, kSurfaceBodyHeight);
  ApplyCollisionShift(item, probe);

  // A stop contact, or a floor above the probe point, undoes the frame's movement by restoring
  // probe->old and zeroing her speed; only plain side contacts turn her instead.
  if ((probe->coll_type & kSurfaceStopMask) != 0 || probe->mid_floor < 0) {
    item->fall_speed = 0;
    item->pose.x = probe->old.x;
    item->pose.y = probe->old.y;
    item->pose.z = probe->old.z;
  } else if (probe->coll_type == kCollLeft) {
    item->pose.yaw = int16_t(item->pose.yaw + kWallGlance);
  } else if (probe->coll_type == kCollRight) {
    item->pose.yaw = int16_t(item->pose.yaw - kWallGlance);
  }

  // Tested after the position fix, so a restored position is what gets checked.
  const int16_t surface = FindWaterSurface(item->pose.x, item->pose.y, item->pose.z, item->room);
  if (surface - item->pose.y <= kSurfaceLostGap) {
    dive_from_surface(item);
    return;
  }
  // The climb test uses this frame's probe, and its result is not needed here.
  TryClimbOutOfWater(item, probe);
}
