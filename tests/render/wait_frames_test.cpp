#include <gtest/gtest.h>

#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/machine/machine.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "render/screen.h"
#include "tests/support/machine_fixture.h"

namespace {

class WaitFramesTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    HookInterrupt(1, kHookKeyboard);
    TimerAddEvent(60, TimerTick);
  }
};

TEST_F(WaitFramesTest, WaitsTheTicksWhenNothingIsPressed) {
  S_WaitFrames(30);
  EXPECT_EQ(tick_count, 30);
  EXPECT_EQ(last_frame_tick, 30);
}

TEST_F(WaitFramesTest, AHeldKeyIsFirstWaitedForThenTheTicks) {
  HeadlessKeyDown(28, 0);
  HeadlessAdvance(0);
  HeadlessKeyUp(28, 10 * kNsPerTick);
  S_WaitFrames(20);
  // The release comes about tick 10; the first of the 20 ticks may count at
  // once, since the last frame's tick is older.
  EXPECT_GE(tick_count, 28);
  EXPECT_LE(tick_count, 31);
}

TEST_F(WaitFramesTest, AKeyPressedDuringTheWaitEndsIt) {
  HeadlessKeyDown(57, 5 * kNsPerTick + kNsPerTick / 2);
  S_WaitFrames(450);
  EXPECT_GE(tick_count, 6);
  EXPECT_LE(tick_count, 7);
}

}   // namespace
