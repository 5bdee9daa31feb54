// The SDL host's window as a player meets it: the picture keeps 4:3 at any
// window size (black bars beside or above it), on the VGA card's picture and
// on the accelerator board's alike; Alt+Enter switches to full screen and
// back without the game ever seeing that Enter; no mouse pointer shows over
// the window. The fitting and the key filter are plain functions, tested
// first without a window; the rest runs on the real host (under Xvfb when
// it is installed, else on SDL's dummy video driver) and looks at
// screenshots, which it keeps as PPM files for a person to look at.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/sdl/sdl_keymap.h"
#include "platform/host/sdl/window_fit.h"
#include "platform/machine/board.h"
#include "platform/machine/host.h"
#include "platform/machine/keyboard_controller.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"
#include "tests/smoke/window_screenshot_x11.h"

namespace {

TEST(WindowFit, KeepsFourByThreeCentredAtAnyWindowSize) {
  struct Case {
    int width, height;
    FitRect fit;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},   // the start size's shape: no bars
      {960, 720, {0, 0, 960, 720}},
      {1920, 1080, {240, 0, 1440, 1080}},   // wide screen: bars left and right
      {1280, 1024, {0, 32, 1280, 960}},     // 5:4: bars above and below
      {800, 800, {0, 100, 800, 600}},
      {641, 480, {0, 0, 640, 480}},   // one column over: the odd one on the right
      {643, 480, {1, 0, 640, 480}},
      {100, 1000, {0, 462, 100, 75}},   // tall and narrow
      {3, 2, {0, 0, 2, 2}},             // tiny: 4:3 of 2 rows rounds down
      {1, 1, {0, 0, 1, 0}},
      {0, 480, {}},   // minimised: nothing to draw into
      {640, 0, {}},
      {-5, 10, {}},
      {2000000000, 3, {999999998, 0, 4, 3}},   // no overflow in the comparison
  };
  for (const Case& c : cases) {
    const FitRect r = FitFourByThree(c.width, c.height);
    EXPECT_EQ(r, c.fit) << c.width << "x" << c.height << " gave " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    if (r.w > 0 && r.h > 0) {
      EXPECT_LE(r.x + r.w, c.width);
      EXPECT_LE(r.y + r.h, c.height);
    }
  }
}

TEST(WindowFit, ThePictureGrowsByWholeMultiplesPerAxisAndIsSmoothedTheRest) {
  struct Case {
    int picture_w, picture_h, width, height;
    PictureScale scale;
  } cases[] = {
      // 640x480 in the start window (1.5): smoothed from the picture itself.
      {640, 480, 960, 720, {1, 1, 640, 480, {0, 0, 960, 720}}},
      {640, 480, 1024, 768, {1, 1, 640, 480, {0, 0, 1024, 768}}},        // full screen, 1.6
      {640, 480, 1920, 1080, {2, 2, 1280, 960, {240, 0, 1440, 1080}}},   // twice, then 1.125
      {640, 480, 1280, 1024, {2, 2, 1280, 960, {0, 32, 1280, 960}}},     // nothing left to smooth
      // 320x200 at 4:3: its own multiple on each axis.
      {320, 200, 960, 720, {3, 3, 960, 600, {0, 0, 960, 720}}},
      {320, 200, 1024, 768, {3, 3, 960, 600, {0, 0, 1024, 768}}},
      {320, 200, 1920, 1080, {4, 5, 1280, 1000, {240, 0, 1440, 1080}}},
      {320, 200, 3840, 2160, {9, 10, 2880, 2000, {480, 0, 2880, 2160}}},
      // Smaller than the picture, on both axes or one: at least once.
      {640, 480, 400, 300, {1, 1, 640, 480, {0, 0, 400, 300}}},
      {320, 200, 300, 400, {1, 1, 320, 200, {0, 87, 300, 225}}},
      {640, 480, 0, 720, {}},   // minimised
      {0, 480, 960, 720, {}},   // no picture
  };
  for (const Case& c : cases) {
    const PictureScale s = ScalePicture(c.picture_w, c.picture_h, c.width, c.height);
    EXPECT_EQ(s, c.scale) << c.picture_w << "x" << c.picture_h << " in " << c.width << "x" << c.height << " gave x"
                          << s.multiple_x << " y" << s.multiple_y << ", " << s.enlarged_w << "x" << s.enlarged_h
                          << " into " << s.fit.x << "," << s.fit.y << " " << s.fit.w << "x" << s.fit.h;
    if (s.multiple_x == 0) continue;
    // The largest multiples that fit: one more would overrun the rectangle.
    EXPECT_GT(c.picture_w * (s.multiple_x + 1), s.fit.w);
    EXPECT_GT(c.picture_h * (s.multiple_y + 1), s.fit.h);
  }
}

TEST(WindowFit, TheStartWindowFitsTheDesktop) {
  struct Case {
    int width, height, w, h;
  } cases[] = {
      {1920, 1080, 960, 720},                         // room enough: the usual size
      {960, 720, 960, 720},   {800, 600, 800, 600},   // a small desktop: the whole picture still shows
      {1024, 700, 933, 700},  {959, 2000, 959, 719}, {0, 0, 960, 720},   // the desktop is not known
      {-1, 600, 960, 720},
  };
  for (const Case& c : cases) {
    const FitRect r = StartWindowSize(c.width, c.height);
    EXPECT_EQ(r.w, c.w) << c.width << "x" << c.height;
    EXPECT_EQ(r.h, c.h) << c.width << "x" << c.height;
  }
}

TEST(SdlKeymap, HostKeysGiveTheKeyboardsSetOneCodes) {
  struct Case {
    SDL_Scancode key;
    uint16_t code;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01},             // Esc
      {SDL_SCANCODE_Z, 0x2C},                  // letters by their place on the rows
      {SDL_SCANCODE_BACKSLASH, 0x2B},          // the US keyboard's backslash
      {SDL_SCANCODE_NONUSHASH, 0x2B},          // the same key on the 102-key layout
      {SDL_SCANCODE_NONUSBACKSLASH, 0x56},     // the 102-key keyboard's extra key left of Z
      {SDL_SCANCODE_SLASH, 0x35},              // "/"
      {SDL_SCANCODE_KP_DIVIDE, 0x80 + 0x35},   // keypad "/", an E0 key
      {SDL_SCANCODE_UP, 0x80 + 0x48},          // cursor up, an E0 key
      {SDL_SCANCODE_PAUSE, kKbcPause},         // Pause, its own sequence
      {SDL_SCANCODE_APPLICATION, 0},           // no key of the old keyboard
  };
  for (const Case& c : cases) EXPECT_EQ(SdlScancodeToSet1(c.key), c.code) << SDL_GetScancodeName(c.key);
}

TEST(FullScreenKeyFilter, AltEnterIsTheHostsWholePressAndEverythingElsePasses) {
  constexpr uint16_t kEnter = 0x1C, kPadEnter = 0x80 + 0x1C, kAlt = 0x38, kSpace = 0x39;
  using A = HostKeyAction;
  struct Step {
    const char* what;
    uint16_t code;
    bool down, alt, repeat;
    A action;
  } steps[] = {
      {"Alt alone goes to the game", kAlt, true, true, false, A::kPass},
      {"Alt+Enter toggles", kEnter, true, true, false, A::kToggleFullScreen},
      {"its auto-repeat stays with the host", kEnter, true, true, true, A::kSwallow},
      {"and still after Alt is let go", kEnter, true, false, true, A::kSwallow},
      {"its release too", kEnter, false, false, false, A::kSwallow},
      {"Enter alone goes to the game", kEnter, true, false, false, A::kPass},
      {"so does its repeat with Alt now held", kEnter, true, true, true, A::kPass},
      {"and its release", kEnter, false, true, false, A::kPass},
      {"keypad Enter with Alt toggles", kPadEnter, true, true, false, A::kToggleFullScreen},
      {"main Enter meanwhile is its own key", kEnter, true, false, false, A::kPass},
      {"main Enter released", kEnter, false, false, false, A::kPass},
      {"keypad Enter released", kPadEnter, false, false, false, A::kSwallow},
      {"Alt+Space is the game's", kSpace, true, true, false, A::kPass},
      {"a release never seen pressed passes", kPadEnter, false, false, false, A::kPass},
  };
  FullScreenKey filter;
  for (const Step& s : steps) EXPECT_EQ(filter.Filter(s.code, s.down, s.alt, s.repeat), s.action) << s.what;
}

// --- the real window ---

struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;   // 0xRRGGBB
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x] & 0xFFFFFF; }
};

bool Take(Shot* shot) { return ProgramWindowShot(&shot->width, &shot->height, &shot->pixels); }

void Keep(const Shot& shot, const std::string& name) {
  WriteScreenshotPpm(shot.width, shot.height, shot.pixels, name.c_str());
  if (const char* dir = std::getenv("KELV_SCREENSHOT_DIR"))
    WriteScreenshotPpm(shot.width, shot.height, shot.pixels, (std::string(dir) + "/" + name).c_str());
}

// Lets the window settle at a new size: the machine polled (host events
// among it) until the renderer draws at `width` x `height`, the X server's
// answer to the new size having come, then the picture presented again.
void SettleAt(int width, int height) {
  IdleUntil([=] {
    int w = 0, h = 0;
    return SDL_GetRendererOutputSize(SDL_GetRenderer(ProgramWindow()), &w, &h) == 0 && w == width && h == height;
  });
  HostPresent();
}

// Start-up opens one window, and it stays: not closed and opened again for
// the renderer, for the board's hidden context, nor for the first mode sets
// and pictures. Watched on the X server, it must be the first test of this
// program to start the host.
TEST(SdlWindowStart, StartUpOpensOneWindowThatStays) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "the host was started before this test";
  if (!X11WatchWindows()) GTEST_SKIP() << "no X display to watch (run under xvfb-run)";
  HostStartup("Kelvarn");
  // What the game does next: the board's context, a graphics mode for the
  // start-up picture, a frame, the movie's mode.
  if (HostGlContextOpen()) HostGlContextClose();
  BiosSetVideoMode(0x13);
  MachineFrameShown();
  EXPECT_TRUE(IdleUntilShown());
  ASSERT_EQ(VesaSetMode(0x110), kVesaOk);
  EXPECT_TRUE(IdleUntilShown());
  SDL_Window* window = ProgramWindow();
  ASSERT_NE(window, nullptr);
  const unsigned long id = X11WindowId(window);
  int shown = 0;
  for (const X11WindowLife& life : X11WatchedWindows()) {
    if (!life.mapped) continue;   // never on the screen (the board's, SDL's own probes)
    ++shown;
    EXPECT_EQ(life.id, id) << "a window shown that is not the program's";
    EXPECT_FALSE(life.unmapped || life.destroyed) << "window " << life.id << " was closed again";
  }
  EXPECT_EQ(shown, 1) << "windows opened at start-up";
}

class SdlWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { HostStartup("Kelvarn"); }
};

// The card's picture filled with one colour through the DAC.
void ShowWhiteMode13() {
  BiosSetVideoMode(0x13);
  DacSet(1, 63, 63, 63);
  for (int i = 0; i < 320 * 200; ++i) VideoMemory()[i] = 1;
}

// Where the picture lies in a shot: its bounding box of non-black pixels,
// and whether every pixel outside it is black.
struct Found {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool outside_black = true;
};
Found PictureIn(const Shot& shot) {
  Found f;
  f.left = shot.width;
  f.top = shot.height;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (shot.At(x, y) != 0) {
        f.left = std::min(f.left, x);
        f.right = std::max(f.right, x);
        f.top = std::min(f.top, y);
        f.bottom = std::max(f.bottom, y);
      }
  return f;
}

void ExpectFourByThree(const Shot& shot, const char* what) {
  const FitRect fit = FitFourByThree(shot.width, shot.height);
  const Found f = PictureIn(shot);
  // The scaled picture may soften its edge by a pixel.
  EXPECT_NEAR(f.left, fit.x, 1) << what;
  EXPECT_NEAR(f.top, fit.y, 1) << what;
  EXPECT_NEAR(f.right, fit.x + fit.w - 1, 1) << what;
  EXPECT_NEAR(f.bottom, fit.y + fit.h - 1, 1) << what;
  EXPECT_EQ(shot.At(fit.x + fit.w / 2, fit.y + fit.h / 2), 0xFFFFFFu) << what;
}

TEST_F(SdlWindowTest, NoMousePointerShowsOverTheWindow) {
  ASSERT_NE(ProgramWindow(), nullptr);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

TEST_F(SdlWindowTest, ThePictureKeepsFourByThreeInAWideAndATallWindow) {
  SDL_Window* window = ProgramWindow();
  ASSERT_NE(window, nullptr);
  ShowWhiteMode13();   // 320x200: shown at 4:3 like every mode of the old monitor
  struct Case {
    const char* name;
    int width, height;
  } cases[] = {{"window_wide.ppm", 1000, 500}, {"window_tall.ppm", 600, 700}};
  for (const Case& c : cases) {
    SDL_SetWindowSize(window, c.width, c.height);
    SettleAt(c.width, c.height);
    Shot shot;
    ASSERT_TRUE(Take(&shot));
    Keep(shot, c.name);
    if (shot.width != c.width || shot.height != c.height)
      GTEST_SKIP() << "the display gave the window " << shot.width << "x" << shot.height;
    ExpectFourByThree(shot, c.name);
  }
}

// A movie writes its frames through the bank window of a 15-bit mode: no
// frame copy, no palette. The window shows them from the machine's poll all
// the same, as it shows whatever changes the screen.
TEST_F(SdlWindowTest, WritesThroughTheBankWindowReachTheWindowWithoutAFrameCopy) {
  SDL_Window* window = ProgramWindow();
  ASSERT_NE(window, nullptr);
  SDL_SetWindowSize(window, 640, 480);
  ASSERT_EQ(VesaSetMode(0x110), kVesaOk);
  ASSERT_TRUE(IdleUntilShown());   // the mode's black screen
  // The whole screen red (RGB555), one 64 KB bank after another.
  for (uint16_t bank = 0; bank * kVesaWindowSize < 640u * 480u * 2u; ++bank) {
    ASSERT_EQ(VesaSetBank(0, bank), kVesaOk);
    uint8_t* w = VesaWindow(0);
    for (uint32_t i = 0; i < kVesaWindowSize; i += 2) {
      w[i] = 0x00;
      w[i + 1] = 0x7C;
    }
  }
  EXPECT_TRUE(IdleUntilShown()) << "the machine never showed the writes";
  Shot shot;
  ASSERT_TRUE(Take(&shot));
  Keep(shot, "window_bank_writes.ppm");
  const FitRect fit = FitFourByThree(shot.width, shot.height);
  EXPECT_EQ(shot.At(fit.x + fit.w / 2, fit.y + fit.h / 2), 0xFF0000u) << "see window_bank_writes.ppm";
  EXPECT_EQ(shot.At(fit.x + 2, fit.y + fit.h - 3), 0xFF0000u);
}

TEST_F(SdlWindowTest, TheBoardsPictureKeepsFourByThreeToo) {
  SDL_Window* window = ProgramWindow();
  ASSERT_NE(window, nullptr);
  if (!BoardOpen()) GTEST_SKIP() << "no OpenGL 3.3 context for the board here";
  BoardPassThrough(false);
  BoardClear(0xFFFFFF, 255, 0xFFFF);
  BoardSwap(1);   // shows the board's front buffer
  SDL_SetWindowSize(window, 1000, 500);
  SettleAt(1000, 500);
  Shot shot;
  ASSERT_TRUE(Take(&shot));
  Keep(shot, "window_wide_board.ppm");
  BoardPassThrough(true);
  BoardClose();
  if (shot.width != 1000 || shot.height != 500) GTEST_SKIP() << "the display sized the window itself";
  ExpectFourByThree(shot, "the board's picture");
}

// The keyboard bytes the game's handler receives.
uint8_t bytes_seen[64];
int byte_count = 0;
void RecordByte() {
  if (byte_count < 64) bytes_seen[byte_count++] = KbcDataPort();
}

std::vector<uint8_t> DeliveredBytes() {
  HostPollEvents();
  for (int i = 0; i < 100 && KbcDeliverNextDue(HostNowNs() + 1000000000LL); ++i) {
  }
  return std::vector<uint8_t>(bytes_seen, bytes_seen + byte_count);
}

bool FullScreen() { return (SDL_GetWindowFlags(ProgramWindow()) & SDL_WINDOW_FULLSCREEN) != 0; }

TEST_F(SdlWindowTest, AltEnterTogglesFullScreenAndTheGameNeverSeesThatEnter) {
  ASSERT_NE(ProgramWindow(), nullptr);
  KbcSetIrqHandler(RecordByte);
  byte_count = 0;
  ShowWhiteMode13();
  ASSERT_FALSE(FullScreen());

  PushWindowKey(SDL_SCANCODE_LALT, true, KMOD_LALT);
  PushWindowKey(SDL_SCANCODE_RETURN, true, KMOD_LALT);
  PushWindowKey(SDL_SCANCODE_RETURN, false, KMOD_LALT);
  PushWindowKey(SDL_SCANCODE_LALT, false, KMOD_NONE);
  // Alt reaches the game (it may be one of its keys); the Enter does not.
  EXPECT_EQ(DeliveredBytes(), (std::vector<uint8_t>{0x38, 0xB8}));
  EXPECT_TRUE(FullScreen()) << "Alt+Enter did not switch to full screen";
  // SDL sizes its output to the desktop; the X window follows only where a
  // window manager runs, so the picture itself is looked at in the real
  // program (the window keeps its 4:3 picture at any size, as above).
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  SettleAt(desktop.w, desktop.h);
  int out_w = 0, out_h = 0;
  ASSERT_EQ(SDL_GetRendererOutputSize(SDL_GetRenderer(ProgramWindow()), &out_w, &out_h), 0);
  EXPECT_EQ(out_w, desktop.w);
  EXPECT_EQ(out_h, desktop.h);

  byte_count = 0;
  PushWindowKey(SDL_SCANCODE_RETURN, true, KMOD_RALT);
  PushWindowKey(SDL_SCANCODE_RETURN, false, KMOD_RALT);
  EXPECT_EQ(DeliveredBytes(), std::vector<uint8_t>{}) << "right Alt serves as well";
  EXPECT_FALSE(FullScreen()) << "Alt+Enter again did not bring the window back";

  // Enter without Alt is the game's key, as ever.
  byte_count = 0;
  PushWindowKey(SDL_SCANCODE_RETURN, true, KMOD_NONE);
  PushWindowKey(SDL_SCANCODE_RETURN, false, KMOD_NONE);
  EXPECT_EQ(DeliveredBytes(), (std::vector<uint8_t>{0x1C, 0x9C}));
  EXPECT_FALSE(FullScreen());
  KbcSetIrqHandler(nullptr);
}

}   // namespace
