// Runs a writer-made level on the real SDL host: the run key, pushed as an
// SDL key event, carries Vessa down a corridor onto the trigger that ends
// the level, while the frames drawn are shown in the program's window. Two
// screenshots of the window (from the X server under Xvfb, else from the
// renderer) show her, and differ as she runs; the later one is kept as a
// PNG for a person to look at. It runs once per drawing path, each in its
// own process: through the accelerator board (where a GL context opens) and
// with the software renderer only.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "accel/accel.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/logic.h"
#include "kernel/game/program_start.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/system.h"
#include "kernel/world/triggers.h"
#include "objects/player.h"
#include "platform/machine/board.h"
#include "platform/machine/files.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "render/display.h"
#include "tests/smoke/window_screenshot_x11.h"
#include "tests/support/level_writer.h"
#include "tests/support/player_kit.h"
#include "tests/support/png_writer.h"

namespace {

struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;   // 0xRRGGBB
};

// The window once it shows the frame drawn last (the machine presents it
// at its next poll in a new 60 Hz tick, when a frame came in this one).
bool TakeShot(Shot* shot) {
  IdleUntilShown();
  return ProgramWindowShot(&shot->width, &shot->height, &shot->pixels);
}

// The screenshot as a palette PNG: the game shows at most 256 colours.
void WriteShotPng(const Shot& shot, const std::string& path) {
  std::map<uint32_t, uint8_t> index;
  std::vector<uint8_t> pixels(shot.pixels.size());
  uint8_t palette[768] = {};
  for (size_t i = 0; i < shot.pixels.size(); ++i) {
    const uint32_t c = shot.pixels[i];
    auto it = index.find(c);
    if (it == index.end()) {
      if (index.size() >= 256) {
        pixels[i] = 0;
        continue;
      }
      const uint8_t n = uint8_t(index.size());
      palette[n * 3] = uint8_t(c >> 16);
      palette[n * 3 + 1] = uint8_t(c >> 8);
      palette[n * 3 + 2] = uint8_t(c);
      it = index.emplace(c, n).first;
    }
    pixels[i] = it->second;
  }
  WritePalettePng(path, pixels.data(), shot.width, shot.height, palette);
}

// Pixels of the shot's middle third unlike its top-left corner.
int32_t FigurePixels(const Shot& shot) {
  const uint32_t background = shot.pixels[0];
  int32_t n = 0;
  for (int y = shot.height / 3; y < shot.height * 2 / 3; ++y)
    for (int x = shot.width / 3; x < shot.width * 2 / 3; ++x)
      n += shot.pixels[size_t(y) * shot.width + x] != background;
  return n;
}

level_writer::LevelPlan Corridor() {
  level_writer::LevelPlan plan;
  player_kit::AddPlayerKit(plan);
  plan.AddRoom(0, 0, 3, 12, 0, -2048);
  plan.SetFloorData(0, 1, 10,
                    {level_writer::Trigger(kTriggerPlain, 0, {level_writer::TriggerAction(kActionEndLevel, 0)})});
  plan.AddItem(kObjPlayer, 0, 1536, 0, 1536);
  plan.AddBoxesUnderWalkableSectors();
  return plan;
}

int32_t logic_frames = 0;
Shot early, late;

// The parameter is software_only_build.
class PlayerWindow : public ::testing::TestWithParam<bool> {};

TEST_P(PlayerWindow, VessaRunsInTheRealWindow) {
  software_only_build = GetParam();
  HostStartup("Kelvarn");
  level_writer::WriteLevelFile(".", 2, Corridor());
  MachineSetDataRoot(".");
  S_SetupSystem();
  screen_mode_setting = 1;
  saved_window_scale = 1.0;
  // The accelerator's start-up marks the display as 640 x 480 without
  // setting a mode or sizing the view window; the program's start leaves the
  // mode unknown after it, so that the next display call sets both.
  display_high_res = -1;
  S_RestoreDisplay();   // the 640 x 480 game display
  ASSERT_NE(ProgramWindow(), nullptr);
  ASSERT_TRUE(game_pool_allocate());

  // At the end of every logic frame: the picture drawn last shown in the
  // window, at the pace of presented frames (two ticks of the 60 Hz clock).
  logic_frame_observer = [] {
    if (logic_frames == 0) {
      StartPaletteFade(1, level_palette);   // the level's colours, loaded by now
      WaitPaletteFade();
    }
    ShowScreen();
    HostPollEvents();
    ++logic_frames;
    if (logic_frames == 10) TakeShot(&early);
    if (logic_frames == 40) TakeShot(&late);
    for (const int64_t end = MachineNowNs() + 33000000; MachineNowNs() < end;) MachineIdle();
  };
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_UP;
  key.key.state = SDL_PRESSED;
  SDL_PushEvent(&key);

  const int32_t request = PlayLevel(2);
  EXPECT_EQ(request, kRequestLevelComplete | 2);
  ASSERT_NE(player_item, nullptr);
  EXPECT_GE(player_item->pose.z, 10 * 1024);
  EXPECT_GE(logic_frames, 40);

  ASSERT_GT(late.width, 0) << "no screenshot";
  const bool drawn_by_board = accel_enabled != 0;
  if (drawn_by_board) {
    EXPECT_GT(BoardCountersNow().polygons, 0u) << "the board drew nothing";
  }
  const std::string path =
      ::testing::TempDir() + (drawn_by_board ? "player_window_accel.png" : "player_window_software.png");
  WriteShotPng(late, path);
  std::printf("screenshot %dx%d in %s, drawn %s\n", late.width, late.height, path.c_str(),
              drawn_by_board ? "through the accelerator" : "by the software renderer");
  EXPECT_GT(FigurePixels(early), 200) << "Vessa is not in the window; see " << path;
  EXPECT_GT(FigurePixels(late), 200) << "Vessa is not in the window; see " << path;
  EXPECT_NE(early.pixels, late.pixels) << "the window did not change as she ran";
}

INSTANTIATE_TEST_SUITE_P(Paths, PlayerWindow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& run) {
                           return std::string(run.param ? "Software" : "Accelerator");
                         });

}   // namespace
