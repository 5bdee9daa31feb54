// Every screen that waits for a key to be let go and then pressed again must
// see the keyboard's interrupts while it waits, wherever it waits; reading
// the input anywhere else lets no time pass.
#include <gtest/gtest.h>

#include <functional>

#include "kernel/game/cutscene.h"
#include "kernel/game/level_order.h"
#include "kernel/game/level_prepare.h"
#include "kernel/game/logic.h"
#include "kernel/game/savegame_state.h"
#include "kernel/world/camera.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/savegame.h"
#include "kernel/world/settings.h"
#include "kernel/world/system.h"
#include "platform/cd_audio.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/machine/machine.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "render/frame_present.h"
#include "render/screen.h"
#include "tests/support/cutscene_kit.h"
#include "tests/support/level_writer.h"
#include "tests/support/machine_fixture.h"

namespace {

using WaitOnInputTest = MachineTest;

TEST_F(WaitOnInputTest, AKeyHeldAsTheWaitStartsIsLetGoThenPressedAgain) {
  const struct {
    const char* name;
    std::function<int32_t()> wait;
    int32_t result;   // what the wait returns
  } cases[] = {
      // Level 2's statistics, then level 3, stored as the next.
      {"statistics after a level",
       [] {
         const int32_t request = SequenceAfterLevel(2);
         EXPECT_EQ(save_record.level_number, 3);
         return request;
       },
       3},
      {"save question", [] { return AskSaveGame(0); }, 1},   // Enter takes the first answer
      {"picture wait", [] { return (S_WaitFrames(450), 0); }, 0},
  };
  for (const auto& c : cases) {
    AllModulesToProgramStart();
    HookInterrupt(1, kHookKeyboard);
    TimerAddEvent(60, TimerTick);
    // Enter is down as the screen starts, let go a second later and pressed
    // again at two.
    HeadlessKeyDown(kScanEnter, 0);
    HeadlessAdvance(20 * 1000000);
    HeadlessKeyUp(kScanEnter, kSecondNs);
    HeadlessKeyDown(kScanEnter, 2 * kSecondNs);
    HeadlessKeyUp(kScanEnter, 2 * kSecondNs + kSecondNs / 10);
    EXPECT_EQ(c.wait(), c.result) << c.name;
    // It waited for the release and then for the new press.
    EXPECT_GE(MachineNowNs(), 2 * kSecondNs) << c.name;
  }
}

// The waits for a release alone: the fatal end waits for the confirm key to
// be let go, a function key acts once and waits for its release.
TEST_F(WaitOnInputTest, AKeyHeldAsTheWaitStartsIsWaitedForUntilLetGo) {
  const struct {
    const char* name;
    uint8_t key;
    std::function<void()> wait;
  } cases[] = {
      {"fatal end", kScanEnter,
       [] {
         input_bits = kInputSelect;
         EXPECT_THROW(S_ExitWithMessage("stop"), HeadlessExit);
       }},
      {"function key", kScanF4,
       [] {
         detail_level = 0;
         ReadInput();
         EXPECT_EQ(detail_level, 1);
       }},
  };
  for (const auto& c : cases) {
    AllModulesToProgramStart();
    HookInterrupt(1, kHookKeyboard);
    TimerAddEvent(60, TimerTick);
    HeadlessKeyDown(c.key, 0);
    HeadlessAdvance(20 * 1000000);
    HeadlessKeyUp(c.key, kSecondNs);
    c.wait();
    EXPECT_EQ(MachineNowNs(), kSecondNs) << c.name;
  }
}

// Reading the input never lets time pass, however often it is read; a loop
// that waits on a key says so, and its wait ends at the key's time.
TEST_F(WaitOnInputTest, OnlyAWaitLetsTimePassAndItEndsAtTheKeysTime) {
  HookInterrupt(1, kHookKeyboard);
  TimerAddEvent(60, TimerTick);
  HeadlessKeyDown(kScanEnter, kNsPerTick / 2);
  for (int32_t i = 0; i < 3; ++i) ReadInput();
  EXPECT_EQ(MachineNowNs(), 0);
  EXPECT_EQ(tick_count, 0);
  EXPECT_FALSE(input_bits & kInputSelect);
  while (!(input_bits & kInputSelect)) {
    WaitForInput();
    ReadInput();
  }
  EXPECT_EQ(MachineNowNs(), kNsPerTick / 2);
}

// A level's frame reads the input once per logic frame and runs every logic
// frame the last picture paid for, all at one moment: no tick may arrive in
// the middle of a frame's logic, whether the picture before it had to wait
// for its second tick or not.
TEST_F(WaitOnInputTest, TheLogicFramesAPictureOwesRunAtOneMoment) {
  S_SetupSystem();   // the keyboard and the 60 Hz tick
  ASSERT_TRUE(game_pool_allocate());
  level_writer::LevelPlan level;
  level.AddRoom(0, 0, 4, 4, 0, -2048, false);
  level.AddModel(kObjPlayer, 1, 1, 0);
  level.AddItemOnSector(kObjPlayer, 0, 1, 1);
  level.AddBoxesUnderWalkableSectors();
  level_writer::WriteLevelFile(dir_.path(), 1, level);
  level_writer::WriteLevelFile(dir_.path(), 19,
                               cutscene_kit::CutSceneLevel(10 * 1024, 10 * 1024, cutscene_kit::CircleKeys(100)));
  const struct {
    const char* loop;
    int32_t level;
    std::function<int32_t(int32_t)> run;   // the loop's call for `ticks`; its result
    std::function<int32_t()> frames_run;
  } loops[] = {
      {"game", 1, [](int32_t ticks) { return RunGameFrames(ticks, 0); }, [] { return GetGameTimer(); }},
      {"cut-scene", 19, [](int32_t ticks) { return RunCutSceneFrames(ticks); },
       [] { return int32_t(cut_scene_frame); }},
  };
  for (const auto& loop : loops) {
    ASSERT_EQ(PrepareLevel(loop.level), 1) << loop.loop << ": " << message_buffer;
    S_EndMusic();   // no track plays
    music_track = 0;
    inventory_request = 1;
    SetGameTimer(0);
    cut_scene_frame = 0;
    for (int32_t owed = 1; owed <= 5; ++owed) {
      // The picture before took its two ticks and more: its present did not
      // wait, so nothing ran since the last frame's reads.
      HeadlessAdvance(3 * kNsPerTick);
      last_frame_tick = tick_count - 3;
      const int64_t clock = MachineNowNs();
      EXPECT_EQ(S_PresentFrame(), 3) << loop.loop;
      EXPECT_EQ(MachineNowNs(), clock) << loop.loop << ": the present waited";
      // The ticks that pay for exactly `owed` frames, from the lowest
      // accumulator a call leaves.
      logic_accumulator = cutscene_accumulator = -0x10000;
      const int32_t ticks = tick_count, before = loop.frames_run();
      EXPECT_EQ(loop.run(2 * owed), 0) << loop.loop;
      EXPECT_EQ(loop.frames_run() - before, owed) << loop.loop;
      EXPECT_EQ(MachineNowNs(), clock) << loop.loop << ", " << owed << " frames owed";
      EXPECT_EQ(tick_count, ticks) << loop.loop << ", " << owed << " frames owed";
    }
  }
}

}   // namespace
