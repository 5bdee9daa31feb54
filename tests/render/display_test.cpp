/*
 * Tests for the game view window, the menu display and its restore, the dimmed background and the
 * fade to black. DisplayTest sets a 320x200 screen mode before each test, so window sizes below
 * follow from that size. ScreenFadeTest adds a 60 Hz timer event, which the fade and menu-display
 * waits run on. The display state (window_scale, saved_window_scale, display_high_res,
 * temporary_display) is global and shared between tests, so each test sets the values it reads
 * first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "frontend/inventory.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "platform/machine/machine.h"
#include "platform/machine/timer_service.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "render/back_buffer.h"
#include "render/display.h"
#include "render/geometry/view_window.h"
#include "render/screen.h"
#include "tests/support/machine_fixture.h"

namespace {

class DisplayTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // The surface must be the display target before SetScreenMode, so the mode and the windows
    // below use these 320x200 sizes.
    display_surface = &game_surface;
    game_surface.width = 320;
    game_surface.height = 200;
    SetScreenMode(&game_surface);
  }
};

// The cases show steps of 0.08 clamped to 0.44..1.0. Enlarging 0.6 gives 0.68 and 0.96 gives 1.0.
// Shrinking 0.6 gives 0.52 and 0.50 gives 0.44.
TEST_F(DisplayTest, WindowStepsStopAtTheirLimits) {
  const struct {
    double start;
    bool enlarge;
    double result;
  } cases[] = {{0.96, true, 1.0},   {1.0, true, 1.0},    {0.6, true, 0.68},
               {0.50, false, 0.44}, {0.44, false, 0.44}, {0.6, false, 0.52}};
  for (const auto& c : cases) {
    window_scale = c.start;
    // Zeroing saved_window_scale first proves that the step itself stores the new scale.
    saved_window_scale = 0.0;
    if (c.enlarge) S_EnlargeViewWindow();
    else S_ShrinkViewWindow();
    EXPECT_NEAR(window_scale, c.result, 1e-9) << c.start << " " << c.enlarge;
    EXPECT_EQ(saved_window_scale, window_scale);   // the player's choice is kept
  }
}

TEST_F(DisplayTest, WindowIsCentredAndTruncated) {
  window_scale = 0.44;
  S_ApplyViewWindow();
  EXPECT_EQ(window_width, 140);   // 320 x 0.44 = 140.8
  // The height is 200 x 0.44 = 88. The window is centred: x = (320 - 140) / 2 = 90 and y = (200 -
  // 88) / 2 = 56, and window_origin points at that pixel in the buffer.
  EXPECT_EQ(window_height, 88);
  EXPECT_EQ(game_surface.rect_x, 90);
  EXPECT_EQ(game_surface.rect_y, 56);
  EXPECT_EQ(game_surface.rect_w, 140);
  EXPECT_EQ(game_surface.rect_h, 88);
  EXPECT_EQ(window_origin, game_surface.buffer + 56 * 320 + 90);
  EXPECT_EQ(back_buffer_size, kBackBufferBytes);
  window_scale = 1.0;
  S_ApplyViewWindow();
  EXPECT_EQ(window_width, 320);
  EXPECT_EQ(game_surface.rect_x, 0);
}

TEST_F(DisplayTest, MenuDisplayAndRestore) {
  display_high_res = 0;
  window_scale = 0.6;
  S_ApplyViewWindow();
  // Same mode and scale: only the flag changes.
  S_SetDisplay(0, 0.6);
  EXPECT_EQ(temporary_display, 1);
  // At scale 0.6 the window is 320 x 0.6 = 192 wide.
  EXPECT_EQ(window_width, 192);
  // Another scale, same mode: only the window.
  S_SetDisplay(0, 1.0);
  EXPECT_EQ(window_width, 320);
  EXPECT_EQ(display_high_res, 0);
  // Not set yet: the restore sets the mode whatever it is.
  display_high_res = -1;
  screen_mode_setting = 0;
  saved_window_scale = 1.0;
  S_RestoreDisplay();
  EXPECT_EQ(temporary_display, 0);
  EXPECT_EQ(display_high_res, 0);
  EXPECT_EQ(game_surface.width, 320);
  display_high_res = -1;
  S_SetDisplay(1, 1.0);
  EXPECT_EQ(display_high_res, 1);
  EXPECT_EQ(temporary_display, 1);
}

TEST_F(DisplayTest, BackgroundDimsInSixteenCallsAndBrightensBack) {
  S_ApplyViewWindow();
  for (int32_t i = 0; i < 320 * 200; ++i) game_surface.buffer[i] = uint8_t(i);
  // Row 24 halves each colour and every other row inverts it. So an exact copy at level 16 shows
  // that no table row is applied there, while the halved bytes show that row 24 is.
  for (int32_t row = 0; row < 32; ++row)
    for (int32_t c = 0; c < 256; ++c) brightness_table[row * 256 + c] = uint8_t(row == 24 ? c / 2 : c ^ 0xFF);
  S_SaveBackgroundDimmed(1);
  std::memset(game_surface.buffer, 0xEE, 320 * 200);
  // The first call steps to 16.5: still row 16, the picture byte for byte.
  S_DrawBackground();
  for (int32_t i = 0; i < 320 * 200; ++i) ASSERT_EQ(game_surface.buffer[i], uint8_t(i)) << i;
  for (int call = 2; call <= 16; ++call) S_DrawBackground();
  EXPECT_EQ(background_fade_level, 24 << 16);
  S_DrawBackground();   // stays at the target
  EXPECT_EQ(background_fade_level, 24 << 16);
  for (int32_t i = 0; i < 320 * 200; ++i) ASSERT_EQ(game_surface.buffer[i], uint8_t(i) / 2) << i;
  // Starting the brighten returns 1, and sixteen more calls bring the level back to 16 << 16 with
  // the original bytes. Calling it with 0 returns 0 and leaves the target at 16 << 16.
  EXPECT_EQ(S_StartBackgroundBrighten(1), 1);
  for (int call = 0; call < 16; ++call) S_DrawBackground();
  EXPECT_EQ(background_fade_level, 16 << 16);
  EXPECT_EQ(game_surface.buffer[77], 77);
  EXPECT_EQ(S_StartBackgroundBrighten(0), 0);
  EXPECT_EQ(background_fade_target, 16 << 16);
}

TEST_F(DisplayTest, NoBackBufferClearsTheScreen) {
  std::memset(game_surface.buffer, 5, 320 * 200);
  // Without a back buffer nothing is saved, and drawing the background fills the screen with
  // zeros.
  S_SaveBackground();   // nothing to save into
  S_DrawBackground();
  for (int32_t i = 0; i < 320 * 200; ++i) ASSERT_EQ(game_surface.buffer[i], 0) << i;
}

// The fade to black and the end of a menu display wait on the 60 Hz tick.
class ScreenFadeTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // Without this tick event the fade and menu waits in these tests would not advance.
    TimerAddEvent(60, TimerTick);
  }
};

TEST_F(ScreenFadeTest, FadeOutBlackensThePaletteOverTwentyTicksThenClearsTheScreen) {
  std::memset(level_palette, 40, sizeof level_palette);
  StartPaletteFade(1, level_palette);
  WaitPaletteFade();
  std::memset(game_surface.buffer, 9, size_t(game_surface.width) * game_surface.height);
  const int64_t start = MachineNowNs();
  S_FadeScreenOut();
  EXPECT_EQ(std::count(level_palette, level_palette + 768, 0), 768);
  EXPECT_EQ(std::count(shown_palette, shown_palette + 768, 0), 768);
  EXPECT_EQ(game_surface.buffer[0], 0);
  EXPECT_EQ(game_surface.buffer[320 * 200 - 1], 0);
  // The fade should take 20 ticks; the range allows up to two ticks of slack from the wait loop.
  const int64_t ticks = (MachineNowNs() - start) / kNsPerTick;
  EXPECT_GE(ticks, 20);
  EXPECT_LE(ticks, 22);
}

TEST_F(ScreenFadeTest, LeavingTheMenuDisplayRestoresThePlayersDisplayExceptAfterTheTitle) {
  const struct {
    const char* what;
    int32_t mode;
    bool software_only;
    int32_t high_res_after;   // 1: the menu's 640x480 stays
    int32_t temporary_after;
  } cases[] = {
      {"in-game inventory", 0, false, 0, 0},
      {"title inventory", kInventoryTitleMode, false, 1, 0},
      {"in-game inventory, kelvsw", 0, true, 0, 0},
      // kelvsw leaves the flag to S_RestoreDisplay, which the title skips.
      {"title inventory, kelvsw", kInventoryTitleMode, true, 1, 1},
  };
  for (const auto& c : cases) {
    software_only_build = c.software_only;
    screen_mode_setting = 0;
    saved_window_scale = 1.0;
    S_SetDisplay(1, 1.0);
    ASSERT_EQ(temporary_display, 1);
    inventory_mode = c.mode;
    // S_LeaveMenuDisplay returns the value it is given, whatever display it restores.
    EXPECT_EQ(S_LeaveMenuDisplay(7), 7) << c.what;
    EXPECT_EQ(display_high_res, c.high_res_after) << c.what;
    EXPECT_EQ(temporary_display, c.temporary_after) << c.what;
  }
}

// The level-start hook returns the level number it is passed.
TEST_F(ScreenFadeTest, LevelStartHookAnswersItsLevel) { EXPECT_EQ(S_OnLevelStart(12, -1), 12); }

}   // namespace
