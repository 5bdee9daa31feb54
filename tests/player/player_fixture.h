// Writer-made levels with the player kit, prepared as the game prepares a
// level, and a frame step that runs UpdatePlayer under a chosen input word.
#pragma once
#include <gtest/gtest.h>

#include "kernel/world/camera.h"
#include "kernel/world/items.h"
#include "kernel/world/object_ids.h"
#include "objects/player.h"
#include "objects/player_routines.h"
#include "platform/input.h"
#include "tests/support/player_kit.h"
#include "tests/world/world_fixture.h"

class PlayerTest : public WorldTest {
 protected:
  // A plan holding the kit and one room of x_size by z_size sectors (walls
  // around) with its floor at 0 and its ceiling at `ceiling`.
  static level_writer::LevelPlan KitRoom(int16_t x_size, int16_t z_size, int32_t ceiling = -2048) {
    level_writer::LevelPlan plan;
    player_kit::AddPlayerKit(plan);
    plan.AddRoom(0, 0, x_size, z_size, 0, ceiling);
    return plan;
  }
  // Adds the player's item at world (x, z) of room 0, standing on its floor,
  // facing `yaw`; prepares the level. Returns the player's item.
  Item* Start(level_writer::LevelPlan plan, int32_t x, int32_t z, int16_t yaw = 0, int16_t room = 0) {
    const int32_t floor = plan.rooms[size_t(room)]
                              .At((x - plan.rooms[size_t(room)].x) >> 10, (z - plan.rooms[size_t(room)].z) >> 10)
                              .floor *
                          256;
    const int16_t n = plan.AddItem(kObjPlayer, room, x, floor, z);
    plan.items[size_t(n)].yaw = yaw;
    PreparePlan(plan);
    EXPECT_NE(player_item, nullptr);
    return player_item;
  }
  // One logic frame of the player under `input`.
  static void Frame(int32_t input) {
    input_bits = input;
    UpdatePlayer();
  }
  static void Frames(int32_t input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) Frame(input);
  }
  // Frames under `input` until the current state is `state` (at most `limit`);
  // true when it got there.
  static bool RunUntilState(int32_t input, int16_t state, int32_t limit = 200) {
    for (int32_t i = 0; i < limit; ++i) {
      if (player_item->current_state == state) return true;
      Frame(input);
    }
    return player_item->current_state == state;
  }
};
