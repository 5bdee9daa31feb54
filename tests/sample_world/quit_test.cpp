// Closing the game's window (or SIGINT/SIGTERM) on the sample world, in
// each phase a player can be in: the program ends as the exit request ends
// it, with the banner, an empty message, exit code 0 and the settings
// written, for both programs; before the settings file has been read it
// keeps the player's file as it is.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "frontend/inventory.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/logic.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/settings.h"
#include "kernel/world/system.h"
#include "movie/movie_glue.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/palette.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/title_kit.h"
#include "tools/sample_world/sample_world.h"

namespace {

namespace tk = title_kit;

const std::string kNormalEnd = std::string("\n\nKelvarn ") + kBuildDate + " " + kBuildTime + " \n \n\n";

// Where the window is closed; each phase's hook closes it there.
enum class Phase { kStartUp, kPictureFade, kOpeningMovie, kTitle, kLevel };

struct QuitCase {
  const char* name;
  bool software_only;
  Phase phase;
};
void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class SampleQuitTest : public MachineTest, public ::testing::WithParamInterface<QuitCase> {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    sample_world::WriteSampleWorld(dir_.path());
    software_only_build = GetParam().software_only;
    closed_in = false;
    opening_movie_started = false;
    level_frames = 0;
  }
  void TearDown() override {
    movie_start_observer = nullptr;
    logic_frame_observer = nullptr;
    MachineTest::TearDown();
  }
  // Runs the program with `steps` played into the keys; how it ended.
  static HeadlessExit Run(std::vector<tk::KeyStep> steps) {
    static tk::KeyScript* script = nullptr;
    tk::KeyScript s(std::move(steps));
    script = &s;
    HeadlessOnPresent([] { script->Advance(); });
    HeadlessExit end{-1, ""};
    try {
      KelvMain(0, nullptr);
    } catch (const HeadlessExit& e) {
      end = e;
    }
    script = nullptr;
    return end;
  }
  static void CloseNow() {
    if (closed_in) return;
    closed_in = true;
    HeadlessCloseWindowAt(MachineNowNs());
  }
  static bool MoviePlayed(int32_t movie) {
    for (size_t i = 0; i < movie_plays.size(); ++i)
      if (movie_plays[i].movie == movie) return true;
    return false;
  }
  static bool closed_in;
  static bool opening_movie_started;
  static int32_t level_frames;
};
bool SampleQuitTest::closed_in = false;
bool SampleQuitTest::opening_movie_started = false;
int32_t SampleQuitTest::level_frames = 0;

TEST_P(SampleQuitTest, ClosingTheWindowEndsThroughTheExitRequest) {
  const Phase phase = GetParam().phase;
  std::vector<tk::KeyStep> steps;
  switch (phase) {
    case Phase::kStartUp:
      // The player's own settings: a quiet game.
      music_volume = 2;
      effects_volume = 3;
      S_WriteSettings();
      music_volume = effects_volume = 0;
      HeadlessCloseWindowAt(0);
      break;
    case Phase::kPictureFade:
      // The start-up picture fades in, before any movie.
      HeadlessOnWindowPresent([] {
        if (fade_active && movie_plays.empty()) CloseNow();
      });
      break;
    case Phase::kOpeningMovie:
      movie_start_observer = [](int32_t movie) { opening_movie_started = movie == 0; };
      HeadlessOnWindowPresent([] {
        if (opening_movie_started) CloseNow();
      });
      break;
    case Phase::kTitle:
      HeadlessOnWindowPresent([] {
        if (inventory_open && inventory_mode == kInventoryTitleMode) CloseNow();
      });
      break;
    case Phase::kLevel:
      // The passport's New Game page, then level 1; Vessa runs forward.
      steps = {tk::KeyStep{0, 1, 60}, tk::KeyStep{tk::kKeyEnter, 1, 40}, tk::KeyStep{tk::kKeyEnter, 1, 60},
               tk::KeyStep{tk::kKeyUp, 600, 0}};
      logic_frame_observer = [] {
        if (active_level == 1 && ++level_frames == 30) CloseNow();
      };
      break;
  }
  const std::string stored = dir_.Read("settings.dat");
  const HeadlessExit e = Run(steps);
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(e.error_text, kNormalEnd);
  switch (phase) {
    case Phase::kStartUp:
      EXPECT_EQ(dir_.Read("settings.dat"), stored) << "the player's settings were written over";
      return;
    case Phase::kPictureFade:
      EXPECT_TRUE(closed_in);
      EXPECT_EQ(fade_active, 1) << "the fade ran on to its end";
      EXPECT_TRUE(movie_plays.empty());
      break;
    case Phase::kOpeningMovie:
      EXPECT_TRUE(closed_in);
      EXPECT_FALSE(MoviePlayed(0)) << "the movie ran on to its end";
      break;
    case Phase::kTitle:
      EXPECT_TRUE(closed_in);
      EXPECT_NE(inventory_open, 0);
      break;
    case Phase::kLevel:
      EXPECT_TRUE(closed_in);
      EXPECT_EQ(active_level, 1);
      break;
  }
  EXPECT_EQ(dir_.Read("settings.dat").size(), size_t(kSettingsFileSize));   // the exit request wrote them
}

INSTANTIATE_TEST_SUITE_P(Phases, SampleQuitTest,
                         ::testing::Values(QuitCase{"KelvStartUp", false, Phase::kStartUp},
                                           QuitCase{"KelvPictureFade", false, Phase::kPictureFade},
                                           QuitCase{"KelvOpeningMovie", false, Phase::kOpeningMovie},
                                           QuitCase{"KelvTitle", false, Phase::kTitle},
                                           QuitCase{"KelvLevel", false, Phase::kLevel},
                                           QuitCase{"KelvswStartUp", true, Phase::kStartUp},
                                           QuitCase{"KelvswOpeningMovie", true, Phase::kOpeningMovie},
                                           QuitCase{"KelvswLevel", true, Phase::kLevel}),
                         [](const ::testing::TestParamInfo<QuitCase>& run) { return run.param.name; });

}   // namespace
