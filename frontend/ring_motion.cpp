// Ring motion programs and their per-tick stepping, the ring camera and light.
#include "frontend/ring_motion.h"

#include "frontend/inventory.h"
#include "render/geometry/maths.h"
#include "render/lighting.h"

namespace {

constexpr int32_t kHomeAngle = 49152;   // three quarters of a turn: the item in front
constexpr int32_t kHalfTurn = 32768;
constexpr int32_t kOpenFrames = 32;
constexpr int32_t kCameraStartY = -1536;
constexpr int32_t kCameraRingY = -256;
constexpr int32_t kCameraZ = 896;
constexpr int32_t kTitleCameraPitch = 1024;
constexpr int32_t kLookAtY = -96;
constexpr int32_t kRingLightScale = 24576;

// Integer division by the motion's frames (0 frames: no rate).
int32_t per_frame(int32_t distance, int32_t frames) { return frames != 0 ? distance / frames : 0; }

// This returns null for a missing item list or an out-of-range index, and then StepRingMotion
// moves only the ring.
RingItem* current_item(const RingState* ring) {
  if (ring->items == nullptr || ring->current < 0 || ring->current >= ring->item_count) return nullptr;
  return ring->items[ring->current];
}

}   // namespace

// The result wraps modulo 65536. With 8 items item_angle is 8192, so item 2 faces the camera at
// 49152 - 16384 = 32768.
int16_t RingHomeAngle(const RingState* ring) { return int16_t(kHomeAngle - ring->current * ring->item_angle); }

void InitRing(RingState* ring, int16_t ring_type, RingItem** items, int16_t item_count, int16_t current,
              RingMotion* motion) {
  ring->radius = 0;
  ring->ring_type = ring_type;
  ring->items = items;
  ring->item_count = item_count > 0 ? item_count : 1;   // every ring shown holds an item
  ring->current = current;
  // For example, 8 items give 8192 and 3 items give 21845, with the remainder dropped.
  ring->item_angle = int16_t(65536 / ring->item_count);
  ring->camera_pitch = inventory_mode == kInventoryTitleMode ? kTitleCameraPitch : 0;
  ring->turning = ring->turn_frames = ring->turn_target = 0;
  ring->turn_step = ring->turn_step_up = ring->turn_step_down = 0;
  ring->camera_position[0] = 0;
  ring->camera_position[1] = kCameraStartY;
  ring->camera_position[2] = kCameraZ;
  ring->camera_angles[0] = ring->camera_angles[1] = ring->camera_angles[2] = 0;
  ring->motion = motion;
  // The reset must come before the Move calls, because they divide their distances by frames_left.
  // It also zeroes every rate and target left from an earlier motion.
  ResetRingMotion(ring, kOpenFrames, kRingEntering, kRingIdle);
  // The radius goes from 0 to 688 over 32 frames at a rate of 21. The snap on the last frame makes
  // up the 16 lost to truncation.
  MoveRingRadius(ring, kRingRadius);
  // The camera's y goes from -1536 to -256, which is 40 per frame.
  MoveRingCameraY(ring, kCameraRingY);
  const int16_t home = RingHomeAngle(ring);
  // The rate is -32768 / 32 = -1024. Starting half a turn before home (set on the next line) and
  // falling half a turn more lands exactly on home modulo 65536. The rate does not depend on the
  // current rotation, so setting that rotation afterwards is fine.
  MoveRingRotation(ring, -kHalfTurn, home);
  ring->ring_rotation[1] = int16_t(home - kHalfTurn);
  ring->ring_position[0] = ring->ring_position[1] = ring->ring_position[2] = 0;
  ring->ring_rotation[0] = ring->ring_rotation[2] = 0;
  ring->light_position[0] = -1536;
  ring->light_position[1] = 256;
  ring->light_position[2] = 1024;
}

void ResetRingMotion(RingState* ring, int32_t frames, int32_t status, int32_t next_status) {
  RingMotion& m = *ring->motion;
  // Value-initialising zeroes every rate, target and next_ring_pitch.
  m = RingMotion{};
  m.frames_left = int16_t(frames);
  m.status = int16_t(status);
  m.next_status = int16_t(next_status);
}

// Only the radius and camera-y rates are cleared here. Rotation, pitch and item rates carry on
// unless new Move calls overwrite them, and those calls must come after this one to use the new
// frames_left.
void SetRingMotion(RingState* ring, int32_t status, int32_t next_status, int32_t frames) {
  RingMotion& m = *ring->motion;
  m.status = int16_t(status);
  m.next_status = int16_t(next_status);
  m.frames_left = int16_t(frames);
  m.radius_rate = 0;
  m.camera_y_rate = 0;
}

void MoveRingRadius(RingState* ring, int32_t target) {
  RingMotion& m = *ring->motion;
  m.radius_target = int16_t(target);
  // Radius and camera y take absolute targets, with the distance measured from the current value.
  // That value must already be in place when this is called.
  m.radius_rate = int16_t(per_frame(target - ring->radius, m.frames_left));
}

void MoveRingCameraY(RingState* ring, int32_t target) {
  RingMotion& m = *ring->motion;
  m.camera_y_target = int16_t(target);
  m.camera_y_rate = int16_t(per_frame(target - ring->camera_position[1], m.frames_left));
}

void MoveRingRotation(RingState* ring, int32_t amount, int32_t target) {
  RingMotion& m = *ring->motion;
  m.rotation_target = int16_t(target);
  // Rotation takes its distance separately from its target because angles wrap. The target is the
  // angle snapped to on the last frame.
  m.rotation_rate = int16_t(per_frame(amount, m.frames_left));
}

void MoveRingCameraPitch(RingState* ring, int32_t pitch) {
  RingMotion& m = *ring->motion;
  m.camera_pitch_target = int16_t(pitch);
  // The rate is pitch / frames_left, measured from 0. The last frame sets camera_pitch to pitch
  // whatever value it started from.
  m.camera_pitch_rate = int16_t(per_frame(pitch, m.frames_left));
}

void LiftRingItem(RingState* ring, RingItem* item) {
  RingMotion& m = *ring->motion;
  m.item_tilt_target = item->tilt_open;
  // Lifting moves each item value from its closed value of 0 to the item's open value.
  m.item_tilt_rate = int16_t(per_frame(item->tilt_open, m.frames_left));
  m.item_pitch_target = item->pitch_open;
  m.item_pitch_rate = int16_t(per_frame(item->pitch_open, m.frames_left));
  m.item_height_target = item->height_open;
  m.item_height_rate = per_frame(item->height_open, m.frames_left);
  m.item_depth_target = item->depth_open;
  m.item_depth_rate = per_frame(item->depth_open, m.frames_left);
}

void LowerRingItem(RingState* ring, RingItem* item) {
  RingMotion& m = *ring->motion;
  m.item_tilt_target = 0;
  // Lowering uses the same rates negated, and the last frame snaps every value back to exactly 0.
  m.item_tilt_rate = int16_t(-per_frame(item->tilt_open, m.frames_left));
  m.item_pitch_target = 0;
  m.item_pitch_rate = int16_t(-per_frame(item->pitch_open, m.frames_left));
  m.item_height_target = 0;
  m.item_height_rate = -per_frame(item->height_open, m.frames_left);
  m.item_depth_target = 0;
  m.item_depth_rate = -per_frame(item->depth_open, m.frames_left);
}

void StepRingMotion(RingState* ring) {
  RingMotion& m = *ring->motion;
  RingItem* item = current_item(ring);
  // A frames_left of 0 means no timed motion. The status changes only when a countdown reaches 0.
  if (m.frames_left != 0) {
    ring->radius = int16_t(ring->radius + m.radius_rate);
    ring->camera_position[1] += m.camera_y_rate;
    ring->ring_rotation[1] = int16_t(ring->ring_rotation[1] + m.rotation_rate);
    ring->camera_pitch = int16_t(ring->camera_pitch + m.camera_pitch_rate);
    if (item != nullptr) {
      item->tilt = int16_t(item->tilt + m.item_tilt_rate);
      item->pitch = int16_t(item->pitch + m.item_pitch_rate);
      item->height += m.item_height_rate;
      item->depth += m.item_depth_rate;
    }
    // The decrement comes after the step, so a motion of 32 frames applies 32 steps before the
    // status moves to next_status.
    if (--m.frames_left == 0) {
      m.status = m.next_status;
      // Each moving value lands exactly on its target: truncated rates
      // never accumulate.
      if (m.radius_rate) ring->radius = m.radius_target, m.radius_rate = 0;
      // A zero rate marks a value that was not moving, so its target is not applied. Item values
      // are snapped only when a current item exists.
      if (m.camera_y_rate) ring->camera_position[1] = m.camera_y_target, m.camera_y_rate = 0;
      if (m.rotation_rate) ring->ring_rotation[1] = m.rotation_target, m.rotation_rate = 0;
      if (item != nullptr) {
        if (m.item_tilt_rate) item->tilt = m.item_tilt_target, m.item_tilt_rate = 0;
        if (m.item_pitch_rate) item->pitch = m.item_pitch_target, m.item_pitch_rate = 0;
        if (m.item_height_rate) item->height = m.item_height_target, m.item_height_rate = 0;
        if (m.item_depth_rate) item->depth = m.item_depth_target, m.item_depth_rate = 0;
      }
      if (m.camera_pitch_rate) ring->camera_pitch = m.camera_pitch_target, m.camera_pitch_rate = 0;
    }
  }
  // A turn runs independently of the timed motion, and its step adds to the rotation in the same
  // tick.
  if (ring->turning) {
    ring->ring_rotation[1] = int16_t(ring->ring_rotation[1] + ring->turn_step);
    if (--ring->turn_frames <= 0) {
      ring->current = ring->turn_target;
      ring->turning = 0;
      // The final rotation is the new item's home angle, not the sum of the steps. With 8 items,
      // 24 steps of 341 make 8184, and that becomes exactly 8192 apart.
      ring->ring_rotation[1] = RingHomeAngle(ring);
    }
  }
}

// frames must be nonzero. The step is rounded down, and StepRingMotion's final snap covers the
// remainder.
void SetRingStepAngles(RingState* ring, int32_t frames) {
  ring->item_angle = int16_t(65536 / ring->item_count);
  ring->turn_step_up = int16_t(ring->item_angle / frames);
  ring->turn_step_down = int16_t(-ring->turn_step_up);
}

void TurnRingLeft(RingState* ring) {
  ring->turning = 1;
  // Turning left from item 0 wraps to the last item.
  ring->turn_target = int16_t(ring->current - 1 < 0 ? ring->item_count - 1 : ring->current - 1);
  ring->turn_frames = kRingTurnFrames;
  ring->turn_step = ring->turn_step_up;
}

void TurnRingRight(RingState* ring) {
  ring->turning = 1;
  // Turning right from the last item wraps to item 0.
  ring->turn_target = int16_t(ring->current + 1 >= ring->item_count ? 0 : ring->current + 1);
  ring->turn_frames = kRingTurnFrames;
  ring->turn_step = ring->turn_step_down;
}

void GetRingCamera(const RingState* ring, Pose* view) {
  view->x = ring->camera_position[0];
  view->y = ring->camera_position[1];
  view->z = ring->camera_position[2];
  int16_t angles[2];
  // The vector runs from the camera to the point (0, -96, radius) at the front of the ring. The
  // ring's extra pitch is added to the angle that results.
  VectorToAngles(-ring->camera_position[0], kLookAtY - ring->camera_position[1],
                 ring->radius - ring->camera_position[2], angles);
  view->yaw = angles[0];
  view->pitch = int16_t(angles[1] + ring->camera_pitch);
  view->roll = 0;
}

void SetRingLight(const RingState* ring) {
  light_scale = kRingLightScale;
  int16_t angles[2];
  VectorToAngles(ring->light_position[0], ring->light_position[1], ring->light_position[2], angles);
  // The pitch angle is passed first, then the yaw.
  SetLightFromAngles(angles[1], angles[0]);
}
