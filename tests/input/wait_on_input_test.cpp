// Every screen that waits for a key to be let go and then pressed again must
// see the keyboard's interrupts while it waits, wherever it waits.
#include <gtest/gtest.h>

#include <functional>

#include "kernel/game/level_order.h"
#include "kernel/game/savegame_state.h"
#include "kernel/world/savegame.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/machine/machine.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "render/screen.h"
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

TEST_F(WaitOnInputTest, OnlyAReadWithNothingRunSinceTheLastOneLetsTimePass) {
  HookInterrupt(1, kHookKeyboard);
  TimerAddEvent(60, TimerTick);
  HeadlessKeyDown(kScanEnter, kNsPerTick / 2);
  ReadInput();   // the first read waits: nothing ran before it
  MachinePoll();
  const int64_t before = MachineNowNs();
  ReadInput();   // a frame's read, with a poll since the last: no time passes
  EXPECT_EQ(MachineNowNs(), before);
  while (!(input_bits & kInputSelect)) ReadInput();   // a wait on the key ends
  EXPECT_EQ(MachineNowNs(), kNsPerTick / 2);
}

}   // namespace
