#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/inventory.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_order.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/savegame.h"
#include "kernel/world/system.h"
#include "movie/movie_glue.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/machine/machine.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "render/display.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/text_view.h"

namespace {

class LevelOrderTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    StartTicks();
    key_block = &keys_;
    // The end pictures, each told apart by its first pixel.
    const char* names[] = {"end", "cred1", "cred2", "cred3"};
    for (int i = 0; i < 4; ++i) {
      pcx_writer::PcxPlan plan = pcx_writer::Sized(640, 480);
      plan.pixels[0] = uint8_t(50 + i);
      pcx_writer::WriteFile(dir_.path(), std::string("data/") + names[i] + ".pcx", plan);
    }
  }
  // The 60 Hz tick the picture waits count (the state reset stops it).
  // Enter is down one tick in three: a statistics screen, which reads the
  // keys every frame of 2 ticks, sees it within three frames and it is let
  // go before the next screen; the end pictures' waits, which only a key the
  // keyboard itself counts cuts short, are not cut.
  static void StartTicks() {
    TimerAddEvent(60, TimerTick);
    tick_hook = [] {
      if (key_block != nullptr) key_block->keys[kScanEnter] = tick_count % 3 == 0 ? 1 : 0;
      if (game_surface.buffer != nullptr && game_surface.buffer[0] != 0) last_picture_marker = game_surface.buffer[0];
    };
  }
  // The first pixel of the last picture seen on screen (each fade clears it).
  static inline uint8_t last_picture_marker = 0;
  // A 640x480 screen for the pictures to land on (freed by the state reset).
  void UseScreen() {
    game_surface.width = 640;
    game_surface.height = 480;
    display_surface = &game_surface;
    SetScreenMode(&game_surface);
  }
  void TearDown() override {
    key_block = nullptr;
    MachineTest::TearDown();
  }
  // The level titles the statistics screens showed, in order.
  std::vector<std::string> StatisticsShown() const {
    std::vector<std::string> out;
    for (const auto& t : ActiveTexts())
      if (t.rfind("-50 ", 0) == 0) out.push_back(t.substr(4));
    return out;
  }
  KeyboardBlock keys_{};
};

TEST_F(LevelOrderTest, EveryCompletedLevelLeadsToItsNextRequest) {
  const struct {
    int32_t level;
    int32_t request;
    int32_t statistics_of;   // -1: none shown
    const char* movie;       // "" none
  } cases[] = {
      {0, 0x1c0, -1, ""},
      {1, 2, 1, ""},
      {2, 3, 2, ""},
      {3, 4, 3, ""},
      {4, 0x050, -1, ""},
      {5, 6, 5, ""},
      {8, 9, 8, ""},
      {9, 0x051, -1, ""},
      {12, 13, 12, ""},
      {13, 0x052, 13, ""},
      {14, 0x053, -1, "S_PlayMovie 7"},
      {15, 0x100, 15, "S_PlayMovie 8"},
      {16, 5, 4, ""},
      {17, 10, 9, ""},
      {18, 14, -1, ""},
      {19, 15, 14, ""},
      {20, 0x100, -1, ""},
      {21, 0x100, -1, ""},
  };
  for (const auto& c : cases) {
    AllModulesToProgramStart();
    StartTicks();
    key_block = &keys_;
    keys_ = KeyboardBlock{};
    EXPECT_EQ(SequenceAfterLevel(c.level), c.request) << c.level;
    const std::vector<std::string> shown = StatisticsShown();
    if (c.statistics_of < 0) EXPECT_TRUE(shown.empty()) << c.level;
    else EXPECT_EQ(shown, std::vector<std::string>{level_titles[c.statistics_of]}) << c.level;
    std::string movie;
    if (!movie_plays.empty()) movie = "S_PlayMovie " + std::to_string(movie_plays.back().movie);
    EXPECT_EQ(movie, std::string(c.movie)) << c.level;
  }
}

TEST_F(LevelOrderTest, StatisticsShowTheCountsAndTheTimeTaken) {
  const struct {
    int32_t frames;
    const char* time;
  } cases[] = {
      {111750, "TIME TAKEN 1:02:05"}, {65 * 30, "TIME TAKEN 1:05"}, {29, "TIME TAKEN 0:00"}, {-5, "TIME TAKEN 0:00"}};
  for (const auto& c : cases) {
    keys_ = KeyboardBlock{};
    save_record.game_timer = c.frames;
    save_record.kills = 7;
    save_record.pickups = 3;
    save_record.secrets = 0x0005;
    ShowLevelStatistics(3);
    EXPECT_EQ(ActiveTexts(),
              (std::vector<std::string>{"-50 " + std::string(level_titles[3]), "-20 KILLS 7", "10 PICKUPS 3",
                                        "40 SECRETS 2 of 5", std::string("70 ") + c.time}));
  }
}

TEST_F(LevelOrderTest, StatisticsOpenTheNextLevelWithWhatThePlayerCarries) {
  ResetAllStartInfo();
  save_record.start[21].flags = kStartAvailable;
  GiveInventoryItem(kObjSmallMedipack);
  GiveInventoryItem(kObjSmallMedipack);
  ShowLevelStatistics(6);
  EXPECT_EQ(save_record.start[7].flags & kStartAvailable, kStartAvailable);
  EXPECT_EQ(save_record.start[7].small_medipacks, 2);
  EXPECT_EQ(save_record.level_number, 7);
  EXPECT_EQ(save_record.start[21].flags & kStartAvailable, 0);
  EXPECT_EQ(save_record.game_completed, 0);
}

TEST_F(LevelOrderTest, LastLevelCompletesTheGameAndPlaysTheEndPictures) {
  ResetAllStartInfo();
  UseScreen();
  background_fade_level = background_fade_target = 24 << 16;
  EXPECT_EQ(SequenceAfterLevel(15), 0x100);
  EXPECT_EQ(save_record.game_completed, 1);
  EXPECT_EQ(save_record.level_number, 1);
  EXPECT_EQ(save_record.start[4].magnum_ammo, 1234);
  EXPECT_EQ(last_picture_marker, 53);     // the last picture shown is cred3
  EXPECT_EQ(game_surface.buffer[0], 0);   // and it was faded out
  // Each picture stays 450 ticks and fades out in 20: no key cuts the waits short.
  EXPECT_GE(MachineNowNs(), 4 * 470 * kNsPerTick);
  EXPECT_LT(MachineNowNs(), 4 * 480 * kNsPerTick);
  EXPECT_EQ(background_fade_level, 16 << 16);   // the background fade was put back
  EXPECT_EQ(background_fade_target, 16 << 16);
}

TEST_F(LevelOrderTest, EveryEndPictureIsLoaded) {
  // Each of the four pictures is read: without it the program ends naming it.
  for (const char* name : {"end", "cred1", "cred2", "cred3"}) {
    const std::string file = std::string("data/") + name + ".pcx";
    const std::string kept = dir_.Read(file);
    std::filesystem::remove(dir_.path() + "/" + file);
    AllModulesToProgramStart();
    StartTicks();
    key_block = &keys_;
    keys_ = KeyboardBlock{};
    // Enter leaves the statistics and is let go when the end movie starts.
    movie_start_observer = [](int32_t) { key_block->keys[kScanEnter] = 0; };
    try {
      SequenceAfterLevel(15);
      ADD_FAILURE() << name << " was not loaded";
    } catch (const HeadlessExit& e) {
      EXPECT_NE(e.error_text.find(std::string("data\\") + name + ".pcx"), std::string::npos) << e.error_text;
    }
    dir_.Write(file, kept);
  }
}

TEST_F(LevelOrderTest, EveryLevelIsSelectable) {
  for (int32_t level = 0; level <= 21; ++level) EXPECT_EQ(IsLevelSelectable(level), 1) << level;
  EXPECT_EQ(selectable_level_count, 22);
  EXPECT_EQ(IsLevelSelectable(22), 0);
  EXPECT_EQ(IsLevelSelectable(-1), 0);
  EXPECT_EQ(IsLevelSelectable(0x10000), 1);   // compared as int16: 0
}

}   // namespace
