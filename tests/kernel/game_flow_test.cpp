#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "accel/accel.h"
#include "frontend/inventory.h"
#include "kernel/game/cutscene.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_order.h"
#include "kernel/game/logic.h"
#include "kernel/game/program_start.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/level.h"
#include "kernel/world/savegame.h"
#include "kernel/world/system.h"
#include "movie/movie_glue.h"
#include "platform/cd_audio.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/little_endian.h"
#include "platform/machine/files.h"
#include "platform/machine/machine.h"
#include "platform/machine/timer_service.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "render/display.h"
#include "render/frame_present.h"
#include "tests/support/cutscene_kit.h"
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
    calls.clear();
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
    default_menus = std::make_unique<title_kit::MenuScripts>(
        std::vector<std::vector<title_kit::KeyStep>>(8, title_kit::ExitThroughPassport()));
    HeadlessOnPresent([] { default_menus->Advance(); });
  }
  void TearDown() override {
    default_menus.reset();
    MachineTest::TearDown();
  }
  static std::unique_ptr<title_kit::MenuScripts> default_menus;
  // The phases the tests watch, in the order they ran: movies, inventory
  // openings ("RunInventory <mode>") and whatever a test's hooks note.
  static std::vector<std::string> calls;
  // One presented frame of the menus' key scripts; an opening of the
  // inventory joins the call log.
  static void AdvanceMenus(title_kit::MenuScripts* menus) {
    const int32_t before = menus->Openings();
    menus->Advance();
    if (menus->Openings() != before) calls.push_back("RunInventory " + std::to_string(inventory_mode));
  }
  static void LogMovie(int32_t movie) { calls.push_back("S_PlayMovie " + std::to_string(movie)); }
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
  // The 60 Hz tick that frames and fades wait on, for the tests that play a
  // phase without the program's start-up (which starts it).
  static void StartTick() { TimerAddEvent(60, TimerTick); }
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
    for (const auto& c : calls)
      if (c == call) return true;
    return false;
  }
  KeyboardBlock keys_{};
  // The machine powered on again with the title's menu ready to show and a
  // fresh keyboard, for a test that runs the title again and again. False
  // when the game pool cannot be had.
  bool PowerOnToTheTitle() {
    AllModulesToProgramStart();
    title_kit::StartMenuDisplay();
    if (!game_pool_allocate()) return false;
    keys_ = KeyboardBlock{};
    key_block = &keys_;
    return true;
  }
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }
};

std::unique_ptr<title_kit::MenuScripts> GameFlowTest::default_menus;
std::vector<std::string> GameFlowTest::calls;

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
  HeadlessOnPresent([] {
    if (inventory_open && title_pixel == 0) title_pixel = game_surface.buffer[0];
    menus->Advance();
  });
  const HeadlessExit e = RunToExit([] { KelvMain(0, nullptr); });
  EXPECT_EQ(e.code, 0);
  EXPECT_EQ(e.error_text, kBanner + "\n");
  EXPECT_EQ(scripts.Modes(), std::vector<int32_t>{kInventoryTitleMode});
  EXPECT_EQ(CallsStartingWith("S_PlayMovie"),
            (std::vector<std::string>{"S_PlayMovie 9", "S_PlayMovie 10", "S_PlayMovie 0"}));
  EXPECT_EQ(logo_pixel, 41);
  EXPECT_EQ(logo_red, 41);   // the logo's palette, faded in before the movies
  EXPECT_EQ(title_pixel, 42);
  EXPECT_EQ(title_level_in_memory, 1);                // the title level was prepared
  EXPECT_EQ(dir_.Read("settings.dat").size(), 46u);   // the exit wrote the settings
  EXPECT_EQ(game_pool, nullptr);                      // the exit freed the pool
  EXPECT_EQ(interrupt_hooks[kHookKeyboard].installed, 0);
}

TEST_F(GameFlowTest, AMissingPictureEndsTheProgramWithItsName) {
  for (const char* picture : {"ostrelpc", "titleh"}) {
    AllModulesToProgramStart();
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
  EXPECT_EQ(CallsStartingWith("S_PlayMovie"), (std::vector<std::string>{"S_PlayMovie 9", "S_PlayMovie 0"}));
  ASSERT_FALSE(movie_plays.empty());
  EXPECT_EQ(movie_plays[0].result, 0);   // the logo movie ran and Esc stopped it
}

TEST_F(GameFlowTest, RequestsWalkTitleLevelsCutSceneTitleExit) {
  // Level 4 leads to cut-scene 16, which leads to level 5: its file is
  // damaged, so play goes back to the title.
  level_writer::WriteLevelFile(dir_.path(), 16,
                               cutscene_kit::CutSceneLevel(36668, 63180, cutscene_kit::CircleKeys(12)));
  WriteDamagedLevel(5);
  // First title visit: the passport's new-game page; second: its exit page.
  static title_kit::MenuScripts* menus;
  title_kit::MenuScripts scripts({{title_kit::KeyStep{0, 1, 20}, title_kit::KeyStep{title_kit::kKeyEnter, 1, 40},
                                   title_kit::KeyStep{title_kit::kKeyEnter, 1, 200}},
                                  title_kit::ExitThroughPassport()});
  menus = &scripts;
  HeadlessOnPresent([] { AdvanceMenus(menus); });
  // The player wins every level in its first logic frame.
  logic_frame_observer = [] {
    calls.push_back("UpdatePlayer " + std::to_string(active_level));
    level_finished = 1;
  };
  // Once the platform runs its tick, Enter goes down one tick in three: each
  // statistics screen, which reads the keys every frame of 2 ticks, is left
  // within three frames. The title's fade before the first level's movie
  // leaves the screen black. Each statistics screen's title is noted once.
  static bool dark_before_level_movie;
  dark_before_level_movie = false;
  static std::vector<std::string> statistics;
  statistics.clear();
  movie_start_observer = [](int32_t movie) {
    LogMovie(movie);
    tick_hook = [] {
      // The menus play their own keys.
      if (inventory_open) return;
      key_block->keys[kScanEnter] = tick_count % 3 == 0 ? 1 : 0;
      for (const auto& t : ActiveTexts())
        if (t.rfind("-50 ", 0) == 0 && (statistics.empty() || statistics.back() != t.substr(4)))
          statistics.push_back(t.substr(4));
    };
    if (movie == 2) dark_before_level_movie = std::count(shown_palette, shown_palette + 768, 0) == 768;
  };
  const HeadlessExit e = RunToExit([] { KelvMain(0, nullptr); });
  EXPECT_EQ(e.code, 0);
  const std::vector<std::string> expected_order = {"RunInventory 1",                     // title: new game
                                                   "S_PlayMovie 2",  "UpdatePlayer 1",   // level 1 won: statistics
                                                   "UpdatePlayer 2", "UpdatePlayer 3", "UpdatePlayer 4",
                                                   "S_PlayMovie 3",     // level 5 after the cut-scene, damaged
                                                   "RunInventory 1"};   // the title again -> exit
  std::vector<std::string> seen;
  for (const auto& c : calls)
    if (c.rfind("RunInventory", 0) == 0 || c.rfind("UpdatePlayer", 0) == 0 || c == "S_PlayMovie 2" ||
        c == "S_PlayMovie 3")
      seen.push_back(c);
  EXPECT_EQ(seen, expected_order);
  EXPECT_TRUE(dark_before_level_movie);
  // The cut-scene ran to its last key, and the statistics of level 4 came
  // after it, not before.
  EXPECT_EQ(cut_scene_level, 16);
  EXPECT_EQ(cut_scene_frame, 12);
  EXPECT_EQ(statistics, (std::vector<std::string>{level_titles[1], level_titles[2], level_titles[3], level_titles[4]}));
  EXPECT_EQ(scripts.Modes(), (std::vector<int32_t>{kInventoryTitleMode, kInventoryTitleMode}));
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
    AllModulesToProgramStart();
    const HeadlessExit e = RunToExit([&] { DispatchRequest(c.request); });
    EXPECT_NE(e.code, 0) << c.message;
    EXPECT_EQ(e.error_text, kBanner + c.message + "\n");
  }
}

TEST_F(GameFlowTest, LevelRequestsPastTheLevelListGoToTheTitle) {
  active_level = -1;
  EXPECT_EQ(DispatchRequest(30), kRequestTitle);
  EXPECT_EQ(DispatchRequest(63), kRequestTitle);
  EXPECT_EQ(active_level, -1);   // no level was prepared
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
      {"passport new game in the home level", 0, kInventory, false,
       tk::PassportFromMainRing({KeyStep{tk::kKeyEnter, 1, 200}}), 1},
      {"passport exit page", 4, kInventory, false, tk::ExitThroughPassportFromMainRing(), kRequestTitle},
  };
  // The slot the passport loads holds a whole savegame.
  save_record.level_number = 4;
  ASSERT_EQ(S_WriteSaveSlot(&save_record, kSaveRecordSize, 0), 1);
  for (const Case& c : cases) {
    ASSERT_TRUE(PowerOnToTheTitle());
    SavegameToProgramStart();
    if (c.saved_game) tk::WriteNewestSave(2, 1);
    static const Case* current;
    current = &c;
    logic_frame_observer = [] {
      if (current->ending == kWon) level_finished = 1;
      if (current->ending == kTitleDemo) title_demo_due = 1;
      if (current->ending == kInventory && inventory_request == 1) inventory_request = 0;
    };
    static title_kit::MenuScripts* menus;
    title_kit::MenuScripts scripts({c.keys});
    menus = &scripts;
    HeadlessOnPresent([] { menus->Advance(); });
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
  title_kit::StartMenuDisplay();
  EXPECT_EQ(RunTitleScreen(), kRequestExit);
  EXPECT_EQ(title_level_in_memory, 1);
  // A title level of two rooms on disk now: the one in memory is kept.
  level_writer::WriteLevelFile(dir_.path(), 20, level_writer::RichLevel());
  RunTitleScreen();
  EXPECT_EQ(room_count, 1);
  EXPECT_EQ(music_requests.last_track, 2);
}

TEST_F(GameFlowTest, TemporaryDisplayAtLevelStartIsFatalOnlyInKelvOnTheAccelerator) {
  // With the board, the level's first display leaves a menu display standing
  // and kelv stops; the software renderer restores the player's display, and
  // kelvsw does not check.
  StartTick();
  accel_enabled = 1;
  temporary_display = 1;
  const HeadlessExit e = RunToExit([] { PlayLevel(2); });
  EXPECT_NE(e.code, 0);
  EXPECT_EQ(e.error_text, kBanner + "Eh! Shouldn't be set\n");
  accel_enabled = 0;
  for (const bool software_only : {false, true}) {
    AllModulesToProgramStart();
    StartTick();
    ASSERT_TRUE(game_pool_allocate());
    software_only_build = software_only;
    temporary_display = 1;
    logic_frame_observer = [] { title_demo_due = 1; };   // the level ends unfinished
    EXPECT_EQ(PlayLevel(2), kRequestTitle) << software_only;
  }
}

TEST_F(GameFlowTest, LevelLoopAlternatesLogicAndDrawingAndRestoresMusicVolume) {
  // The first logic call gets 1 tick, every later one the 2 ticks a presented
  // frame takes: one logic frame per call. The second frame asks for the
  // inventory, which opens in the third and ends the loop with its result.
  ASSERT_EQ(LoadLevelByNumber(1), 1) << message_buffer;
  title_kit::StartMenuDisplay();
  static int32_t logic_frames;
  logic_frames = 0;
  logic_frame_observer = [] {
    if (++logic_frames == 2) inventory_request = 0;
  };
  // The inventory leaves through the passport's exit page: its result, 1,
  // ends the loop.
  key_block = &keys_;
  static title_kit::MenuScripts* menus;
  static int32_t game_presents;
  static int64_t last_game_present_tick;
  static int64_t loop_start_ns;
  game_presents = 0;
  last_game_present_tick = -1;
  loop_start_ns = MachineNowNs();   // after start-up, which takes time of its own
  title_kit::MenuScripts scripts({title_kit::ExitThroughPassportFromMainRing()});
  menus = &scripts;
  HeadlessOnPresent([] {
    if (!inventory_open) {
      ++game_presents;
      last_game_present_tick = (MachineNowNs() - loop_start_ns) / kNsPerTick;
    }
    menus->Advance();
  });
  music_volume = 4;
  EXPECT_EQ(RunLevelLoop(0), 1);
  key_block = nullptr;
  // Two frames drawn, each presented once, two ticks after the one before.
  EXPECT_EQ(game_presents, 2);
  EXPECT_EQ(last_game_present_tick, 4);
  EXPECT_EQ(logic_frames, 2);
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
  AllModulesToProgramStart();
  software_only_build = true;
  S_SetupSystem();
  EXPECT_EQ(game_surface.width, 320);
  EXPECT_EQ(game_surface.height, 200);
  EXPECT_EQ(game_surface.rect_w, 320);
  EXPECT_EQ(platform_flags, 0x15);
  ShutdownPlatform();
}

// The programs start on the machine's text screen, whose font start-up
// melts away.
TEST_F(GameFlowTest, StartUpMeltsTheTextScreenTheProgramStartedFrom) {
  ASSERT_EQ(GetBiosVideoMode(), 3);
  S_SetupSystem();
  EXPECT_EQ(saved_video_mode, 3);
  std::vector<uint8_t> font(kTextFontBytes, 0xFF);
  SaveTextFont(font.data());
  EXPECT_EQ(std::count(font.begin(), font.end(), 0), kTextFontBytes);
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
  const HeadlessExit e = RunToExit([] { KelvMain(0, nullptr); });
  (void)e;
  AllModulesToProgramStart();
  // While the title waits in the inventory, the host asks to quit.
  HeadlessOnPresent([] {
    if (!inventory_open) return;
    MachineRequestQuit();
    MachinePoll();
  });
  const HeadlessExit quit = RunToExit([] { KelvMain(0, nullptr); });
  EXPECT_EQ(quit.code, 0);
  EXPECT_EQ(quit.error_text, kBanner + "\n");
  EXPECT_EQ(dir_.Read("settings.dat").size(), 46u);   // the exit request wrote it
  // It did not finish the title: no fade to black.
  EXPECT_NE(std::count(level_palette, level_palette + 768, 0), 768);
}

// The title left alone until its demo falls due, with a key held on chosen
// frames around that moment. Frames are counted from the one on which the
// idle time runs out and the ring starts closing for the demo (frame 0);
// the closing reads the keys on frames 1 to 16 and is gone after frame 16.
// `from`..`to` are the frames whose input sees the key.
struct IdleKeys {
  uint8_t key = 0;
  int32_t from = 0, to = -1;
};
struct IdleWatch {
  IdleKeys keys;
  int32_t frames = 0;           // frames of the title's ring so far
  int32_t timeout_frame = -1;   // the frame the idle time runs out, once known
  int32_t closed_after = -1;    // the last frame of the ring (from the timeout)
  KeyboardBlock* block = nullptr;
};
IdleWatch idle_watch;
// Thrown from a frame well after the closing would have ended, the ring
// still standing: the title stayed.
struct TitleStayed {
  bool demo_due;
};

// Holds or lets go of `key` as the keyboard handler would, held count and all.
void SetKey(KeyboardBlock* block, uint8_t key, bool down) {
  if (key == 0 || block->keys[key] == uint8_t(down)) return;
  block->keys[key] = uint8_t(down);
  block->held_count = uint8_t(block->held_count + (down ? 1 : -1));
}

// One presented frame. Once the title's ring has opened (16 frames) and
// stood idle for one more, the title is told it has been idle for 470 (the
// frames between are all alike), so that its time runs out 11 frames later.
void WatchIdleTitle() {
  IdleWatch& w = idle_watch;
  if (!inventory_open) {
    SetKey(w.block, w.keys.key, false);
    return;
  }
  ++w.frames;
  if (w.timeout_frame < 0 && title_idle_frames == 17) {
    title_idle_frames = 470;
    w.timeout_frame = w.frames + 11;
  }
  if (w.timeout_frame < 0) return;
  const int32_t now = w.frames - w.timeout_frame;
  w.closed_after = now;
  if (now == 20) throw TitleStayed{title_demo_due != 0};
  // What is set now is what the next frame's input reads.
  SetKey(w.block, w.keys.key, now + 1 >= w.keys.from && now + 1 <= w.keys.to);
}

TEST_F(GameFlowTest, AKeyAroundTheTitlesIdleTimeoutNeverEndsTheProgram) {
  // A key before the idle time runs out keeps the title (Enter opens the
  // passport, the others leave the ring as it is); a key while the ring
  // closes for the demo brings the title back; a key after it has closed
  // is too late to stop the demo, which the key then ends (tested below).
  enum Outcome { kDemo, kTitleAgain, kTitleStays };
  struct Case {
    IdleKeys keys;
    Outcome outcome;
  };
  std::vector<Case> cases = {{{0, 0, -1}, kDemo}};
  const auto outcome_of = [](int32_t frame) { return frame <= 0 ? kTitleStays : frame <= 16 ? kTitleAgain : kDemo; };
  for (uint8_t key : {title_kit::kKeyEnter, title_kit::kKeyEsc})
    for (int32_t f = -2; f <= 17; ++f) cases.push_back({{key, f, f}, outcome_of(f)});
  for (int32_t f : {-1, 0, 1, 8, 16, 17}) cases.push_back({{title_kit::kKeyLeft, f, f}, outcome_of(f)});
  for (uint8_t key : {title_kit::kKeyEnter, title_kit::kKeyEsc, title_kit::kKeyLeft}) {
    // Two frames together and apart; from the closing's start to its end,
    // and on after it; down from the frame the time runs out.
    for (int32_t f : {1, 15}) cases.push_back({{key, f, f + 1}, kTitleAgain});
    cases.push_back({{key, 4, 11}, kTitleAgain});
    cases.push_back({{key, 1, 16}, kTitleAgain});
    cases.push_back({{key, 1, 40}, kTitleAgain});
    cases.push_back({{key, 0, 16}, kTitleStays});
  }
  for (const Case& c : cases) {
    const std::string what = "key " + std::to_string(c.keys.key) + " on frames " + std::to_string(c.keys.from) + ".." +
                             std::to_string(c.keys.to);
    ASSERT_TRUE(PowerOnToTheTitle());
    idle_watch = IdleWatch{};
    idle_watch.keys = c.keys;
    idle_watch.block = &keys_;
    HeadlessOnPresent(WatchIdleTitle);
    int32_t request = -1;
    bool stayed = false, demo_due_then = false;
    try {
      request = RunTitleScreen();
    } catch (const TitleStayed& t) {
      stayed = true;
      demo_due_then = t.demo_due;
    }
    EXPECT_NE(request, kRequestExit) << what;
    switch (c.outcome) {
      case kDemo:
        EXPECT_EQ(request, kRequestDemo) << what;
        EXPECT_EQ(idle_watch.closed_after, 16) << what << ": the ring closed in its own time";
        break;
      case kTitleAgain:
        EXPECT_EQ(request, kRequestTitle) << what;
        break;
      case kTitleStays:
        EXPECT_TRUE(stayed) << what;
        EXPECT_FALSE(demo_due_then) << what;
        break;
    }
  }
  key_block = nullptr;
}

// A key held down at some moment around the title's demo, and what the
// program does after: the title is left through the passport's Exit Game in
// its `leave_in`th visit, once the key has been let go.
struct HeldKey {
  uint8_t key = 0;
  int32_t from = 0;          // frame counted from the first idle timeout (see IdleKeys)
  bool from_start = false;   // or down from the title's first frame
  int32_t frames = 0;        // presented frames it stays down
  int32_t leave_in = 1;
  // Or, when not negative, a tap through the keyboard that many ns after
  // that frame: down and up again before the program next looks.
  int64_t tap_in_ns = -1;
};
struct FlowWatch {
  HeldKey plan;
  int32_t presents = 0, timeout_present = -1, down_at = -1, up_at = -1;
  int32_t openings = 0, frames_open = 0;
  bool was_open = false;
  std::unique_ptr<title_kit::KeyScript> leave;
  KeyboardBlock* block = nullptr;
  int32_t demo_frames = 0;
};
FlowWatch flow;

void WatchTitleFlow() {
  FlowWatch& w = flow;
  ++w.presents;
  const bool open = inventory_open != 0 && inventory_mode == kInventoryTitleMode;
  if (open && !w.was_open) ++w.openings, w.frames_open = 0;
  w.was_open = open;
  if (open) ++w.frames_open;
  // The idle shortcut of WatchIdleTitle, at every visit of the title until
  // the script that leaves it has begun: a title that idled under a held
  // key would show its demo within 28 frames of opening.
  if (open && !w.leave && title_idle_frames == 17) {
    title_idle_frames = 470;
    if (w.timeout_present < 0) w.timeout_present = w.presents + 11;
  }
  const HeldKey& p = w.plan;
  if (p.key != 0 && w.down_at < 0 &&
      (p.from_start ? open : w.timeout_present >= 0 && w.presents + 1 - w.timeout_present >= p.from)) {
    w.down_at = w.presents;
    if (p.tap_in_ns >= 0) {
      HeadlessKeyDown(p.key, MachineNowNs() + p.tap_in_ns);
      HeadlessKeyUp(p.key, MachineNowNs() + p.tap_in_ns);
      w.up_at = w.presents;
    } else {
      SetKey(w.block, p.key, true);
    }
  }
  if (w.down_at >= 0 && w.up_at < 0 && w.presents - w.down_at >= p.frames) {
    SetKey(w.block, p.key, false);
    w.up_at = w.presents;
  }
  // Let go a few frames before: a press must follow a release to count.
  const bool key_done = p.key == 0 || (w.up_at >= 0 && w.presents - w.up_at >= 4);
  if (!w.leave && key_done && open && w.openings == p.leave_in && w.frames_open > 17) {
    namespace tk = title_kit;
    w.leave = std::make_unique<tk::KeyScript>(std::vector<tk::KeyStep>{
        tk::KeyStep{tk::kKeyEnter, 1, 40}, tk::KeyStep{tk::kKeyRight, 1, 20}, tk::KeyStep{tk::kKeyEnter, 1, 200}});
  }
  if (w.leave && open) w.leave->Advance();
}

TEST_F(GameFlowTest, AKeyAsTheDemoStartsEndsItAndAHeldKeyKeepsTheTitle) {
  // The demo level's recording stands the player still for 300 frames. A
  // key held or tapped as the demo starts ends it at once; a key held
  // leaves the title on screen for as long as it is held (90 frames, three
  // times what the title would idle through here before its demo); let go,
  // the title is left as usual.
  level_writer::LevelPlan plan = level_writer::SmallLevel();
  plan.AddRoom(8 * 1024, 0, 4, 4, 512, -1536);
  std::vector<int32_t> words = {8 * 1024 + 1536, 256, 1536, 0, 0, 0, 1};
  words.resize(words.size() + 300, 0);
  words.push_back(-1);
  plan.demo.resize(words.size() * 4);
  for (size_t i = 0; i < words.size(); ++i) StoreU32(plan.demo.data() + 4 * i, uint32_t(words[i]));
  level_writer::WriteLevelFile(dir_.path(), 2, plan);

  constexpr uint8_t kKeyA = 30;   // a key that is no input of the game
  struct Case {
    const char* what;
    HeldKey key;
    std::vector<int32_t> requests;   // from the first title on, up to the exit
    int32_t demo_frames_max;         // logic frames of the demo, at most
  } cases[] = {
      {"left alone", {0, 0, false, 0, 2}, {kRequestDemo, kRequestTitle, kRequestExit}, 300},
      {"Enter down as the ring has closed, held",
       {title_kit::kKeyEnter, 17, false, 90, 2},
       {kRequestDemo, kRequestTitle, kRequestExit},
       0},
      {"Enter tapped as the title fades out for the demo",
       {title_kit::kKeyEnter, 17, false, 0, 2, 50 * 1000000},
       {kRequestDemo, kRequestTitle, kRequestExit},
       1},
      {"Enter tapped as the demo begins, quicker than its frames",
       {title_kit::kKeyEnter, 17, false, 0, 2, 400 * 1000000},
       {kRequestDemo, kRequestTitle, kRequestExit},
       10},
      {"Enter down as the ring starts closing, held",
       {title_kit::kKeyEnter, 1, false, 90, 2},
       {kRequestTitle, kRequestExit},
       0},
      {"Down down just before the time runs out, held", {title_kit::kKeyDown, 0, false, 90, 1}, {kRequestExit}, 0},
      {"a key that is no input, held from the start", {kKeyA, 0, true, 120, 1}, {kRequestExit}, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(PowerOnToTheTitle());
    flow = FlowWatch{};
    flow.plan = c.key;
    flow.block = &keys_;
    HeadlessOnPresent(WatchTitleFlow);
    logic_frame_observer = [] { ++flow.demo_frames; };
    std::vector<int32_t> requests = {RunTitleScreen()};
    while (requests.back() != kRequestExit && requests.size() < 6) requests.push_back(DispatchRequest(requests.back()));
    EXPECT_EQ(requests, c.requests) << c.what;
    EXPECT_LE(flow.demo_frames, c.demo_frames_max) << c.what;
    if (c.key.key == 0) {
      EXPECT_EQ(flow.demo_frames, 300) << c.what;
    }
    EXPECT_EQ(flow.openings, c.key.leave_in) << c.what;
  }
  logic_frame_observer = nullptr;
  key_block = nullptr;
}

}   // namespace
