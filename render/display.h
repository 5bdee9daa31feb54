// Screen window and display mode: the 3D window centred in the screen buffer
// as a fraction of the screen, the 320x200 / 640x480 switch, the menu
// displays that impose their own mode, and the dimmed background copy.
#pragma once
#include <cstdint>

// display_high_res, screen_mode_setting, window_scale, saved_window_scale and
// temporary_display live with the game flow (kernel/world/game_flow_state.h).

// The back buffer's brightness_table row in 16.16: 16.0 unchanged, 24.0 dimmed.
extern int32_t background_fade_level;
extern int32_t background_fade_target;
extern int32_t background_fade_step;

constexpr double kWindowScaleStep = 0.08;
constexpr double kWindowScaleMin = 0.44;
constexpr double kWindowScaleMax = 1.0;

// Sizes and centres the view window by window_scale, makes it the surface's
// copy rectangle and allocates the back buffer the first time.
void S_ApplyViewWindow();

// A menu display of the given mode (1 = 640x480) and window scale.
void S_SetDisplay(int32_t high_res, double scale);
// Back to the player's chosen mode and window after a menu display.
void S_RestoreDisplay();
void ShowScreen();

// The function keys' display changes: a larger or smaller 3D window, and a
// switch between 320x200 and 640x480.
void S_EnlargeViewWindow();
void S_ShrinkViewWindow();
void S_ToggleResolution();

// Copies the screen into the back buffer.
void S_SaveBackground();
// Copies the back buffer to the screen through the current fade row, after
// stepping the fade; a cleared screen when there is no back buffer.
void S_DrawBackground();
void S_ResetBackgroundFade();
// S_SaveBackground; with `start_dim` the copy then darkens over 16 calls.
void S_SaveBackgroundDimmed(int32_t start_dim);
// With `flag`, the copy brightens back over 16 calls; returns `flag`.
int32_t S_StartBackgroundBrighten(int32_t flag);

void DisplayToProgramStart();   // program-start values of the fade
