// Every row and column of the picture keeps its weight in the SDL host's
// window, at the window's start size and in full screen: a picture of lines
// alternately lit and black (what the opening movie shows at double size)
// must not beat into bands of light and dark, as it does where some lines
// of the picture get one screen row and others two. Shown through the
// machine's own video: the VGA card at 320x200, the movies' 15-bit VESA
// screen at 640x480 and the accelerator board's 640x480 picture. Each shot
// is measured along the stripes' axis inside the 4:3 rectangle:
// - runs of 8 screen rows (as many whole pairs of picture lines where a
//   line takes 3 rows or more) average near half bright, and
// - every line of the picture is as tall on the screen as every other,
//   measured from one half-bright crossing to the next (the picture at
//   320x200 shows its uneven lines only so: 3 and 4 screen rows to a line
//   still average near half over a run);
// and the bars around the rectangle stay black. The test runs under Xvfb
// on a screen of the size given to it (window_screenshot.sh), once with
// each of SDL's renderers; the shots are kept as PNG files for a person to
// look at.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/sdl/window_fit.h"
#include "platform/machine/board.h"
#include "platform/machine/host.h"
#include "platform/machine/keyboard_controller.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"
#include "tests/smoke/window_screenshot_x11.h"
#include "tests/support/png_writer.h"

namespace {

enum class Source { kCard320x200, kVesa640x480, kBoard640x480 };

struct Picture {
  const char* name;
  Source source;
  bool columns;   // stripes across the picture's width, else down its height
  int width, height;
};

constexpr Picture kPictures[] = {
    {"vga320x200_rows", Source::kCard320x200, false, 320, 200},
    {"vga320x200_columns", Source::kCard320x200, true, 320, 200},
    {"vesa640x480_rows", Source::kVesa640x480, false, 640, 480},
    {"vesa640x480_columns", Source::kVesa640x480, true, 640, 480},
    {"board640x480_rows", Source::kBoard640x480, false, 640, 480},
};

bool Lit(const Picture& p, int x, int y) { return ((p.columns ? x : y) & 1) == 0; }

// The picture on the machine's monitor; false when the board cannot open.
bool ShowStripes(const Picture& p) {
  switch (p.source) {
    case Source::kCard320x200: {
      BiosSetVideoMode(0x13);
      DacSet(0, 0, 0, 0);
      DacSet(1, 63, 63, 63);
      uint8_t* memory = VideoMemory();
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) memory[y * p.width + x] = Lit(p, x, y) ? 1 : 0;
      return true;
    }
    case Source::kVesa640x480: {
      if (VesaSetMode(0x110) != kVesaOk) return false;
      uint8_t* memory = VideoMemory();
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          const uint16_t pixel = Lit(p, x, y) ? 0x7FFF : 0;   // white or black, RGB555
          memory[(y * p.width + x) * 2] = uint8_t(pixel);
          memory[(y * p.width + x) * 2 + 1] = uint8_t(pixel >> 8);
        }
      return true;
    }
    case Source::kBoard640x480: {
      if (!BoardOpen()) return false;
      BoardPassThrough(false);
      BoardClear(0, 255, 0xFFFF);
      BoardColourCombine(kBoardCombineConstant);
      BoardConstantColour(0xFFFFFFFF);
      for (int line = 0; line < (p.columns ? p.width : p.height); line += 2) {
        const float a = float(line), b = float(line + 1);
        const float w = float(p.width), h = float(p.height);
        const BoardVertex quad[4] = {{p.columns ? a : 0, p.columns ? 0 : a, 255, 255, 255, 1, 0, 0},
                                     {p.columns ? b : w, p.columns ? 0 : a, 255, 255, 255, 1, 0, 0},
                                     {p.columns ? b : w, p.columns ? h : b, 255, 255, 255, 1, 0, 0},
                                     {p.columns ? a : 0, p.columns ? h : b, 255, 255, 255, 1, 0, 0}};
        BoardDrawPolygon(quad, 4);
      }
      BoardSwap(1);
      return true;
    }
  }
  return false;
}

void PutAway(const Picture& p) {
  if (p.source != Source::kBoard640x480) return;
  BoardPassThrough(true);
  BoardClose();
}

struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;   // 0xRRGGBB
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
  double Brightness(int x, int y) const {
    const uint32_t c = At(x, y);
    return double((c >> 16) + ((c >> 8) & 0xFF) + (c & 0xFF)) / (3.0 * 255.0);
  }
};

// How evenly the lines of the picture lie on the screen.
struct Weights {
  int run = 0;                         // screen rows (or columns) to a run
  double run_min = 1, run_max = 0;     // the runs' brightness, 0 to 1
  double line_min = 9, line_max = 0;   // a line's size on the screen / its due size
  int lines = 0;                       // lines measured
  int64_t bars_lit = 0;                // lit pixels outside the 4:3 rectangle
};

Weights Measure(const Shot& shot, const Picture& p) {
  const FitRect fit = FitFourByThree(shot.width, shot.height);
  Weights w;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if ((x < fit.x || x >= fit.x + fit.w || y < fit.y || y >= fit.y + fit.h) && shot.At(x, y) != 0) ++w.bars_lit;
  // The brightness profile across the stripes, taken over the middle half
  // of the rectangle along them (away from its edges).
  const int across = p.columns ? fit.w : fit.h, along = p.columns ? fit.h : fit.w;
  std::vector<double> profile(size_t(across), 0.0);
  for (int i = 0; i < across; ++i) {
    double sum = 0;
    for (int j = along / 4; j < along * 3 / 4; ++j)
      sum += p.columns ? shot.Brightness(fit.x + i, fit.y + j) : shot.Brightness(fit.x + j, fit.y + i);
    profile[size_t(i)] = sum / double(along * 3 / 4 - along / 4);
  }
  const double line = double(across) / double(p.columns ? p.width : p.height);   // a line's due size
  // Runs of 8 while a line is under 3 screen rows (a 640x480 picture);
  // where lines are taller, as many whole line pairs as make 8 rows or
  // more, so that a run of evenly shown lines averages half bright.
  w.run = line < 3 ? 8 : int(std::lround(std::ceil(8 / (2 * line)) * 2 * line));
  for (int i = 0; i + w.run <= across; ++i) {
    double sum = 0;
    for (int k = 0; k < w.run; ++k) sum += profile[size_t(i + k)];
    w.run_min = std::min(w.run_min, sum / w.run);
    w.run_max = std::max(w.run_max, sum / w.run);
  }
  // Each line from one half-bright crossing to the next.
  double last = -1;
  for (int i = 0; i + 1 < across; ++i) {
    const double a = profile[size_t(i)] - 0.5, b = profile[size_t(i + 1)] - 0.5;
    if (a == b || (a < 0) == (b < 0)) continue;
    const double crossing = i + a / (a - b);
    if (last >= 0) {
      w.line_min = std::min(w.line_min, (crossing - last) / line);
      w.line_max = std::max(w.line_max, (crossing - last) / line);
      ++w.lines;
    }
    last = crossing;
  }
  return w;
}

void Keep(const Shot& shot, const std::string& name) {
  WriteRgbPng(name, shot.pixels.data(), shot.width, shot.height);
  if (const char* dir = std::getenv("KELV_SCREENSHOT_DIR"))
    WriteRgbPng(std::string(dir) + "/" + name, shot.pixels.data(), shot.width, shot.height);
}

// The window once it shows the screen of now at `width` x `height`: the
// renderer sized so, the X window too (where there is one), and the picture
// presented into it. False when it never comes to that.
bool ShotAt(int width, int height, Shot* shot) {
  return IdleUntil([&] {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(SDL_GetRenderer(ProgramWindow()), &w, &h) != 0 || w != width || h != height)
      return false;
    HostPresent();
    return ProgramWindowShot(&shot->width, &shot->height, &shot->pixels) && shot->width == width &&
           shot->height == height;
  });
}

// Shows the picture, takes the window once it shows it at width x height,
// keeps the shot as `where`_NAME_RENDERER.png and holds its lines to their
// weight. Skips a picture of the board where there is none.
void ExpectEvenLines(const Picture& p, int width, int height, const std::string& where) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(SDL_GetRenderer(ProgramWindow()), &info);
  if (!ShowStripes(p)) {
    std::printf("%s %s: skipped (no board here)\n", where.c_str(), p.name);
    return;
  }
  IdleUntilShown();
  Shot shot;
  const bool shown = ShotAt(width, height, &shot);
  PutAway(p);
  ASSERT_TRUE(shown) << where << " " << p.name << ": the window never showed it at " << width << "x" << height;
  const std::string name = where + "_" + p.name + "_" + info.name + ".png";
  Keep(shot, name);
  const Weights w = Measure(shot, p);
  std::printf("%s %s (%s): runs of %d: %.3f..%.3f bright; lines %.3f..%.3f of their size (%d)\n", where.c_str(), p.name,
              info.name, w.run, w.run_min, w.run_max, w.line_min, w.line_max, w.lines);
  EXPECT_EQ(w.bars_lit, 0) << name << ": the bars must stay black";
  EXPECT_GE(w.run_min, 0.4) << name;
  EXPECT_LE(w.run_max, 0.6) << name;
  // Every line of the picture shown, each as large as its due share.
  EXPECT_EQ(w.lines, (p.columns ? p.width : p.height) - 2) << name;
  EXPECT_GE(w.line_min, 0.95) << name;
  EXPECT_LE(w.line_max, 1.05) << name;
}

TEST(WindowScale, EveryLineKeepsItsWeightInTheStartWindowAndInFullScreen) {
  HostStartup("Kelvarn");
  SDL_Window* window = ProgramWindow();
  ASSERT_NE(window, nullptr);
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  // The start size where the desktop holds it (960x720 on these screens).
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const FitRect start = StartWindowSize(desktop.w, desktop.h);
  ASSERT_EQ(width, start.w);
  ASSERT_EQ(height, start.h);
  const std::string in_window = "window" + std::to_string(width) + "x" + std::to_string(height);
  for (const Picture& p : kPictures) ExpectEvenLines(p, width, height, in_window);

  // Full screen through the host's own key.
  PushWindowKey(SDL_SCANCODE_RETURN, true, KMOD_LALT);
  PushWindowKey(SDL_SCANCODE_RETURN, false, KMOD_LALT);
  HostPollEvents();
  ASSERT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
  // Xvfb has no window manager to spread the window over the screen.
  X11CoverScreen(window);
  const std::string full = "full" + std::to_string(desktop.w) + "x" + std::to_string(desktop.h);
  for (const Picture& p : kPictures) ExpectEvenLines(p, desktop.w, desktop.h, full);

  // The renderer's targets reset, then its textures lost: the window draws
  // them again, or makes them again, and shows the movies' screen as before.
  const Picture& movie_screen = kPictures[2];
  for (uint32_t event : {uint32_t(SDL_RENDER_TARGETS_RESET), uint32_t(SDL_RENDER_DEVICE_RESET)}) {
    SDL_Event ev{};
    ev.type = event;
    SDL_PushEvent(&ev);
    HostPollEvents();
    ExpectEvenLines(movie_screen, desktop.w, desktop.h,
                    full + (event == SDL_RENDER_TARGETS_RESET ? "_targets_reset" : "_device_reset"));
  }
}

}   // namespace
