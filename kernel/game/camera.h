// Moving the game's one camera: its reset, the per-frame update with its
// view modes, and the clipping that keeps it clear of walls. The camera
// record itself is the world's (kernel/world/camera.h).
#pragma once
#include <cstdint>

#include "kernel/world/camera.h"

void ResetCamera();
void CameraToProgramStart();   // program-start values of camera_state
// Once per logic frame, after the player.
void UpdateCamera();

// Clears the camera's underwater flag (a new level starts dry).
void ClearCameraUnderwater();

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
