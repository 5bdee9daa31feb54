// Runs on the real SDL host: opens the program's window, draws a test
// pattern into the 8-bit frame buffer with its palette, shows it and takes a
// screenshot of the window (from the X server under Xvfb, else from the
// renderer), then changes only the palette and checks that the window
// follows without a new frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/video.h"

#include "tests/smoke/window_screenshot_x11.h"

namespace {

struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;   // 0xRRGGBB
  std::string source;
  uint32_t At(double fx, double fy) const {
    const int x = int(fx * width), y = int(fy * height);
    return pixels[size_t(y) * width + x] & 0xFFFFFF;
  }
};

bool TakeScreenshot(Screenshot* shot) {
  SDL_Window* window = ProgramWindow();
  if (window == nullptr) return false;
  if (X11WindowScreenshot(window, &shot->width, &shot->height, &shot->pixels)) {
    shot->source = "X server";
    return true;
  }
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  if (renderer == nullptr) return false;
  // With a logical size set the renderer reads its viewport scaled to the
  // output, which fills the 4:3 window.
  if (SDL_GetRendererOutputSize(renderer, &shot->width, &shot->height) != 0) return false;
  shot->pixels.resize(size_t(shot->width) * shot->height);
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels.data(), shot->width * 4) != 0)
    return false;
  shot->source = "renderer";
  return true;
}

void WritePpm(const Screenshot& shot, const char* path) {
  WriteScreenshotPpm(shot.width, shot.height, shot.pixels, path);
}

uint32_t Rgb(const uint8_t* palette, int index) {
  auto expand = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
  const uint8_t* p = palette + index * 3;
  return (expand(p[0]) << 16) | (expand(p[1]) << 8) | expand(p[2]);
}

constexpr int kBars = 8;
constexpr int kFirstBarColour = 16, kFloorColour = 200;
const uint8_t kBarRgb[kBars][3] = {{63, 0, 0},  {0, 63, 0},  {0, 0, 63},   {63, 63, 0},
                                   {63, 0, 63}, {0, 63, 63}, {63, 63, 63}, {40, 20, 10}};

TEST(WindowScreenshot, ShowsTheFrameBufferThroughThePalette) {
  HostStartup("Kelvarn");
  DisplaySurface surface;
  surface.width = 640;
  surface.height = 480;
  InitPlatform(&surface, kPlatformAlwaysSet | kPlatformNoSound | kPlatformNoJoystick | kPlatformNoMouse);
  ASSERT_EQ(surface.width, 640) << "the 640x480 VESA mode fell back";
  ASSERT_NE(ProgramWindow(), nullptr);
  int window_w = 0, window_h = 0;
  SDL_GetWindowSize(ProgramWindow(), &window_w, &window_h);
  EXPECT_EQ(window_w * 3, window_h * 4) << "a 4:3 window";

  // Eight colour bars over the top half, one floor colour below.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      surface.buffer[y * 640 + x] = uint8_t(y < 240 ? kFirstBarColour + x / (640 / kBars) : kFloorColour);
  static uint8_t palette[768] = {};
  for (int i = 0; i < kBars; ++i)
    for (int c = 0; c < 3; ++c) palette[(kFirstBarColour + i) * 3 + c] = kBarRgb[i][c];
  palette[kFloorColour * 3 + 0] = 20;
  palette[kFloorColour * 3 + 1] = 30;
  palette[kFloorColour * 3 + 2] = 40;
  StartPaletteFade(1, palette);
  WaitPaletteFade();
  ShowScreen();

  auto shows = [](const uint8_t* pal) {
    return [pal] {
      HostPollEvents();
      Screenshot shot;
      if (!TakeScreenshot(&shot) || shot.width == 0) return false;
      for (int i = 0; i < kBars; ++i)
        if (shot.At((i + 0.5) / kBars, 0.25) != Rgb(pal, kFirstBarColour + i)) return false;
      return shot.At(0.5, 0.75) == Rgb(pal, kFloorColour);
    };
  };
  const bool pattern_shown = IdleUntil([&] {
    HostPresent();
    return shows(palette)();
  });
  Screenshot shot;
  ASSERT_TRUE(TakeScreenshot(&shot));
  WritePpm(shot, "window_screenshot.ppm");
  EXPECT_TRUE(pattern_shown) << "screenshot (" << shot.source << ", " << shot.width << "x" << shot.height
                             << ") does not show the pattern; see window_screenshot.ppm";

  // Only the palette changes now: a fade with no new frame copied.
  static uint8_t second[768] = {};
  for (int i = 0; i < 768; ++i) second[i] = uint8_t(63 - palette[i]);
  StartPaletteFade(1, second);
  WaitPaletteFade();
  EXPECT_TRUE(IdleUntil(shows(second))) << "the window did not follow the palette";

  ShutdownPlatform();
}

}   // namespace
