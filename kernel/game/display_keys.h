// The display keys of the input word, which the platform's ReadInput hands
// to the game (platform/input.h): F1 resolution, F2 and F3 the view
// window's size, F4 the detail level (the software renderer's perspective
// depth, or the accelerator's plain or mipmapped textures).
#pragma once
#include <cstdint>

// -1 while a temporary display takes no function keys; else 1 when one of
// F1-F4 was handled (after waiting for its release), 0 when none was down.
int32_t ReadDisplayKeys();
// Whether a cut-scene holds the camera.
bool CameraInCutScene();
