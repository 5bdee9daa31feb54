/*
 * Checks the palette fade and display-mode helpers on a machine fixture whose display is a 320x200
 * game surface. The fade test starts from a uniform level palette and waits out that fade first,
 * so the fade-out begins from a known shown palette, then measures machine time across
 * S_FadeScreenOut. The menu-display test walks a table of inventory modes and build flavours, each
 * starting from the temporary high-res display that S_SetDisplay sets up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "frontend/inventory.h"
#include "kernel/game_flow.h"
#include "kernel/level.h"
#include "kernel/system.h"
#include "platform/machine/machine.h"
#include "platform/machine/timer_service.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "render/display.h"
#include "render/screen.h"
#include "tests/support/machine_fixture.h"

namespace {

class ScreenFadeTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    display_surface = &game_surface;
    game_surface.width = 320;
    game_surface.height = 200;
    SetScreenMode(&game_surface);
    // Registers TimerTick as a timer event so the tick-counted fade below advances in machine
    // time.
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
  // Whole ticks of machine time spent in the fade: twenty, with up to two spare ticks allowed.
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
    // Every case resets these settings first, so the temporary display set up next does not depend
    // on the case before it.
    software_only_build = c.software_only;
    screen_mode_setting = 0;
    saved_window_scale = 1.0;
    S_SetDisplay(1, 1.0);
    ASSERT_EQ(temporary_display, 1);
    inventory_mode = c.mode;
    // The call hands its argument back unchanged, here 7.
    EXPECT_EQ(S_LeaveMenuDisplay(7), 7) << c.what;
    EXPECT_EQ(display_high_res, c.high_res_after) << c.what;
    EXPECT_EQ(temporary_display, c.temporary_after) << c.what;
  }
}

TEST_F(ScreenFadeTest, LevelStartHookAnswersItsLevel) { EXPECT_EQ(S_OnLevelStart(12, -1), 12); }

}  // namespace
