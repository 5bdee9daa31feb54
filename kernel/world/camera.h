// The camera.
#pragma once
#include <cstdint>

#include "render/geometry/maths_types.h"

struct Item;
struct CameraPoint;

enum CameraType : uint8_t {
  kCameraChase = 0,
  kCameraFixed = 1,
  kCameraLook = 2,
  kCameraCombat = 3,
  kCameraCutSceneType = 4,
  kCameraHeavyFixed = 5,   // a heavy trigger's fixed camera: holds until reset
};

// The one camera of the game. Other modules ask for views by writing these
// fields during a logic frame; UpdateCamera reads them and falls back to the
// chase view at the end of the frame.
struct CameraState {
  RoomPoint pos;
  RoomPoint target;
  uint8_t type = kCameraChase;
  int32_t view_lift = 0;
  int32_t flags = 0;
  int32_t was_fixed = 0;
  int32_t frame_ticks = 1;
  int32_t bounce = 0;
  int32_t underwater = 0;
  int32_t target_distance = 1536;
  int32_t target_square = 0;
  int16_t target_angle = 0;
  int16_t actual_angle = 0;
  int16_t target_elevation = 0;
  int16_t number = -1;   // fixed camera requested this frame
  int16_t last = -1;     // fixed camera in use
  int16_t timer = 0;     // frames the fixed camera still holds; -1 run out
  int16_t speed = 1;
  Item* item = nullptr;        // look-at item
  Item* last_item = nullptr;   // look-at item of the previous frame
  CameraPoint* fixed = nullptr;
};

extern CameraState camera_state;

// The recorded camera keys of a cut-scene: the key being shown, and where
// the keys are placed for the in-level camera (type 4), set by whoever
// starts it, with cut_scene_frame, before the camera switches to type 4.
extern int16_t cut_scene_frame;
struct CutSceneOrigin {
  int32_t x = 0, y = 0, z = 0;
  int16_t angle = 0;
};
extern CutSceneOrigin cut_scene_origin;
// The camera's CameraType now (4 while a cut-scene drives it); the input
// word leaves the inventory and the function keys alone during cut-scenes.
int32_t CurrentCameraType();

// Moving the camera each frame is the game's (kernel/game/camera.h).
