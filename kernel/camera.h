// The camera.
#pragma once
#include <cstdint>

void ResetCamera();

// Clears the camera's underwater flag (a new level starts dry).
void ClearCameraUnderwater();

// The camera's CameraType now (4 while a cut-scene drives it); the input
// word leaves the inventory and the function keys alone during cut-scenes.
int32_t CurrentCameraType();
