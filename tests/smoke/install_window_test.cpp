// Runs the installer on the real SDL host in a window, from a writer-made
// installation source in the current folder: its main menu, then (keys
// through the host's event queue) the directory editor with a typed path
// and the sound-card screen. The menus are taken from the X server as
// screenshots, written beside the test as PPMs, and checked against the
// frame buffer shown through the palette.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/text.h"
#include "install/setup.h"
#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "platform/machine/files.h"
#include "platform/machine/host.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "tests/smoke/window_screenshot_x11.h"
#include "tests/support/install_writer.h"

namespace {

struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// The window once it shows the frame drawn last (the machine presents it
// at its next poll in a new 60 Hz tick, when a frame came in this one).
bool Take(Shot* shot) {
  IdleUntilShown();
  SDL_Window* window = ProgramWindow();
  return window != nullptr && X11WindowScreenshot(window, &shot->width, &shot->height, &shot->pixels);
}

void WritePpm(const Shot& shot, const std::string& path) {
  WriteScreenshotPpm(shot.width, shot.height, shot.pixels, path.c_str());
}

uint32_t Rgb(int index) {
  auto expand = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
  const uint8_t* p = level_palette + index * 3;
  return (expand(p[0]) << 16) | (expand(p[1]) << 8) | expand(p[2]);
}

// Points of the window (15 x 15 of them) that show what the frame buffer
// holds. The window smooths the picture to its size, blending each pixel
// with its neighbours: a point's screen pixel (the one at its middle)
// matches when each of its channels lies within those of the frame
// buffer's pixel and its eight neighbours.
int Matching(const Shot& shot) {
  int matching = 0;
  for (int gy = 1; gy < 16; ++gy)
    for (int gx = 1; gx < 16; ++gx) {
      const int x = gx * 40, y = gy * 30;
      const int sx = (2 * x + 1) * shot.width / 1280, sy = (2 * y + 1) * shot.height / 960;
      const uint32_t shown = shot.pixels[size_t(sy) * shot.width + sx];
      bool within = true;
      for (int shift : {16, 8, 0}) {
        int low = 255, high = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int v = int(Rgb(game_surface.buffer[(y + dy) * 640 + x + dx]) >> shift) & 0xFF;
            low = std::min(low, v);
            high = std::max(high, v);
          }
        const int v = int(shown >> shift) & 0xFF;
        within = within && v >= low - 1 && v <= high + 1;
      }
      if (within) ++matching;
    }
  return matching;
}

int32_t Frames(int32_t state, int n) {
  for (int i = 0; i < n && state >= 0; ++i) state = RunSetupFrame(state);
  return state;
}

int32_t Press(int32_t state, SDL_Scancode key) {
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.keysym.scancode = key;
  SDL_PushEvent(&ev);
  state = Frames(state, 3);
  ev.type = SDL_KEYUP;
  SDL_PushEvent(&ev);
  return Frames(state, 3);
}

TEST(InstallWindow, MainMenuAndSoundCardScreen) {
  install_writer::WriteSource(".");
  MachineSetDriveRoot("drives");
  HostStartup("Kelvarn Setup");
  int32_t state = StartSetup("install");
  ASSERT_EQ(state, kStateMain);
  state = Frames(state, 20);
  Shot menu;
  if (!Take(&menu)) GTEST_SKIP() << "no window on an X display (run under xvfb-run)";
  WritePpm(menu, "install_main_menu.ppm");
  EXPECT_EQ(Matching(menu), 225) << "the window shows the frame buffer; see install_main_menu.ppm";
  ASSERT_NE(setup_strings[2], nullptr);
  EXPECT_STREQ(setup_strings[2]->text, "Install");

  state = Press(state, SDL_SCANCODE_RETURN);
  ASSERT_EQ(state, kStateDirectory);
  // The 102-key keyboard's key left of Z types a backslash, as the US one does.
  state = Press(state, SDL_SCANCODE_NONUSBACKSLASH);
  state = Press(state, SDL_SCANCODE_Z);
  EXPECT_STREQ(install_path, "C:\\KELVARN\\Z~");
  state = Frames(state, 5);
  Shot editor;
  ASSERT_TRUE(Take(&editor));
  WritePpm(editor, "install_directory_editor.ppm");
  EXPECT_EQ(Matching(editor), 225) << "see install_directory_editor.ppm";
  state = Press(state, SDL_SCANCODE_BACKSPACE);
  state = Press(state, SDL_SCANCODE_BACKSPACE);
  ASSERT_STREQ(install_path, "C:\\KELVARN~");
  state = Press(state, SDL_SCANCODE_RETURN);
  ASSERT_EQ(state, kStateSound);
  state = Frames(state, 10);
  Shot sound;
  ASSERT_TRUE(Take(&sound));
  WritePpm(sound, "install_sound_card.ppm");
  EXPECT_EQ(Matching(sound), 225) << "see install_sound_card.ppm";
  EXPECT_NE(menu.pixels, sound.pixels);
  EXPECT_STREQ(setup_strings[1]->text, "Sound Card Setup");
  if (const char* keep = std::getenv("KELV_SCREENSHOT_DIR")) {
    WritePpm(menu, std::string(keep) + "/install_main_menu.ppm");
    WritePpm(sound, std::string(keep) + "/install_sound_card.ppm");
    WritePpm(editor, std::string(keep) + "/install_directory_editor.ppm");
  }
  ShutdownPlatform();
}

}   // namespace
