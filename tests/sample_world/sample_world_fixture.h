// A clean machine with the game pool allocated, the 60 Hz tick running and
// the sample world written into the test's data folder.
#pragma once
#include "kernel/world/game_pool.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "tests/support/machine_fixture.h"
#include "tools/sample_world/sample_world.h"

class SampleWorldFixture : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(game_pool_allocate());
    TimerAddEvent(60, TimerTick);
    sample_world::WriteSampleWorld(dir_.path());
  }
};
