#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontend/inventory.h"
#include "kernel/game_flow.h"
#include "kernel/level.h"
#include "kernel/level_order.h"
#include "kernel/game_pool.h"
#include "kernel/savegame.h"
#include "kernel/system.h"
#include "movie/movie_glue.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/machine/files.h"
#include "platform/machine/machine.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "render/display.h"
#include "platform/cd_audio.h"
#include "stubs/phase_stub.h"
#include "stubs/savegame_services_stub.h"
#include "stubs/world_services_stub.h"
#include "tests/support/level_writer.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/movie_file_writer.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/text_view.h"
#include "tests/support/title_kit.h"

namespace {

const std::string kBanner = "\n\nKelvarn Nov 21 1996 15:28:02 \n \n";

class GameFlowTest : public MachineTest {
 protected:
  // Every level these tests visit is a small playable level on disk.
  void SetUp() override {
    MachineTest::SetUp();
    for (int32_t level : {0, 1, 2, 3, 4, 7, 20})
      level_writer::WriteLevelFile(dir_.path(), level, level_writer::SmallLevel());
    // The logo and the title picture, told apart by their first pixel and
    // palette entry.
    WritePicture("data/ostrelpc.pcx", 41);
    WritePicture("data/titleh.pcx", 42);
    ASSERT_TRUE(game_pool_allocate());
    // The data folder has no movie files: every movie is passed over, and
    // the order they were asked for joins the call log.
    movie_start_observer = LogMovie;
    // Unless a test says otherwise, every visit of the title menu leaves
    // through the passport's exit page.
    key_block = &keys_;
    default_menus = std::make_unique<title_kit::MenuScripts>(std::vector<std::vector<title_kit::KeyStep>>(
        8, title_kit::ExitThroughPassport()));
    savegame_stub.on_present = [] { default_menus->Advance(); };
  }
  void TearDown() override {
    default_menus.reset();
    MachineTest::TearDown();
  }
  static std::unique_ptr<title_kit::MenuScripts> default_menus;
  static void LogMovie(int32_t movie) { phase_stubs.calls.push_back("S_PlayMovie " + std::to_string(movie)); }
  // A short playable movie file (four frames of 16x16) for `movie`.
  void WriteMovie(int32_t movie) {
    MovieFilePlan plan = DefaultMoviePlan(16, 16, 2);
    MovieEncoder encoder(16, 16, MovieEncoderOptions{});
    for (int32_t c = 0; c < 2; ++c) {
      MovieFileChunk chunk;
      for (int32_t f = 0; f < 2; ++f) {
        const std::vector<uint8_t> frame = encoder.EncodeFrame(MakeTwoColourPicture(16, 16, uint32_t(c * 2 + f)));
        chunk.video.insert(chunk.video.end(), frame.begin(), frame.end());
      }
      plan.chunks.push_back(chunk);
    }
    std::string name = fmv_file_names[movie];
    std::replace(name.begin(), name.end(), '\\', '/');
    std::filesystem::create_directories(dir_.path() + "/fmv");
    const std::string bytes = WriteMovieFile(plan);
    FILE* f = std::fopen((dir_.path() + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  void WritePicture(const std::string& relative, uint8_t marker) {
    pcx_writer::PcxPlan plan = pcx_writer::Sized(640, 480);
    plan.pixels[0] = marker;
    plan.palette[0] = uint8_t(marker * 4);
    pcx_writer::WriteFile(dir_.path(), relative, plan);
  }
  // A level file cut short: its loader fails a section and says why.
  void WriteDamagedLevel(int32_t level) {
    std::vector<uint8_t> bytes = level_writer::WriteLevel(level_writer::SmallLevel());
    bytes.resize(bytes.size() / 2);
    level_writer::WriteLevelBytes(dir_.path(), level, bytes);
  }
  // Runs `body` until the program ends and returns how it ended.
  template <class F>
  HeadlessExit RunToExit(F body) {
    try {
      body();
    } catch (const HeadlessExit& e) {
      return e;
    }
    ADD_FAILURE() << "the program did not end";
    return HeadlessExit{-1, ""};
  }
  bool Called(const std::string& call) const {
    for (const auto& c : phase_stubs.calls)
      if (c == call) return true;
    return false;
  }
  KeyboardBlock keys_{};
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : phase_stubs.calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};

std::unique_ptr<title_kit::MenuScripts> GameFlowTest::default_menus;

TEST_F(GameFlowTest, StartUpPlaysTheOpeningAndEndsNormallyOnTheExitRequest) {
  // What the screen held when the first movie started (the logo) and when the
  // title's inventory opened (the title picture).
  static uint8_t logo_pixel, logo_red, title_pixel;
  logo_pixel = logo_red = title_pixel = 0;
  movie_start_observer = [](int32_t movie) {
    LogMovie(movie);
    if (movie == 9) {
      logo_pixel = game_surface.buffer[0];
      logo_red = level_palette[0];
    }
  };
  // The title menu's first frame shows the picture; its passport's exit
  // page ends the program.
  static title_kit::MenuScripts* menus;
  title_kit::MenuScripts scripts({title_kit::ExitThroughPassport()});
  menus = &scripts;
  savegame_stub.on_present = [] {
    if (inventory_open && title_pixel == 0) title_pixel = game_surface.buffer[0];
    menus->Advance();
  };
  const HeadlessExit e = RunToExit([] { KelvMain(0, nullptr); });
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(e.error_text, kBanner + "\n");
  EXPECT_EQ(scripts.Modes(), std::vector<int32_t>{kInventoryTitleMode});
  EXPECT_EQ(CallsStartingWith("S_PlayMovie"),
            (std::vector<std::string>{"S_PlayMovie 9", "S_PlayMovie 10", "S_PlayMovie 0"}));
  EXPECT_EQ(logo_pixel, 41);
  EXPECT_EQ(logo_red, 41);   // the logo's palette, faded in before the movies
  EXPECT_EQ(title_pixel, 42);
  EXPECT_TRUE(Called("S_OnLevelStart 20"));
  EXPECT_EQ(dir_.Read("settings.dat").size(), 46u);   // the exit wrote the settings
  EXPECT_EQ(game_pool, nullptr);   // the exit freed the pool
  EXPECT_EQ(interrupt_hooks[kHookKeyboard].installed, 0);
}

TEST_F(GameFlowTest, AMissingPictureEndsTheProgramWithItsName) {
  for (const char* picture : {"ostrelpc", "titleh"}) {
    ResetProgramState();
    MachineSetDataRoot(dir_.path());
    WritePicture("data/ostrelpc.pcx", 41);
    WritePicture("data/titleh.pcx", 42);
    std::filesystem::remove(dir_.path() + "/data/" + picture + ".pcx");
    const HeadlessExit e = RunToExit([] { KelvMain(0, nullptr); });
    EXPECT_NE(e.error_text.find(std::string("data\\") + picture + ".pcx"), std::string::npos) << e.error_text;
  }
}

TEST_F(GameFlowTest, EscDuringTheDeveloperLogoSkipsOnlyThePublisherIntro) {
  // The logo movie is on disk; Esc is held while it plays.
  WriteMovie(9);
  movie_start_observer = [](int32_t movie) {
    LogMovie(movie);
    key_block->keys[1] = movie == 9 ? 1 : 0;
  };
  RunToExit([] { KelvMain(0, nullptr); });
  EXPECT_EQ(CallsStartingWith("S_PlayMovie"),
            (std::vector<std::string>{"S_PlayMovie 9", "S_PlayMovie 0"}));
  ASSERT_FALSE(movie_plays.empty());
  EXPECT_EQ(movie_plays[0].result, 0);   // the logo movie ran and Esc stopped it
}

TEST_F(GameFlowTest, RequestsWalkTitleLevelCompleteTitleExit) {
  // First title visit: the passport's new-game page; second: its exit page.
  static title_kit::MenuScripts* menus;
  title_kit::MenuScripts scripts({{title_kit::KeyStep{0, 1, 20}, title_kit::KeyStep{title_kit::kKeyEnter, 1, 40},
                                   title_kit::KeyStep{title_kit::kKeyEnter, 1, 200}},
                                  title_kit::ExitThroughPassport()});
  menus = &scripts;
  // The player wins every level in its first logic frame (Enter released
  // by then) and leaves each statistics screen with Enter; the game frame
  // drawn after that logic frame leaves Enter alone.
  static bool game_frame_due;
  game_frame_due = false;
  world_stub.update_player = [] {
    phase_stubs.calls.push_back("UpdatePlayer");
    key_block->keys[kScanEnter] = 0;
    level_finished = 1;
    game_frame_due = true;
  };
  static std::set<std::string> statistics_titles;
  statistics_titles.clear();
  savegame_stub.on_present = [] {
    menus->Advance();
    if (inventory_open) return;
    for (const auto& t : ActiveTexts())
      if (t.rfind("-50 ", 0) == 0) statistics_titles.insert(t.substr(4));
    if (game_frame_due) game_frame_due = false;
    else key_block->keys[kScanEnter] = 1;
  };
  const HeadlessExit e = RunToExit([] { KelvMain(0, nullptr); });
  EXPECT_EQ(e.code, 0);
  const std::vector<std::string> expected_order = {
      "S_OnLevelStart 20", "S_FadeScreenOut",                     // title: new game
      "S_PlayMovie 2", "S_OnLevelStart 1", "UpdatePlayer",
      "S_FadeScreenOut",                                        // level 1 won: statistics
      "S_OnLevelStart 2", "UpdatePlayer", "S_FadeScreenOut",
      "S_OnLevelStart 3", "UpdatePlayer", "S_FadeScreenOut",
      "S_OnLevelStart 4", "UpdatePlayer",                       // no statistics before its cut-scene
      "PlayCutScene 16",                                        // level 4's cut-scene -> title
      "S_OnLevelStart 20",                                      // the level replaced the title level
      "S_FadeScreenOut"};                                       // -> exit
  std::vector<std::string> seen;
  for (const auto& c : phase_stubs.calls)
    if (std::find(expected_order.begin(), expected_order.end(), c) != expected_order.end())
      seen.push_back(c);
  EXPECT_EQ(seen, expected_order);
  EXPECT_EQ(scripts.Modes(), (std::vector<int32_t>{kInventoryTitleMode, kInventoryTitleMode}));
  // Three statistics screens, one per level won before the cut-scene.
  EXPECT_EQ(statistics_titles, (std::set<std::string>{level_titles[1], level_titles[2], level_titles[3]}));
  // The won level's last picture was kept to be darkened behind what follows.
  EXPECT_EQ(background_fade_target, 24 << 16);
  EXPECT_EQ(dir_.Read("settings.dat").size(), 46u);
}

TEST_F(GameFlowTest, FatalRequests) {
  struct Case {
    int32_t request;
    std::string message;
  } cases[] = {
      {0x080, "MAIN: Unknown request 80 0"},
      {0x200 + 3, "MAIN: Unknown request 200 3"},
      {0x3c0 + 63, "MAIN: Unknown request 3c0 63"},
      {20, "MAIN: play title"},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    const HeadlessExit e = RunToExit([&] { DispatchRequest(c.request); });
    EXPECT_NE(e.code, 0) << c.message;
    EXPECT_EQ(e.error_text, kBanner + c.message + "\n");
  }
}

TEST_F(GameFlowTest, LevelRequestsPastTheLevelListGoToTheTitle) {
  EXPECT_EQ(DispatchRequest(30), kRequestTitle);
  EXPECT_EQ(DispatchRequest(63), kRequestTitle);
  EXPECT_TRUE(CallsStartingWith("S_OnLevelStart").empty());
}

TEST_F(GameFlowTest, EndingsOfALevel) {
  // How the logic loop ends the level: the level is won, the title demo falls
  // due, or the inventory (opened in the frame after it was asked for)
  // returns a choice.
  enum Ending { kWon, kTitleDemo, kInventory };
  using title_kit::KeyStep;
  namespace tk = title_kit;
  struct Case {
    const char* what;
    int32_t level;
    Ending ending;
    bool saved_game;   // a savegame in slot 2
    std::vector<KeyStep> keys;
    int32_t expected;
  } cases[] = {
      {"home level won", 0, kWon, false, {}, kRequestTitle},
      {"level 3 won", 3, kWon, false, {}, kRequestLevelComplete | 3},
      {"loop asks for the title", 3, kTitleDemo, false, {}, kRequestTitle},
      // The load page's list, then its selected (newest) line.
      {"passport load", 4, kInventory, true,
       tk::PassportFromMainRing({KeyStep{tk::kKeyEnter, 1, 10}, KeyStep{tk::kKeyEnter, 1, 200}}), kLevelSavegame},
      {"passport new game in the home level", 0, kInventory, false, tk::PassportFromMainRing({KeyStep{tk::kKeyEnter, 1, 200}}), 1},
      {"passport exit page", 4, kInventory, false, tk::ExitThroughPassportFromMainRing(), kRequestTitle},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    ASSERT_TRUE(game_pool_allocate());
    key_block = &keys_;
    keys_ = KeyboardBlock{};
    SavegameReset();
    if (c.saved_game) tk::WriteNewestSave(2, 1);
    static const Case* current;
    current = &c;
    world_stub.update_player = [] {
      if (current->ending == kWon) level_finished = 1;
      if (current->ending == kTitleDemo) title_demo_due = 1;
      if (current->ending == kInventory && inventory_request == 1) inventory_request = 0;
    };
    static title_kit::MenuScripts* menus;
    title_kit::MenuScripts scripts({c.keys});
    menus = &scripts;
    savegame_stub.on_present = [] { menus->Advance(); };
    EXPECT_EQ(PlayLevel(c.level), c.expected) << c.what;
    if (c.ending == kInventory) {
      ASSERT_FALSE(scripts.Modes().empty()) << c.what;
      EXPECT_EQ(scripts.Modes()[0], kInventoryInGameMode) << c.what;
    }
    std::remove((dir_.path() + "/savegame.2").c_str());
  }
  key_block = nullptr;
}

TEST_F(GameFlowTest, FailedLevelReturnsToTitleAndFailedTitleLevelExits) {
  WriteDamagedLevel(7);
  WriteDamagedLevel(20);
  active_level = 7;
  EXPECT_EQ(PlayLevel(7), kRequestTitle);
  EXPECT_EQ(active_level, 0);
  EXPECT_EQ(RunTitleScreen(), kRequestExit);
  EXPECT_EQ(title_level_in_memory, 0);
}

TEST_F(GameFlowTest, TitleLevelStaysInMemoryAndRestartsItsMusic) {
  EXPECT_EQ(RunTitleScreen(), kRequestExit);
  EXPECT_EQ(title_level_in_memory, 1);
  phase_stubs.calls.clear();
  RunTitleScreen();
  EXPECT_TRUE(CallsStartingWith("S_OnLevelStart").empty());
  EXPECT_EQ(music_requests.last_track, 2);
}

TEST_F(GameFlowTest, TemporaryDisplayAtLevelStartIsFatalOnlyInKelv) {
  temporary_display = 1;
  const HeadlessExit e = RunToExit([] { PlayLevel(2); });
  EXPECT_NE(e.code, 0);
  EXPECT_EQ(e.error_text, kBanner + "Eh! Shouldn't be set\n");
  ResetProgramState();
  ASSERT_TRUE(game_pool_allocate());
  software_only_build = true;
  temporary_display = 1;
  world_stub.update_player = [] { title_demo_due = 1; };   // the level ends unfinished
  EXPECT_EQ(PlayLevel(2), kRequestTitle);
}

TEST_F(GameFlowTest, LevelLoopAlternatesLogicAndDrawingAndRestoresMusicVolume) {
  // The first logic call gets 1 tick, every later one the 2 ticks a presented
  // frame takes: one logic frame per call. The second frame asks for the
  // inventory, which opens in the third and ends the loop with its result.
  ASSERT_EQ(LoadLevelByNumber(1), 1) << message_buffer;
  world_stub.update_player = [] {
    if (std::count(world_stub.calls.begin(), world_stub.calls.end(), "UpdatePlayer") == 2)
      inventory_request = 0;
  };
  // The inventory leaves through the passport's exit page: its result, 1,
  // ends the loop.
  key_block = &keys_;
  static title_kit::MenuScripts* menus;
  static int32_t game_presents;
  game_presents = 0;
  title_kit::MenuScripts scripts({title_kit::ExitThroughPassportFromMainRing()});
  menus = &scripts;
  savegame_stub.on_present = [] {
    if (!inventory_open) ++game_presents;
    menus->Advance();
  };
  music_volume = 4;
  EXPECT_EQ(RunLevelLoop(0), 1);
  key_block = nullptr;
  // Each drawn frame is presented once.
  EXPECT_EQ(game_presents, 2);
  EXPECT_EQ(std::count(world_stub.calls.begin(), world_stub.calls.end(), "UpdatePlayer"), 2);
  EXPECT_EQ(music_requests.last_volume, 4 * 25 + 5);
  EXPECT_EQ(inventory_request, 1);
}

TEST_F(GameFlowTest, SetupDiffersBetweenTheTwoPrograms) {
  S_SetupSystem();
  EXPECT_EQ(game_surface.width, 640);
  EXPECT_EQ(game_surface.height, 480);
  EXPECT_EQ(platform_flags, 5);
  EXPECT_EQ(sound_enabled, 0);   // no sound driver answers
  EXPECT_EQ(game_pool_size, kGamePoolBudget);
  ShutdownPlatform();
  ResetProgramState();
  software_only_build = true;
  S_SetupSystem();
  EXPECT_EQ(game_surface.width, 320);
  EXPECT_EQ(game_surface.height, 200);
  EXPECT_EQ(game_surface.rect_w, 320);
  EXPECT_EQ(platform_flags, 0x15);
  ShutdownPlatform();
}

TEST_F(GameFlowTest, ExitWaitsUntilSelectIsReleased) {
  // Enter is held when the fatal end comes and let go five ticks later.
  HookInterrupt(1, kHookKeyboard);
  HeadlessKeyDown(28, 0);
  HeadlessKeyUp(28, 5 * kSecondNs / 60);
  input_bits = kInputSelect;
  const HeadlessExit e = RunToExit([] { S_ExitWithMessage("bye"); });
  EXPECT_EQ(e.error_text, kBanner + "bye\n");
  EXPECT_EQ(input_bits & kInputSelect, 0);
  EXPECT_EQ(MachineNowNs(), 5 * kSecondNs / 60);
  input_bits = 0;
}

TEST_F(GameFlowTest, ClosingTheWindowEndsThroughTheExitRequest) {
  const HeadlessExit e = RunToExit([] {
    KelvMain(0, nullptr);
  });
  (void)e;
  ResetProgramState();
  // While the title waits in the inventory, the host asks to quit.
  savegame_stub.on_present = [] {
    if (!inventory_open) return;
    MachineRequestQuit();
    MachinePoll();
  };
  const HeadlessExit quit = RunToExit([] { KelvMain(0, nullptr); });
  EXPECT_EQ(quit.code, 0);
  EXPECT_EQ(quit.error_text, kBanner + "\n");
  EXPECT_EQ(dir_.Read("settings.dat").size(), 46u);   // the exit request wrote it
  EXPECT_TRUE(CallsStartingWith("S_FadeScreenOut").empty());   // it did not finish the title
}

}  // namespace
