// Ring motion: every movement of the inventory is a timed linear motion of
// the ring record, one step per 60 Hz tick: the ring opens by growing while
// it spins in and the camera drops, turns item by item, swings the chosen
// item up to the camera and back, spins out to change rings and shrinks to
// close.
#pragma once
#include <cstdint>

#include "render/geometry/maths_types.h"

struct RingItem;

// RingType.
constexpr int16_t kRingMain = 0;
constexpr int16_t kRingOptions = 1;
constexpr int16_t kRingKeys = 2;

// RingStatus: the motion's status.
enum RingStatus : int16_t {
  kRingEntering = 0,
  kRingIdle = 1,
  kRingLeaving = 2,
  kRingEnterOptions = 3,
  kRingEnterKeys = 4,
  kRingEnterMainFromKeys = 5,
  kRingEnterMainFromOptions = 6,
  kRingItemForward = 7,
  kRingItemOpen = 8,
  kRingItemBack = 9,
  kRingBackToIdle = 10,
  kRingItemClosing = 11,
  kRingLeaveAfterItem = 12,
  kRingClosed = 13,
};

constexpr int32_t kRingRadius = 688;
constexpr int32_t kRingTurnFrames = 24;

// A timed motion: each moving value has a target and a per-frame rate.
struct RingMotion {
  int16_t frames_left;
  int16_t status;
  int16_t next_status;
  int16_t radius_target, radius_rate;
  int16_t camera_y_target, camera_y_rate;
  int16_t camera_pitch_target, camera_pitch_rate;
  int16_t rotation_target, rotation_rate;
  int16_t item_tilt_target, item_tilt_rate;
  int16_t item_pitch_target, item_pitch_rate;
  int32_t item_height_target, item_height_rate;
  int32_t item_depth_target, item_depth_rate;
  int32_t next_ring_pitch;
};

struct RingState {
  RingItem** items;
  int16_t ring_type;
  int16_t radius;
  int16_t camera_pitch;
  int16_t turning;
  int16_t turn_frames;
  int16_t current;
  int16_t turn_target;
  int16_t item_count;
  int16_t item_angle;
  int16_t turn_step;
  int16_t turn_step_up;
  int16_t turn_step_down;
  int32_t ring_position[3];
  int16_t ring_rotation[3];
  int32_t camera_position[3];
  int16_t camera_angles[3];
  int32_t light_position[3];
  RingMotion* motion;
};

// The ring angle at which item `current` faces the camera.
int16_t RingHomeAngle(const RingState* ring);

void InitRing(RingState* ring, int16_t ring_type, RingItem** items, int16_t item_count, int16_t current,
              RingMotion* motion);
void ResetRingMotion(RingState* ring, int32_t frames, int32_t status, int32_t next_status);
void SetRingMotion(RingState* ring, int32_t status, int32_t next_status, int32_t frames);
void MoveRingRadius(RingState* ring, int32_t target);
void MoveRingCameraY(RingState* ring, int32_t target);
void MoveRingRotation(RingState* ring, int32_t amount, int32_t target);
void MoveRingCameraPitch(RingState* ring, int32_t pitch);
void LiftRingItem(RingState* ring, RingItem* item);
void LowerRingItem(RingState* ring, RingItem* item);
void StepRingMotion(RingState* ring);
void SetRingStepAngles(RingState* ring, int32_t frames);
void TurnRingLeft(RingState* ring);
void TurnRingRight(RingState* ring);
void GetRingCamera(const RingState* ring, Pose* view);
void SetRingLight(const RingState* ring);
