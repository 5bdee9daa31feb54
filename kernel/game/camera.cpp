// The camera: what it watches, its view modes and its move toward the ideal
// point, bounce and shake, and the underwater ambience.
#include "kernel/game/camera.h"

#include "kernel/game/cutscene.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/line_of_sight.h"
#include "kernel/world/random.h"
#include "kernel/world/sectors.h"
#include "kernel/world/sound_effects.h"
#include "objects/player.h"
#include "platform/cd_audio.h"
#include "render/geometry/maths.h"
#include "render/geometry/matrix.h"

namespace {

// Chase and look keep the camera 1536 from the target and combat 2560; each divisor makes
// StepCameraToIdeal close 1/divisor of the remaining gap per frame, 1/12 in chase.
constexpr int32_t kChaseDistance = 1536;
constexpr int32_t kCombatDistance = 2560;
constexpr int32_t kElevationLimit = 15470;
constexpr int32_t kClearance = 256;
constexpr int32_t kChaseDivisor = 12;
constexpr int32_t kLookDivisor = 4;
constexpr int32_t kCombatDivisor = 8;
constexpr int32_t kLookYawLimit = 9100;
constexpr int32_t kHeadTurnStep = 728;
constexpr int32_t kLookTargetMargin = 306;
constexpr int32_t kFixedMargin = 256;
constexpr int32_t kUnderwaterEffect = 60;

// A room index outside the table counts as dry rather than being read.
bool water_room(int16_t room) { return room >= 0 && room < room_count && (rooms[room].flags & kRoomWater); }

// Moves an angle at most kHeadTurnStep toward goal per call: from 0 toward 1000 it gives 728, then
// 1000 on the next call.
int16_t turn_toward(int16_t current, int32_t goal) {
  const int32_t diff = goal - current;
  if (diff > kHeadTurnStep) return int16_t(current + kHeadTurnStep);
  if (diff < -kHeadTurnStep) return int16_t(current - kHeadTurnStep);
  return int16_t(goal);
}

// The ideal point `target_distance` from the target along heading and elevation.
RoomPoint ideal_from_target(int32_t heading, int32_t elevation) {
  CameraState& c = camera_state;
  // h is the horizontal part of target_distance at this elevation; its square is kept for
  // CameraClipCircular, and the point lies h back from the target against the heading, in the
  // camera's current room until later lookups.
  const int32_t h = Cosine(elevation) * c.target_distance >> 14;
  c.target_square = h * h;
  RoomPoint ideal;
  ideal.y = c.target.y + (Sine(elevation) * c.target_distance >> 14);
  ideal.x = c.target.x - (h * Sine(heading) >> 14);
  ideal.z = c.target.z - (h * Cosine(heading) >> 14);
  ideal.room = c.pos.room;
  return ideal;
}

void underwater_ambience() {
  CameraState& c = camera_state;
  // Acts only on a change between dry and water rooms, so the effect starts once on entering;
  // leaving restores music only when music_volume is nonzero.
  if (water_room(c.pos.room)) {
    if (!c.underwater) {
      mn_play_effect(kUnderwaterEffect, nullptr, 2);
      S_SetMusicVolume(0);
      c.underwater = 1;
    }
  } else if (c.underwater) {
    mn_silence_effect(kUnderwaterEffect, nullptr);
    if (music_volume) S_SetMusicVolume(MusicVolumeToCD(music_volume));
    c.underwater = 0;
  }
}

// The player's head and torso turn toward an item the camera was asked to
// look at, when it lies within the head's reach; the view turns to look mode.
void look_at_item_from_chase(int32_t watched_y) {
  CameraState& c = camera_state;
  Item* item = c.item;
  const int16_t* b = GetBlendedBounds(item);
  const int32_t item_mid = item->pose.y + (b[kFrameYMin] + b[kFrameYMax]) / 2;
  // The offsets are widened to 64 bits so their squares cannot overflow, and the sum is clamped to
  // 32 bits for SquareRoot.
  const int64_t dx = int64_t(item->pose.x) - player_item->pose.x;
  const int64_t dz = int64_t(item->pose.z) - player_item->pose.z;
  const uint64_t square = uint64_t(dx * dx + dz * dz);
  const int32_t d = SquareRoot(square > 0xffffffffu ? 0xffffffffu : uint32_t(square));
  // Both halved toward zero as 16-bit angles.
  const int32_t h = int16_t(ArcTangent2(int32_t(dz), int32_t(dx)) - player_item->pose.yaw) / 2;
  const int32_t e = int16_t(ArcTangent2(d, watched_y - item_mid)) / 2;
  if (h > -kLookYawLimit && h < kLookYawLimit && e > -kElevationLimit && e < kElevationLimit) {
    player.head_yaw = turn_toward(player.head_yaw, h);
    player.torso_yaw = player.head_yaw;
    player.head_pitch = turn_toward(player.head_pitch, e);
    player.torso_pitch = player.head_pitch;
    c.type = kCameraLook;
    item->status |= kStatusSeen;
  }
}

}   // namespace

void CameraToProgramStart() { camera_state = CameraState{}; }

void ClearCameraUnderwater() { camera_state.underwater = 0; }

// Without a player the eye and target keep their old points; the rest returns to a chase view, and
// UpdateCamera runs at once so a player's view is set now.
void ResetCamera() {
  CameraState& c = camera_state;
  if (player_item) {
    c.target = {player_item->pose.x, player_item->pose.y - 1024, player_item->pose.z, player_item->room};
    c.pos = {c.target.x, c.target.y, c.target.z - 100, c.target.room};
  }
  c.item = nullptr;
  c.frame_ticks = 1;
  c.flags = 0;
  c.bounce = 0;
  c.target_distance = kChaseDistance;
  c.number = -1;
  c.type = kCameraChase;
  UpdateCamera();
}

// Ambience first, then either the in-level recorded camera or a target taken from the watched item
// and one view mode, then the reset of one-frame requests.
void UpdateCamera() {
  CameraState& c = camera_state;
  if (!player_item) return;
  underwater_ambience();
  if (c.type == kCameraCutSceneType) {
    CutSceneCameraInLevel();
    return;
  }
  // gentle_slopes_only is 1 for the height lookups made before the camera steps, unless flags is
  // 2; StepCameraToIdeal and the end of this function clear it.
  if (c.flags != 2) gentle_slopes_only = 1;

  const int32_t fixed = c.item && (c.type == kCameraFixed || c.type == kCameraHeavyFixed);
  Item* watched = fixed ? c.item : player_item;
  const int16_t* b = GetBlendedBounds(watched);
  const int32_t mid_z = (b[kFrameZMin] + b[kFrameZMax]) / 2;
  // Fixed views aim at the middle of the item's height, others three quarters of the way from YMax
  // to YMin: YMin -762 and YMax 0 give -2286 >> 2 = -572.
  int32_t y = fixed ? watched->pose.y + (b[kFrameYMin] + b[kFrameYMax]) / 2
                    : watched->pose.y + b[kFrameYMax] + ((3 * (b[kFrameYMin] - b[kFrameYMax])) >> 2);

  if (c.item && !fixed) look_at_item_from_chase(y);

  if (c.type == kCameraLook || c.type == kCameraCombat) {
    c.target.room = watched->room;
    y -= kClearance;
    // After a fixed view the target height snaps and speed 1 makes the camera jump; otherwise it
    // eases by a quarter of the gap.
    if (c.was_fixed) {
      c.target.y = y;
      c.speed = 1;
    } else {
      c.target.y += (y - c.target.y) >> 2;
      c.speed = int16_t(c.type == kCameraLook ? kLookDivisor : kCombatDivisor);
    }
    c.was_fixed = 0;
    if (c.type == kCameraLook) CameraModeLook(watched);
    else CameraModeCombat(watched);
  } else {
    c.target.x = watched->pose.x;
    c.target.z = watched->pose.z;
    // flags 1 moves the target along the item's heading by the middle of its z bounds.
    if (c.flags == 1) {
      c.target.x += mid_z * Sine(watched->pose.yaw) >> 14;
      c.target.z += mid_z * Cosine(watched->pose.yaw) >> 14;
    }
    c.target.room = watched->room;
    // On a change between fixed and free the target height snaps and the step speed becomes 1.
    if (c.was_fixed != fixed) {
      c.was_fixed = 1;
      c.target.y = y;
      c.speed = 1;
    } else {
      c.target.y += (y - c.target.y) / 4;
      c.was_fixed = 0;
    }
    int16_t room = c.target.room;
    const Sector* sector = FindSector(c.target.x, c.target.y, c.target.z, &room);
    if (GetHeight(sector, c.target.x, c.target.y, c.target.z) < c.target.y) gentle_slopes_only = 0;
    // A fixed camera the level does not have is watched from the chase view.
    const bool camera_exists = c.number >= 0 && c.number < fixed_camera_count;
    // This range test keeps c.number valid for CameraModeFixed, which indexes fixed_cameras with
    // it directly.
    if (c.type == kCameraChase || c.flags == 3 || !camera_exists) CameraModeChase(watched);
    else CameraModeFixed();
  }

  c.last = c.number;
  c.was_fixed = fixed;
  // Requests last one frame: all but a heavy fixed camera that still has a number return to chase
  // here, so callers ask again each frame.
  if (c.type != kCameraHeavyFixed || c.last == -1) {
    c.type = kCameraChase;
    c.last_item = c.item;
    c.target_elevation = 0;
    c.target_angle = 0;
    c.target_distance = kChaseDistance;
    c.number = -1;
    c.item = nullptr;
    c.flags = 0;
  }
  gentle_slopes_only = 0;
}

void CameraModeChase(Item* item) {
  CameraState& c = camera_state;
  // The requested elevation plus the item's pitch, clamped to plus or minus kElevationLimit and
  // kept for the next frame.
  int32_t elevation = c.target_elevation + item->pose.pitch;
  if (elevation > kElevationLimit) elevation = kElevationLimit;
  if (elevation < -kElevationLimit) elevation = -kElevationLimit;
  c.target_elevation = int16_t(elevation);
  RoomPoint ideal = ideal_from_target(item->pose.yaw + c.target_angle, elevation);
  ShiftCameraClearOfWalls(&ideal, CameraClipCircular);
  StepCameraToIdeal(&ideal, c.was_fixed ? c.speed : kChaseDivisor);
}

void CameraModeCombat(Item* item) {
  CameraState& c = camera_state;
  c.target.x = item->pose.x;
  c.target.z = item->pose.z;
  // With a target the view follows the aim angles, otherwise the head and torso turns added to the
  // item's pose.
  if (player.target) {
    c.target_angle = int16_t(item->pose.yaw + player.aim_yaw);
    c.target_elevation = int16_t(item->pose.pitch + player.aim_pitch);
  } else {
    c.target_angle = int16_t(item->pose.yaw + player.head_yaw + player.torso_yaw);
    c.target_elevation = int16_t(item->pose.pitch + player.head_pitch + player.torso_pitch);
  }
  c.target_distance = kCombatDistance;
  RoomPoint ideal = ideal_from_target(c.target_angle, c.target_elevation);
  ShiftCameraClearOfWalls(&ideal, CameraClipCircular);
  StepCameraToIdeal(&ideal, c.speed);
}

void CameraModeLook(Item* item) {
  CameraState& c = camera_state;
  const int32_t old_x = c.target.x, old_z = c.target.z;
  c.target.x = item->pose.x;
  c.target.z = item->pose.z;
  c.target_angle = int16_t(item->pose.yaw + player.head_yaw + player.torso_yaw);
  c.target_elevation = int16_t(item->pose.pitch + player.head_pitch + player.torso_pitch);
  c.target_distance = kChaseDistance;

  // Looking down moves the point looked at forward.
  const int32_t d = -(Sine(c.target_elevation) * 512) >> 14;
  // d is -512 times the elevation's sine in 2^14 units, laid along the item's yaw; if the moved
  // point is outside floor and ceiling the target returns over the item.
  c.target.x += d * Sine(item->pose.yaw) >> 14;
  c.target.z += d * Cosine(item->pose.yaw) >> 14;
  if (IsCameraPointBlocked(c.target.x, c.target.y, c.target.z, c.target.room)) {
    c.target.x = item->pose.x;
    c.target.z = item->pose.z;
  }
  c.target.y += ClampCameraInsideBox(&c.target, kLookTargetMargin);

  // The ideal is built from the full new target before the target's x and z ease only 1/speed of
  // the way from their old values; speed 0 or less counts as 1.
  RoomPoint ideal = ideal_from_target(c.target_angle, c.target_elevation);
  ShiftCameraClearOfWalls(&ideal, CameraClipLinear);
  const int32_t speed = c.speed > 0 ? c.speed : 1;
  c.target.x = old_x + (c.target.x - old_x) / speed;
  c.target.z = old_z + (c.target.z - old_z) / speed;
  StepCameraToIdeal(&ideal, c.speed);
}

void CameraModeFixed() {
  CameraState& c = camera_state;
  // Without a clear line from the target the fixed point is pulled inside its box.
  const CameraPoint& point = fixed_cameras[c.number];
  RoomPoint ideal{point.x, point.y, point.z, point.room};
  if (!HasLineOfSight(&c.target, &ideal)) ClampCameraInsideBox(&ideal, kFixedMargin);
  c.was_fixed = 1;
  StepCameraToIdeal(&ideal, c.speed);
  // A running timer counts down and becomes -1 on reaching zero, so a finished timer differs from
  // 0, which means none is running.
  if (c.timer != 0) {
    --c.timer;
    if (c.timer == 0) c.timer = -1;
  }
}

void StepCameraToIdeal(const RoomPoint* ideal, int32_t divisor) {
  CameraState& c = camera_state;
  if (divisor < 1) divisor = 1;
  // pos.x 0, ideal 1200 and divisor 12 move it 100 this frame, then 91, easing in.
  c.pos.x += int32_t((int64_t(ideal->x) - c.pos.x) / divisor);
  c.pos.y += int32_t((int64_t(ideal->y) - c.pos.y) / divisor);
  c.pos.z += int32_t((int64_t(ideal->z) - c.pos.z) / divisor);
  c.pos.room = ideal->room;
  gentle_slopes_only = 0;

  const Sector* sector = FindSector(c.pos.x, c.pos.y, c.pos.z, &c.pos.room);
  int32_t h = GetHeight(sector, c.pos.x, c.pos.y, c.pos.z) - kClearance;
  // Only when both the stepped point and the ideal are within kClearance of the floor or below it;
  // h is then measured again at the pulled-back point.
  if (h <= c.pos.y && h <= ideal->y) {
    // Below the floor: back along the line from the target to where it is clear.
    HasLineOfSight(&c.target, &c.pos);
    sector = FindSector(c.pos.x, c.pos.y, c.pos.z, &c.pos.room);
    h = GetHeight(sector, c.pos.x, c.pos.y, c.pos.z) - kClearance;
  }
  int32_t ceiling = GetCeiling(sector, c.pos.x, c.pos.y, c.pos.z) + kClearance;
  if (h < ceiling) h = ceiling = (h + ceiling) >> 1;

  if (c.bounce > 0) {
    c.pos.y += c.bounce;
    c.target.y += c.bounce;
    c.bounce = 0;
  } else if (c.bounce < 0) {
    // A shake: random offsets of up to the amplitude, dying away.
    const int32_t sx = c.bounce * (NextLogicRandom() - 0x4000) / 0x7fff;
    const int32_t sy = c.bounce * (NextLogicRandom() - 0x4000) / 0x7fff;
    const int32_t sz = c.bounce * (NextLogicRandom() - 0x4000) / 0x7fff;
    c.pos.x += sx;
    c.target.x += sx;
    c.pos.y += sy;
    c.target.y += sy;
    c.pos.z += sz;
    c.target.z += sz;
    // KEPT: a shake that passes zero ends with a one-frame jolt of what is left.
    c.bounce += 5;
  }

  // view_lift brings the drawn eye between h and ceiling without changing pos.y, so the easing
  // keeps its own point.
  c.view_lift = c.pos.y > h ? h - c.pos.y : (c.pos.y < ceiling ? ceiling - c.pos.y : 0);
  // The eye lifted across a room boundary is in that room: the frame is
  // drawn from it.
  FindSector(c.pos.x, c.pos.y + c.view_lift, c.pos.z, &c.pos.room);
  SetViewLookAt(c.pos.x, c.pos.y + c.view_lift, c.pos.z, c.target.x, c.target.y, c.target.z, 0);
  c.actual_angle = int16_t(ArcTangent2(c.target.z - c.pos.z, c.target.x - c.pos.x));
}
