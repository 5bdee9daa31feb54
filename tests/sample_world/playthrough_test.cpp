// Level 1 of the sample world played to its end as a player would: steering
// by what she sees (turn until facing the way, walk until there), pulling
// the lever, climbing the slope for the key, using it at the keyhole on the
// court's north wall from the inventory's keys ring, and walking up the step into the pool hall to
// the trigger that ends the level. Input words go in one logic frame at a
// time through the demo input, which stands in for the keys.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/inventory.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_prepare.h"
#include "kernel/game/logic.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/savegame.h"
#include "kernel/world/system.h"
#include "objects/player.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/little_endian.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/title_kit.h"
#include "tools/sample_world/sample_world.h"

namespace {

constexpr int32_t kWalk = kInputForward | kInputWalk;
constexpr int16_t kNorth = -0x8000, kEast = 0x4000, kSouth = 0, kWest = -0x4000;

class PlaythroughTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(game_pool_allocate());
    TimerAddEvent(60, TimerTick);
    sample_world::WriteSampleWorld(dir_.path());
    ASSERT_EQ(PrepareLevel(1), 1) << message_buffer;
    p_ = player_item;
    ASSERT_NE(p_, nullptr);
  }
  // One logic frame under `input`; the level's end shows in ended_.
  void Frame(int32_t input) {
    StoreU32(demo_buffer, uint32_t(input));
    demo_byte_count = 4;
    demo_read_index = 0;
    logic_accumulator = -0x10000;
    const int32_t result = RunGameFrames(2, 1);
    if (result != 0) ended_ = result;
  }
  void Frames(int32_t input, int32_t n) {
    for (int32_t i = 0; i < n && ended_ == 0; ++i) Frame(input);
  }
  static int32_t YawError(int16_t target) { return int16_t(uint16_t(target - player_item->pose.yaw)); }
  // Turns on the spot until facing `target`, then lets her settle.
  void TurnTo(int16_t target) {
    for (int32_t n = 0; n < 200 && std::abs(YawError(target)) > 0x100; ++n)
      Frame(kInputWalk | (YawError(target) > 0 ? kInputRight : kInputLeft));
    Frames(0, 12);
  }
  // Walks (or runs) until `there` holds, then stops; false when she never
  // got there.
  template <class F>
  bool GoUntil(int32_t input, F there, int32_t limit = 400) {
    int32_t n = 0;
    while (!there() && n < limit && ended_ == 0) {
      Frame(input);
      ++n;
    }
    Frames(0, 20);
    return n < limit;
  }

  Item* p_ = nullptr;
  int32_t ended_ = 0;
};

TEST_F(PlaythroughTest, VessaWalksThroughLevelOneToItsEnd) {
  // The lever on the wall she faces at the start opens the door east.
  Frame(kInputAction);
  Frames(0, 90);
  ASSERT_EQ(items[6].current_state, 1) << "the door is open";

  // North to the slope's row, then up the slope east onto the platform.
  TurnTo(kNorth);
  ASSERT_TRUE(GoUntil(kWalk, [&] { return p_->pose.z <= 1700; })) << p_->pose.z;
  TurnTo(kEast);
  ASSERT_TRUE(GoUntil(kWalk, [&] { return p_->pose.x >= 5400; })) << p_->pose.x << " " << p_->pose.y;
  EXPECT_EQ(p_->pose.y, -512) << "up on the platform";
  Frame(kInputAction);
  Frames(0, 80);
  EXPECT_EQ(CountInventoryItem(kObjKeyItem1), 1) << "the key; she stands at " << p_->pose.x << " " << p_->pose.z;

  // Back down the slope, south to the middle row, east through the door
  // into the court and north up to the keyhole.
  TurnTo(kWest);
  ASSERT_TRUE(GoUntil(kWalk, [&] { return p_->pose.x <= 2560; }));
  TurnTo(kSouth);
  ASSERT_TRUE(GoUntil(kWalk, [&] { return p_->pose.z >= 3584; }));
  TurnTo(kEast);
  ASSERT_TRUE(GoUntil(kInputForward, [&] { return p_->pose.x >= 6656 - 400; }));
  ASSERT_TRUE(GoUntil(kWalk, [&] { return p_->pose.x >= 6656 - 40; }));
  ASSERT_EQ(p_->room, 1);
  TurnTo(kNorth);
  ASSERT_TRUE(GoUntil(kWalk, [&] { return p_->pose.z <= 1480; }));

  // At the keyhole the inventory opens on the keys ring: Enter uses the key.
  const std::vector<int32_t> modes =
      title_kit::PlayWithMenuKeys({title_kit::KeyStep{0, 1, 30}, title_kit::KeyStep{title_kit::kKeyEnter, 1, 40},
                                   title_kit::KeyStep{title_kit::kKeyEnter, 1, 400}},
                                  [&] { Frame(kInputAction); });
  EXPECT_EQ(modes, std::vector<int32_t>{kInventoryKeysMode});
  Frames(0, 90);
  EXPECT_EQ(CountInventoryItem(kObjKeyItem1), 0)
      << "the key is used; she stands at " << p_->pose.x << " " << p_->pose.z;
  ASSERT_EQ(items[9].current_state, 1) << "the far door is open";

  // South to the middle row, east through the far door and up the step
  // into the pool hall, north past the pool to the end.
  TurnTo(kSouth);
  ASSERT_TRUE(GoUntil(kWalk, [&] { return p_->pose.z >= 3584; }));
  TurnTo(kEast);
  ASSERT_TRUE(GoUntil(kInputForward, [&] { return p_->room == 2 && p_->pose.x >= 10240 + 1536; }));
  EXPECT_EQ(p_->pose.y, -256) << "up the step";
  TurnTo(kNorth);
  ASSERT_TRUE(GoUntil(kWalk, [&] { return p_->pose.z <= 1536; }));
  TurnTo(kEast);
  GoUntil(kInputForward, [&] { return ended_ != 0; });
  EXPECT_NE(ended_, 0) << "the level ended; she stopped at " << p_->pose.x << " " << p_->pose.z << " room " << p_->room
                       << " hp " << p_->hit_points;
}

}   // namespace
