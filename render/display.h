// Screen window and display mode.
#pragma once
#include <cstdint>

void S_SetDisplay(int32_t high_res, double scale);
void ShowScreen();
void S_SaveBackgroundDimmed(int32_t start_dim);

// The function keys' display changes: a larger or smaller 3D window, and a
// switch between 320x200 and 640x480.
void S_EnlargeViewWindow();
void S_ShrinkViewWindow();
void S_ToggleResolution();

// The saved (dimmed) picture of the last frame as the background.
void S_DrawBackground();
// Back to the display mode in effect before S_SetDisplay.
void S_RestoreDisplay();
void S_ResetBackgroundFade();
