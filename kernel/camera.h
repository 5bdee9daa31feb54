// The camera.
#pragma once

void ResetCamera();

// Clears the camera's underwater flag (a new level starts dry).
void ClearCameraUnderwater();
