// The camera.
#pragma once

void ResetCamera();
