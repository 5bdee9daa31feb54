// The pilot of the sample world's level 1: plays the level headless as a
// player would, one logic frame at a time through the demo input (which
// stands in for the keys), steering by what she sees: turn until facing the
// way, walk until there, stop.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/inventory.h"
#include "kernel/game/camera.h"
#include "kernel/game/demo.h"
#include "kernel/game/level_prepare.h"
#include "kernel/game/logic.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/random.h"
#include "kernel/world/savegame.h"
#include "kernel/world/system.h"
#include "objects/player.h"
#include "objects/player_routines.h"
#include "platform/input.h"
#include "platform/little_endian.h"
#include "tests/sample_world/sample_world_fixture.h"

namespace pilot {

constexpr int32_t kWalk = kInputForward | kInputWalk;
constexpr int16_t kNorth = -0x8000, kEast = 0x4000, kSouth = 0, kWest = -0x4000;

}   // namespace pilot

class LevelOnePilot : public SampleWorldFixture {
 protected:
  static constexpr int32_t kWalk = pilot::kWalk;
  // The start the title's demo gives level 1 (or `level`): its kit (the
  // pistols), both random streams seeded as the demo seeds them, the
  // camera reset.
  void StartLikeTheDemo(int32_t level = 1) {
    LevelStartInfo& kit = save_record.start[level];
    kit.pistol_ammo = 1000;
    kit.hands = 0;
    kit.weapon = kWeaponPistols;
    kit.flags |= kStartAvailable | kStartPistols;
    SeedVisualRandom(kDemoSeed);
    SeedLogicRandom(kDemoSeed);
    ASSERT_EQ(PrepareLevel(level), 1) << message_buffer;
    SeedVisualRandom(kDemoSeed);
    SeedLogicRandom(kDemoSeed);
    inventory_request = 1;
    ResetCamera();
    p_ = player_item;
    ASSERT_NE(p_, nullptr);
  }
  // One logic frame under `input`; the level's end shows in ended_.
  void Frame(int32_t input) {
    inputs_.push_back(input);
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
  // Puts her standing at (x, z) on the floor at height 0 of room `room`,
  // facing `yaw`, as if she had walked there.
  void StandingAt(int16_t room, int32_t x, int32_t z, int16_t yaw) {
    p_->pose = Pose{x, 0, z, 0, yaw, 0};
    if (p_->room != room) RelinkItemToRoom(player.item_number, room);
    ResetCamera();
    Settle();
  }
  // Puts her at (x, z) at the pool's surface facing `yaw`, treading, as she
  // comes up to it from below.
  void AtThePoolsSurface(int32_t x, int32_t z, int16_t yaw) {
    p_->pose = Pose{x, 1, z, 0, yaw, 0};
    if (p_->room != sample_world::level_one::kPool)
      RelinkItemToRoom(player.item_number, sample_world::level_one::kPool);
    player.water_state = kAtSurface;
    SetPlayerAnim(p_, kAnimSurfaceTread);
    p_->current_state = p_->goal_state = kStateSurfaceTread;
    p_->speed = p_->fall_speed = 0;
    ResetCamera();
  }
  static int32_t YawError(int16_t target) { return int16_t(uint16_t(target - player_item->pose.yaw)); }
  // Lets her come to a stand: no input until she stands still (at most
  // `limit` frames), and a frame more.
  void Settle(int32_t limit = 30) {
    for (int32_t n = 0; n < limit && ended_ == 0; ++n) {
      if (p_->current_state == kStateStand && p_->goal_state == kStateStand && p_->speed == 0 &&
          player.hands == kHandsFree)
        break;
      Frame(0);
    }
    Frame(0);
  }
  // Turns on the spot until facing `target`, then lets her settle.
  void TurnTo(int16_t target) {
    for (int32_t n = 0; n < 200 && std::abs(YawError(target)) > 0x100; ++n)
      Frame(kInputWalk | (YawError(target) > 0 ? kInputRight : kInputLeft));
    Settle(12);
  }
  // Holds `input` until `there` holds; false when it never did.
  template <class F>
  bool Until(int32_t input, int32_t limit, F there) {
    for (int32_t n = 0; n < limit && ended_ == 0; ++n) {
      if (there()) return true;
      Frame(input);
    }
    return there();
  }
  // Walks (or runs) until `there` holds, then stops.
  template <class F>
  bool GoUntil(int32_t input, int32_t limit, F there) {
    const bool got = Until(input, limit, there);
    Settle();
    return got;
  }
  static int16_t BearingTo(int32_t x, int32_t z) {
    return int16_t(std::lround(std::atan2(double(x - player_item->pose.x), double(z - player_item->pose.z)) * 32768.0 /
                               3.14159265358979323846));
  }
  // Walks (`input`) to within `near` of (x, z), steering as she goes: she
  // turns on the spot while the way lies well off her facing, and turns as
  // she walks while it lies a little off; then she stops. False when she
  // never got there.
  bool GoTo(int32_t x, int32_t z, int32_t input = kWalk, int32_t near = 48, int32_t limit = 600) {
    auto distance = [&] { return std::hypot(double(x - p_->pose.x), double(z - p_->pose.z)); };
    int32_t n = 0;
    for (; n < limit && ended_ == 0 && distance() > near; ++n) {
      const int32_t error = YawError(BearingTo(x, z));
      if (std::abs(error) > 0x2000 && p_->current_state == kStateStand) {
        TurnTo(BearingTo(x, z));
        continue;
      }
      const int32_t steer = error > 0x180 ? kInputRight : error < -0x180 ? kInputLeft : 0;
      // Far from there she runs, near it she walks.
      const int32_t gait = input == kWalk && distance() > kRunFrom ? kInputForward : input;
      Frame(gait | steer);
    }
    Settle();
    return n < limit;
  }
  // Walks up to item `n` from where she is, stopping a little short of it
  // and facing it, and picks it up.
  void ApproachAndPickUp(int16_t n) {
    const Item& it = items[n];
    const double dx = it.pose.x - p_->pose.x, dz = it.pose.z - p_->pose.z, d = std::hypot(dx, dz);
    if (d > 200) {
      ASSERT_TRUE(GoTo(int32_t(it.pose.x - dx * 160 / d), int32_t(it.pose.z - dz * 160 / d))) << Where();
    }
    TurnTo(BearingTo(it.pose.x, it.pose.z));
    PickUp();
  }
  // Draws the pistols, turns to face creature `n` and fires until it is
  // dead, then puts them away.
  void Fight(int16_t n) {
    const Item& foe = items[n];
    ASSERT_TRUE(Until(kInputDraw, 5, [&] { return player.hands != kHandsFree; })) << Where();
    ASSERT_TRUE(Until(0, 60, [&] { return player.hands == kHandsWeaponReady; })) << Where();
    for (int32_t f = 0; f < 600 && foe.hit_points > 0 && ended_ == 0; ++f) {
      const int32_t error = YawError(BearingTo(foe.pose.x, foe.pose.z));
      Frame(kInputAction | (error > 0x800 ? kInputRight : error < -0x800 ? kInputLeft : 0));
    }
    Frames(0, 30);
    ASSERT_TRUE(Until(kInputDraw, 5, [&] { return player.hands != kHandsWeaponReady; })) << Where();
    ASSERT_TRUE(Until(0, 60, [&] { return player.hands == kHandsFree; })) << Where();
  }
  // Swims under water to within `near` of (x, y, z): left and right turn
  // her, forward noses her down and back up, jump is her stroke. Without a
  // stroke she glides to a stop.
  bool SwimTo(int32_t x, int32_t y, int32_t z, int32_t near = 300, int32_t limit = 600) {
    auto distance = [&] {
      return std::sqrt(double(x - p_->pose.x) * (x - p_->pose.x) + double(y - p_->pose.y) * (y - p_->pose.y) +
                       double(z - p_->pose.z) * (z - p_->pose.z));
    };
    int32_t n = 0;
    for (; n < limit && ended_ == 0 && distance() > near && player.water_state == kUnderwater; ++n) {
      const int32_t yaw_error = YawError(BearingTo(x, z));
      const double across = std::hypot(double(x - p_->pose.x), double(z - p_->pose.z));
      const int32_t pitch =
          int32_t(std::lround(std::atan2(double(p_->pose.y - y), across) * 32768.0 / 3.14159265358979323846));
      const int32_t pitch_error = int16_t(uint16_t(pitch - p_->pose.pitch));
      int32_t input = std::abs(yaw_error) < 0x2000 ? kInputJump : 0;
      if (yaw_error > 0x300) input |= kInputRight;
      else if (yaw_error < -0x300) input |= kInputLeft;
      if (pitch_error > 0x300) input |= kInputBack;
      else if (pitch_error < -0x300) input |= kInputForward;
      Frame(input);
    }
    return n < limit && player.water_state == kUnderwater;
  }
  // Picks up what lies before her.
  void PickUp() {
    Frame(kInputAction);
    Settle(60);
  }
  // The first item of `object` still in the level (not picked up).
  static int16_t ItemOf(int16_t object) {
    for (int16_t i = 0; i < level_item_count; ++i)
      if (items[i].object == object && GetItemStatus(items[i]) != kItemInvisible) return i;
    return -1;
  }
  std::string Where() const {
    char text[160];
    std::snprintf(text, sizeof text, "she is at %d %d %d in room %d, state %d, yaw %d, hp %d", p_->pose.x, p_->pose.y,
                  p_->pose.z, p_->room, p_->current_state, p_->pose.yaw, p_->hit_points);
    return text;
  }
  // Holds `input` until she no longer moves (the wall or the thing before
  // her stops her), then lets her come to a stand. False when she still
  // moved after `limit` frames.
  bool WalkUntilStopped(int32_t input = kWalk, int32_t limit = 300) {
    int32_t still = 0;
    for (int32_t n = 0; n < limit && ended_ == 0 && still < 3; ++n) {
      const int32_t x = p_->pose.x, z = p_->pose.z;
      Frame(input);
      still = p_->pose.x == x && p_->pose.z == z ? still + 1 : 0;
    }
    Settle();
    return still >= 3;
  }

  static constexpr double kRunFrom = 1100;
  static constexpr int32_t kDemoSeed = int32_t(0xD371F947u);
  Item* p_ = nullptr;
  int32_t ended_ = 0;
  std::vector<int32_t> inputs_;
};
