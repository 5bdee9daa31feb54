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

void ResetCamera();
void CameraToProgramStart();   // program-start values of camera_state
// Once per logic frame, after the player.
void UpdateCamera();

// Clears the camera's underwater flag (a new level starts dry).
void ClearCameraUnderwater();

// The camera's CameraType now (4 while a cut-scene drives it); the input
// word leaves the inventory and the function keys alone during cut-scenes.
int32_t CurrentCameraType();

using CameraClipRoutine = void (*)(int32_t* main, int32_t* other, int32_t target_other, int32_t target_main,
                                   int32_t edge, int32_t near, int32_t far_edge, int32_t far);

// View modes, given the item watched.
void CameraModeChase(Item* item);
void CameraModeCombat(Item* item);
void CameraModeLook(Item* item);
void CameraModeFixed();
// Moves the camera 1/divisor of the way to `ideal`, keeps the eye between
// floor and ceiling, applies bounce and shake, and sets the view.
void StepCameraToIdeal(const RoomPoint* ideal, int32_t divisor);
// Pulls the ideal point out of walls using the navigation boxes around it.
void ShiftCameraClearOfWalls(RoomPoint* ideal, CameraClipRoutine clip);
// Clip routines: along the line from the target, or along the circle around it.
void CameraClipLinear(int32_t* main, int32_t* other, int32_t target_other, int32_t target_main, int32_t edge,
                      int32_t near, int32_t far_edge, int32_t far);
void CameraClipCircular(int32_t* main, int32_t* other, int32_t target_other, int32_t target_main, int32_t edge,
                        int32_t near, int32_t far_edge, int32_t far);
// Keeps the point `margin` inside its navigation box where the box's side is
// a wall; returns the vertical correction that keeps it `margin` clear of
// floor and ceiling. A point without a box is left as it is (0).
int32_t ClampCameraInsideBox(RoomPoint* point, int32_t margin);
// 1 when the point is not strictly between the floor and the ceiling.
int32_t IsCameraPointBlocked(int32_t x, int32_t y, int32_t z, int16_t room);
