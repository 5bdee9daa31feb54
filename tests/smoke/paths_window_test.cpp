// The pictures the game shows outside its frame loop, on the real SDL host
// with the sample world: the start-up picture fading in, the opening movie,
// a level's statistics screen and the closing pictures with their fades.
// None of them is a game frame; the window must show each all the same.
// Shots are taken from the X server (else from the renderer) in the middle
// of every fade in, once it has ended, and a second into the movie (which
// Esc then stops), each as soon as the window shows the screen of that
// moment (never by the clock, which a busy machine stretches); they are
// kept as PNGs for a person to look at. Once through the accelerator board
// (where a GL context opens) and once in software only, each in its own
// process.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/game/game_flow.h"
#include "kernel/game/level_order.h"
#include "kernel/game/program_start.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "movie/movie_glue.h"
#include "platform/host/sdl/window_fit.h"
#include "platform/machine/board.h"
#include "platform/machine/files.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/program_variant.h"
#include "render/display.h"
#include "render/frame_present.h"
#include "render/pcx.h"
#include "tests/smoke/window_screenshot_x11.h"
#include "tests/support/png_writer.h"
#include "tools/sample_world/sample_world.h"

namespace {

struct Shot {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;   // 0xRRGGBB
  int64_t screen_lit = 0;         // the monitor's lit pixels as the shot was taken
  int64_t Lit() const { return Box().lit; }
  // The sum of the three channels over the shot.
  int64_t Light() const {
    int64_t sum = 0;
    for (uint32_t p : pixels) sum += (p >> 16) + ((p >> 8) & 0xFF) + (p & 0xFF);
    return sum;
  }
  LitBox Box() const { return FindLitBox(pixels, width, height); }
};

// A shot asked for at a tick, and the screen's change count then: it is
// taken once the window shows that screen or a later one.
struct Wanted {
  std::string name;
  uint32_t generation = 0;
};

// What the tick hook watches and takes: the fades of a phase in turn.
struct Watch {
  const char* phase = "";
  bool press_keys = false;   // the phase waits for a key after each fade in
  int32_t fade_start = -1;   // tick the running fade began (-1: none)
  int32_t fade_value = 0;    // where it stood last tick: a new fade starts higher
  bool fade_in = false;      // towards a lit palette
  int32_t fades = 0;
  bool mid_due = false;   // half way through a fade in: shot once the screen holds a picture
  int32_t end_shot_at = -1, key_down_at = -1;
  bool key_held = false;
  int32_t movie_shot_at = -1;
  bool escape_held = false;   // pressed once the movie's shot is in, to stop it
  std::vector<Wanted> wanted;
  std::vector<Shot> shots;
};
Watch watch;

// How many of the machine's screen pixels are not black.
int64_t ScreenLitPixels() {
  int64_t lit = 0;
  ScanOut screen;
  if (MonitorScanOut(&screen))
    for (uint32_t p : screen.pixels) lit += (p & 0xFFFFFF) != 0;
  return lit;
}

void TakeShot(const std::string& name) {
  Shot shot;
  shot.name = name;
  if (!ProgramWindowShot(&shot.width, &shot.height, &shot.pixels)) return;
  shot.screen_lit = ScreenLitPixels();
  watch.shots.push_back(std::move(shot));
}

// The screen as it is after this tick's events, to be shot once the window
// shows it: the machine presents a changed screen after the ticks that were
// due, and ticks that came due while the program was held up run one after
// another with no present between them.
void Want(const std::string& name) { watch.wanted.push_back({name, VideoScreenGeneration()}); }

void TakeShownShots() {
  const uint32_t shown = MachineShownGeneration();
  for (auto w = watch.wanted.begin(); w != watch.wanted.end();) {
    if (int32_t(shown - w->generation) < 0) {
      ++w;
      continue;
    }
    TakeShot(w->name);
    w = watch.wanted.erase(w);
  }
}

// Half way through a fade the window is made to show the screen as this
// tick left it, the machine presenting it as after a finished frame (at
// most once in a 60 Hz tick of machine time, so perhaps a moment later):
// a machine held up past the rest of the fade would otherwise present
// nothing until it ended. What the machine presents by itself, the fade's
// end and the movie, is waited for instead.
void ShowThisTick() {
  const uint32_t now = VideoScreenGeneration();
  for (MachineFrameShown(); int32_t(MachineShownGeneration() - now) < 0; MachineFrameShown()) SDL_Delay(1);
}

const Shot* FindShot(const std::string& name) {
  for (const Shot& s : watch.shots)
    if (s.name == name) return &s;
  return nullptr;
}

void PushKey(SDL_Scancode key, bool down) {
  SDL_Event ev{};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.scancode = key;
  SDL_PushEvent(&ev);
}

bool PaletteLit(const uint8_t* palette) {
  for (int i = 0; i < 768; ++i)
    if (palette[i] != 0) return true;
  return false;
}

void ReleaseKey() {
  if (!watch.key_held) return;
  PushKey(SDL_SCANCODE_RETURN, false);
  watch.key_held = false;
}

// Every tick: a fade in is shot half way and once it has ended; then, where
// the phase waits for it, Enter is pressed (once those shots are in), which
// ends a statistics screen or a closing picture's wait, and let go when the
// next fade shows that the game saw it.
void OnTick() {
  const int32_t now = tick_count;
  // A fade starts, or a new one takes over a running one (the board's
  // fade out leaves the palette's own running).
  if (fade_active && (watch.fade_start < 0 || fade_value > watch.fade_value)) {
    ReleaseKey();
    watch.fade_start = now;
    watch.fade_in = fade_target != nullptr && PaletteLit(fade_target);
    if (watch.fade_in) ++watch.fades;
  }
  const std::string name = std::string(watch.phase) + "_" + std::to_string(watch.fades);
  if (watch.fade_start >= 0 && watch.fade_in && now == watch.fade_start + 30) watch.mid_due = true;
  // The statistics draw their first frame after their fade has begun: a
  // machine held up before that frame runs the ticks it owes one after
  // another, half way included, while the screen is still empty. What is
  // looked at is whether the window follows the screen, so the half-way
  // shot waits for the screen to hold the picture (the start-up and closing
  // pictures hold theirs before their fades begin).
  if (watch.mid_due && ScreenLitPixels() > 0) {
    watch.mid_due = false;
    ShowThisTick();
    Want(name + "_mid");
  }
  if (!fade_active && watch.fade_start >= 0) {
    if (watch.fade_in) {
      watch.end_shot_at = now + 6;
      if (watch.press_keys) watch.key_down_at = now + 10;
    }
    watch.fade_start = -1;
  }
  watch.fade_value = fade_value;
  if (now == watch.end_shot_at) Want(name + "_end");
  if (now == watch.movie_shot_at) Want(watch.phase);
  TakeShownShots();
  if (watch.movie_shot_at >= 0 && now > watch.movie_shot_at && watch.wanted.empty() && !watch.escape_held) {
    PushKey(SDL_SCANCODE_ESCAPE, true);
    watch.escape_held = true;
  }
  if (watch.key_down_at >= 0 && now >= watch.key_down_at && watch.wanted.empty() && !watch.mid_due) {
    PushKey(SDL_SCANCODE_RETURN, true);
    watch.key_held = true;
    watch.key_down_at = -1;
  }
}

// A phase of its own: nothing of the one before is pending (the level's
// fade in is not looked at, and may still be ending as its statistics start).
void StartPhase(const char* phase, bool press_keys) {
  watch.phase = phase;
  watch.press_keys = press_keys;
  watch.fades = 0;
  watch.fade_start = -1;
  ReleaseKey();
  watch.wanted.clear();
  watch.mid_due = false;
  watch.end_shot_at = watch.key_down_at = watch.movie_shot_at = -1;
}

// Lets `ticks` ticks pass, and the shots asked for meanwhile be taken.
void WaitTicks(int32_t ticks) {
  const int32_t end = tick_count + ticks;
  IdleUntil([end] { return tick_count >= end && watch.wanted.empty() && !watch.mid_due; });
}

// The parameter is software_only_build.
class PathsWindow : public ::testing::TestWithParam<bool> {};

TEST_P(PathsWindow, PicturesOutsideTheFrameLoopShowInTheRealWindow) {
  software_only_build = GetParam();
  HostStartup("Kelvarn");
  sample_world::WriteSampleWorld(".");
  MachineSetDataRoot(".");
  S_SetupSystem();
  tick_hook = OnTick;
  const std::string path = software_only_build ? "software" : (accel_enabled ? "board" : "no_board");

  // The start-up picture fades in, as the program starts.
  StartPhase("startup", false);
  display_high_res = 0;
  S_SetDisplay(1, 1.0);
  ASSERT_TRUE(S_LoadPcxScreen("data\\ostrelpc"));
  ShowScreen();
  StartPaletteFade(60, level_palette);
  WaitPaletteFade();
  WaitTicks(30);

  // The opening movie, a second in; then Esc stops it, as it does a
  // player's, well before its end.
  StartPhase("movie", false);
  watch.movie_shot_at = tick_count + 60;
  movie_plays.clear();
  S_PlayMovieFreeingPool(0, 1);
  PushKey(SDL_SCANCODE_ESCAPE, false);
  watch.escape_held = false;
  ASSERT_EQ(movie_plays.size(), 1u);
  EXPECT_EQ(movie_plays[0].result, 0) << "Esc did not stop the movie";
  EXPECT_LT(movie_plays[0].frames_decoded, sample_world::kOpeningMovieFrames);

  // Level 1 as a level leaves the display (its font and palette loaded,
  // its display set up), then its statistics; then the closing pictures
  // that follow the last level's.
  ASSERT_NE(game_pool, nullptr);
  ASSERT_TRUE(LoadLevelByNumber(1));
  StartPhase("level", false);
  active_level = 1;
  screen_mode_setting = 1;
  S_StartLevelDisplay();
  WaitPaletteFade();
  StartPhase("statistics", true);
  ShowLevelStatistics(1);
  StartPhase("closing", true);
  ShowEndSequence();
  tick_hook = nullptr;

  std::printf("shots in %s (%s)\n", ::testing::TempDir().c_str(), path.c_str());
  for (const Shot& s : watch.shots) {
    std::printf("  %s: %lld lit, light %lld (the screen: %lld lit)\n", s.name.c_str(), static_cast<long long>(s.Lit()),
                static_cast<long long>(s.Light()), static_cast<long long>(s.screen_lit));
    WriteRgbPng(::testing::TempDir() + s.name + ".png", s.pixels.data(), s.width, s.height);
    if (const char* dir = std::getenv("KELV_SCREENSHOT_DIR"))
      WriteRgbPng(std::string(dir) + "/" + s.name + ".png", s.pixels.data(), s.width, s.height);
  }
  ASSERT_FALSE(watch.shots.empty()) << "no window to take pictures of";

  // The statistics screen: its text, half way through its fade in (from the
  // level's own palette to itself) and at the end.
  for (const char* name : {"statistics_1_mid", "statistics_1_end"}) {
    const Shot* shot = FindShot(name);
    ASSERT_NE(shot, nullptr) << name;
    EXPECT_GT(shot->Lit(), 1000) << name << ": no text in the window";
  }
  // The start-up and closing pictures fade in from black: lit half way,
  // brighter at the end.
  for (const char* fade : {"startup_1", "closing_1", "closing_2", "closing_3", "closing_4"}) {
    const Shot* mid = FindShot(std::string(fade) + "_mid");
    const Shot* end = FindShot(std::string(fade) + "_end");
    ASSERT_NE(mid, nullptr) << fade;
    ASSERT_NE(end, nullptr) << fade;
    EXPECT_GT(end->Lit(), 1000) << fade << ": black at the end of its fade";
    EXPECT_GT(mid->Lit(), 1000) << fade << ": black half way through its fade";
    EXPECT_LT(mid->Light(), end->Light()) << fade << ": no brighter at the end than half way";
  }
  // The closing pictures are four, each shown in its turn.
  for (int i = 2; i <= 4; ++i)
    EXPECT_NE(FindShot("closing_" + std::to_string(i) + "_end")->pixels,
              FindShot("closing_" + std::to_string(i - 1) + "_end")->pixels)
        << "closing picture " << i << " did not replace the one before";
  // The movie, a second in: 320x248 at double size, across the whole
  // picture from the top (its place rounded to a whole block row, the
  // first) to the bottom, with every second line black; on the screen,
  // every pixel of its 240 lines there lit.
  const Shot* movie = FindShot("movie");
  ASSERT_NE(movie, nullptr);
  EXPECT_GT(movie->Lit(), movie->width * movie->height / 20) << "the movie's picture is not in the window";
  EXPECT_EQ(movie->screen_lit, 640 * 240) << "the movie's lines on the screen";
  const FitRect fit = FitFourByThree(movie->width, movie->height);
  const LitBox box = movie->Box();
  EXPECT_NEAR(box.left, fit.x, 1) << "the movie's left edge";
  EXPECT_NEAR(box.right, fit.x + fit.w - 1, 1) << "the movie's right edge";
  EXPECT_NEAR(box.top, fit.y, 2) << "the movie's first line";
  EXPECT_NEAR(box.bottom, fit.y + fit.h * 478 / 480, 2) << "the movie's last line";
  EXPECT_GE(box.dark_rows * 4, box.bottom - box.top + 1) << "every second line of the movie black";
}

INSTANTIATE_TEST_SUITE_P(Paths, PathsWindow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& run) {
                           return std::string(run.param ? "Software" : "Accelerator");
                         });

}   // namespace
