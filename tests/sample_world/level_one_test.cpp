// Level 1 of the sample world as a player sees it: the pool seen from the
// hall above it and the hall from under its water.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "kernel/camera.h"
#include "kernel/game_pool.h"
#include "kernel/level.h"
#include "kernel/system.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "render/draw_list.h"
#include "render/matrix.h"
#include "render/room_draw.h"
#include "render/room_list.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/render_fixture.h"
#include "tools/sample_world/sample_world.h"

namespace {

// The pool hall (room 2) and the pool below it (room 3): the opening
// between them is sectors 2..4 by 2..4 of the hall, at height 0.
constexpr int16_t kPoolHallRoom = 2, kPoolRoom = 3;
constexpr int32_t kPoolHallX = 10240;
constexpr int32_t kOpeningMidX = kPoolHallX + 3 * 1024 + 512, kOpeningMidZ = 3 * 1024 + 512;

class LevelOneTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(game_pool_allocate());
    TimerAddEvent(60, TimerTick);
    sample_world::WriteSampleWorld(dir_.path());
  }
  // Draws the rooms seen from `eye` in `room` toward `target`; the share of
  // the screen left black.
  double BlackShare(int16_t room, std::array<int32_t, 3> eye, std::array<int32_t, 3> target) {
    UseScreen(screen_);
    SetViewLookAt(eye[0], eye[1], eye[2], target[0], target[1], target[2], 0);
    camera_state.pos = {eye[0], eye[1], eye[2], room};
    screen_.Fill(0);
    S_ResetDrawList();
    DrawVisibleRooms(room);
    S_FlushDrawList();
    const auto black = std::count(screen_.pixels.begin(), screen_.pixels.end(), uint8_t(0));
    return double(black) / double(screen_.pixels.size());
  }
  bool Listed(int16_t room) const {
    return std::find(room_list, room_list + room_list_count, room) != room_list + room_list_count;
  }

  TestScreen screen_{320, 200, 0};
};

TEST_F(LevelOneTest, ThePoolIsSeenFromTheHallAndTheHallFromUnderWater) {
  ASSERT_EQ(LoadLevelByNumber(1), 1) << message_buffer;
  // From the hall's floor by the pool, looking down into the water.
  const double from_hall =
      BlackShare(kPoolHallRoom, {kOpeningMidX, -1300, 1300}, {kOpeningMidX, 1536, kOpeningMidZ + 512});
  EXPECT_TRUE(Listed(kPoolRoom)) << "the pool is not seen through its surface";
  EXPECT_LT(from_hall, 0.02) << "the pool is a black hole";
  // From the pool's floor, looking up through the surface.
  const double from_pool =
      BlackShare(kPoolRoom, {kOpeningMidX, 1300, kOpeningMidZ}, {kOpeningMidX + 200, -2500, kOpeningMidZ - 2500});
  EXPECT_TRUE(Listed(kPoolHallRoom)) << "the hall is not seen from under water";
  EXPECT_LT(from_pool, 0.02) << "the surface is black from below";
}

}   // namespace
