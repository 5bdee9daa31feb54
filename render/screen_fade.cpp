// The screen routines around menus and levels: the fade to black and the
// level-start hook (the end of the inventory's menu display is the
// inventory's, frontend/inventory.h).
#include <cstring>

#include "accel/accel.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "platform/palette.h"
#include "platform/video.h"
#include "render/display.h"
#include "render/screen.h"

namespace {
constexpr int32_t kFadeOutTicks = 20;
}   // namespace

void S_FadeScreenOut() {
  // The level palette itself goes black: whatever is shown next brings its
  // own palette (a new level, a picture, a fade in).
  std::memset(level_palette, 0, sizeof level_palette);
  StartPaletteFade(kFadeOutTicks, level_palette);
  if (accel_enabled) {
    AccelFadeOut();
    return;
  }
  WaitPaletteFade();
  ClearScreenBuffer();
  ShowScreen();
}

int32_t S_OnLevelStart(int32_t level, int32_t) { return level; }
