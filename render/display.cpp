/*
 * Keeps the 3D view window and screen mode in step with the player's settings and with menus that
 * impose their own. It also keeps a copy of the screen in the back buffer for menus to draw over.
 * Mode and scale changes go through S_ToggleResolution or S_ApplyViewWindow, which re-centre the
 * window and set up the back buffer. The dim and brighten starters set the three fade globals, and
 * each S_DrawBackground call moves the level one step before drawing.
 */
#include "render/display.h"

#include <cstring>

#include "accel/accel.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "render/back_buffer.h"
#include "render/geometry/view_window.h"

// The level moves by the step on each S_DrawBackground call until it equals the target.
int32_t background_fade_level = 16 << 16;
int32_t background_fade_target = 16 << 16;
int32_t background_fade_step = 0;

namespace {

constexpr int32_t kRowUnchanged = 16;
constexpr int32_t kRowDimmed = 24;
// This is half a row: the 8 rows from 16 to 24 take 16 steps of it and land exactly on the target,
// so stepping stops.
constexpr int32_t kHalfRow = 1 << 15;

// Bytes of the screen that both the screen buffer and the back buffer hold.
int32_t background_bytes() {
  // This is zero when either buffer is missing, so callers copy nothing. Otherwise it is the
  // smaller of the screen's pixel count and the back buffer size, so neither copy overruns.
  if (game_surface.buffer == nullptr || back_buffer == nullptr) return 0;
  const int64_t screen = int64_t(game_surface.width) * game_surface.height;
  return int32_t(screen < back_buffer_size ? screen : back_buffer_size);
}

void set_display(int32_t high_res, double scale) {
  if (display_high_res == high_res && window_scale == scale) return;
  window_scale = scale;
  if (display_high_res != high_res) {
    // Not set yet: start from the opposite so that the toggle lands on it.
    if (display_high_res == -1) display_high_res = high_res ? 0 : 1;
    // The toggle applies the view window itself.
    S_ToggleResolution();
  } else {
    S_ApplyViewWindow();
  }
}

void resize_window(double scale) {
  if (scale > kWindowScaleMax) scale = kWindowScaleMax;
  if (scale < kWindowScaleMin) scale = kWindowScaleMin;
  window_scale = scale;
  // S_RestoreDisplay returns to this scale after a menu display.
  saved_window_scale = window_scale;
  S_ApplyViewWindow();
  // Clears the whole buffer so that nothing drawn outside the new window remains.
  ClearScreenBuffer();
  ShowScreen();
}

}   // namespace

void DisplayToProgramStart() {
  background_fade_level = kRowUnchanged << 16;
  background_fade_target = kRowUnchanged << 16;
  background_fade_step = 0;
}

void S_ApplyViewWindow() {
  const int32_t width = int32_t(game_surface.width * window_scale);
  const int32_t height = int32_t(game_surface.height * window_scale);
  // The window is centred: at 320x200 and scale 0.5 it is 160x100 at (80, 50).
  const int32_t x = (game_surface.width - width) / 2;
  const int32_t y = (game_surface.height - height) / 2;
  SetupViewWindow(x, y, width, height, 10, 20480, 80, game_surface.width, game_surface.buffer);
  game_surface.rect_x = int16_t(x);
  game_surface.rect_y = int16_t(y);
  game_surface.rect_w = int16_t(width);
  game_surface.rect_h = int16_t(height);
  AllocateBackBuffer();
}

void S_EnlargeViewWindow() { resize_window(window_scale + kWindowScaleStep); }
void S_ShrinkViewWindow() { resize_window(window_scale - kWindowScaleStep); }

void S_ToggleResolution() {
  display_high_res = display_high_res ? 0 : 1;
  game_surface.width = int16_t(display_high_res ? 640 : 320);
  game_surface.height = int16_t(display_high_res ? 480 : 200);
  game_surface.copy_kind = 0;
  SetScreenMode(&game_surface);
  S_ApplyViewWindow();
  // One step: the mode change lost the DAC, so set the palette at once.
  StartPaletteFade(1, underwater_palette_shown ? underwater_palette : level_palette);
}

void S_SetDisplay(int32_t high_res, double scale) {
  temporary_display = 1;
  set_display(high_res, scale);
}

void S_RestoreDisplay() {
  temporary_display = 0;
  set_display(screen_mode_setting, saved_window_scale);
}

namespace {
bool accelerated() { return accel_enabled && !software_only_build; }
constexpr int32_t kTitleLevel = 20;
constexpr int32_t kMenuDarkness = 4096;
}   // namespace

void S_SaveBackground() {
  if (accelerated()) {
    // With acceleration, the title level uploads its picture and other levels grab the screen; the
    // software copy below runs either way.
    if (active_level == kTitleLevel) AccelUploadPicture();
    else AccelGrabScreen();
  }
  const int32_t bytes = background_bytes();
  if (bytes > 0) std::memcpy(back_buffer, game_surface.buffer, size_t(bytes));
}

void S_DrawBackground() {
  // The fade steps before the accelerated return, so a fade still takes its 16 calls there, though
  // that path draws at the fixed kMenuDarkness.
  if (background_fade_level != background_fade_target) background_fade_level += background_fade_step;
  if (accelerated()) {
    AccelClear();
    AccelDrawBackground(kMenuDarkness);
    return;
  }
  if (game_surface.buffer == nullptr) return;
  // With nothing saved, the screen is cleared instead.
  if (back_buffer == nullptr) {
    const int64_t screen = int64_t(game_surface.width) * game_surface.height;
    std::memset(game_surface.buffer, 0, size_t(screen));
    return;
  }
  const int32_t bytes = background_bytes();
  const int32_t row = background_fade_level >> 16;
  if (row == kRowUnchanged) {
    std::memcpy(game_surface.buffer, back_buffer, size_t(bytes));
    return;
  }
  // Each row is 256 bytes, one output colour per palette index; row 24 starts at byte 6144.
  const uint8_t* map = brightness_table + (row & 31) * 256;
  for (int32_t i = 0; i < bytes; ++i) game_surface.buffer[i] = map[back_buffer[i]];
}

void S_ResetBackgroundFade() {
  background_fade_level = kRowUnchanged << 16;
  background_fade_target = kRowUnchanged << 16;
}

void S_SaveBackgroundDimmed(int32_t start_dim) {
  S_SaveBackground();
  if (start_dim) {
    background_fade_level = kRowUnchanged << 16;
    background_fade_target = kRowDimmed << 16;
    background_fade_step = kHalfRow;
  }
}

int32_t S_StartBackgroundBrighten(int32_t flag) {
  if (flag) {
    background_fade_level = kRowDimmed << 16;
    background_fade_target = kRowUnchanged << 16;
    background_fade_step = -kHalfRow;
  }
  return flag;
}
