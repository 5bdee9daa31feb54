/*
 * Checks the timer service on the headless host's virtual clock. Callbacks registered with a rate
 * per second run that many times in each second, and events due at the same moment run in
 * registration order. The sequence repeats after AllModulesToProgramStart. TimerAddEvent returns a
 * negative handle on refusal, and a returned handle can be removed. MachineIdle moves the clock to
 * the next due event, and the watchdog ends an idle loop that never stops.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/host/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/machine/timer_service.h"
#include "tests/support/machine_fixture.h"

namespace {

// These are shared by the callbacks and cleared in SetUp: trace records the firing order as one
// letter per call, and counter counts calls.
std::string trace;
void at60() { trace += 'a'; }
void at120() { trace += 'b'; }
void at200() { trace += 'c'; }
int counter = 0;
void count() { ++counter; }

class TimerServiceTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    trace.clear();
    counter = 0;
  }
};

TEST_F(TimerServiceTest, OneSecondHoldsExactlyTheRate) {
  const int32_t h60 = TimerAddEvent(60, at60);
  const int32_t h120 = TimerAddEvent(120, at120);
  const int32_t h200 = TimerAddEvent(200, at200);
  ASSERT_GE(h60, 0);
  ASSERT_GE(h120, 0);
  ASSERT_GE(h200, 0);
  HeadlessAdvance(kSecondNs);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), 'a'), 60);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), 'b'), 120);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), 'c'), 200);
  // Events due together run in registration order: at 1/60 s the 60 Hz and
  // 120 Hz events coincide, at 1/40 s the 120 Hz and 200 Hz ones, and at
  // 1/20 s all three; the order of the first 20th of a second is fixed.
  EXPECT_EQ(trace.substr(0, 19), "cbccabcbccabccbcabc");
  // 60 + 120 + 200 calls, so no event fires twice or is skipped at a shared moment.
  EXPECT_EQ(trace.size(), 380u);
  EXPECT_EQ(trace.substr(trace.size() - 3), "abc");   // the last moment: all three, in order
}

TEST_F(TimerServiceTest, SameEventsGiveTheSameTraceTwice) {
  TimerAddEvent(200, at200);
  TimerAddEvent(60, at60);
  HeadlessAdvance(kSecondNs / 2);
  const std::string first = trace;
  AllModulesToProgramStart();
  trace.clear();
  TimerAddEvent(200, at200);
  TimerAddEvent(60, at60);
  HeadlessAdvance(kSecondNs / 2);
  EXPECT_EQ(trace, first);
}

TEST_F(TimerServiceTest, RemovedEventStopsAndUnknownHandlesAreHarmless) {
  const int32_t h = TimerAddEvent(60, count);
  HeadlessAdvance(kSecondNs / 2);
  // 60 per second for half a second gives 30.
  EXPECT_EQ(counter, 30);
  TimerRemoveEvent(h);
  // A second removal of the same handle and out-of-range handles must leave the count unchanged.
  TimerRemoveEvent(h);
  TimerRemoveEvent(-1);
  TimerRemoveEvent(1000);
  HeadlessAdvance(kSecondNs);
  EXPECT_EQ(counter, 30);
}

TEST_F(TimerServiceTest, RefusesZeroRateAndFullTable) {
  EXPECT_EQ(TimerAddEvent(0, count), -1);
  EXPECT_EQ(TimerAddEvent(60, nullptr), -1);
  int added = 0;
  while (TimerAddEvent(60, count) >= 0) ++added;
  EXPECT_GT(added, 0);
  EXPECT_EQ(TimerAddEvent(60, count), -1);
}

TEST_F(TimerServiceTest, IdleWaitsForTheNextEventOnTheVirtualClock) {
  TimerAddEvent(60, count);
  while (counter < 3) MachineIdle();
  EXPECT_EQ(MachineNowNs(), 3 * kSecondNs / 60);
}

TEST_F(TimerServiceTest, WatchdogStopsAWaitThatNeverEnds) {
  HeadlessSetWatchdog(kSecondNs);
  EXPECT_THROW(
      {
        for (;;) MachineIdle();
      },
      HeadlessWatchdog);
}

}   // namespace
