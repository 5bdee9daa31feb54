// The camera record and its type, apart from the camera's motion: the
// platform's input reads the type, and a program without the camera (the
// installer) then does not take in the whole world with it.
#include "kernel/world/camera.h"

CameraState camera_state;
int16_t cut_scene_frame = 0;
CutSceneOrigin cut_scene_origin;

int32_t CurrentCameraType() { return camera_state.type; }
