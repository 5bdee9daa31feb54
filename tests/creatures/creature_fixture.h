// Writer-made levels with the player kit and the creature kit, prepared as
// the game prepares a level, with creatures woken by the test.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "kernel/world/effects.h"
#include "kernel/world/items.h"
#include "kernel/world/random.h"
#include "objects/creature_ai.h"
#include "objects/creature_slots.h"
#include "objects/creatures.h"
#include "tests/player/player_fixture.h"
#include "tests/support/creature_kit.h"

// The frame a decision-table row drives: the creature in zone 1, the player
// in the same zone or the next, and the view the row gives.
template <typename Row>
CreatureFrame DecisionFrame(int16_t number, Item& item, CreatureData* data, const Row& r) {
  CreatureFrame f;
  f.number = number;
  f.item = &item;
  f.data = data;
  f.view.zone = 1;
  f.view.player_zone = r.same_zone ? 1 : 2;
  f.view.distance_sq = r.distance;
  f.view.ahead = r.ahead;
  f.view.in_reach = r.in_reach;
  f.view.bearing = r.bearing;
  return f;
}

class CreatureTest : public PlayerTest {
 protected:
  // A kit room of x_size by z_size sectors (walls around, floor 0) with the
  // models of `objects`.
  static level_writer::LevelPlan CreatureRoom(int16_t x_size, int16_t z_size, std::vector<int16_t> objects) {
    level_writer::LevelPlan plan = KitRoom(x_size, z_size);
    for (int16_t object : objects) creature_kit::AddCreature(plan, object);
    return plan;
  }
  // Wakes the creature item `n`: on the active list with a slot, facing
  // `yaw`.
  static CreatureData* Wake(int16_t n, int16_t yaw = 0) {
    ActivateItem(n);
    EXPECT_EQ(UnpauseBaddie(n, 1), 1);
    SetItemStatus(&items[n], kItemActive);
    items[n].pose.yaw = yaw;
    return CreatureOf(&items[n]);
  }
  // The blood effects alive in the effect pool, newest first.
  static std::vector<const Effect*> BloodEffects() {
    std::vector<const Effect*> out;
    if (Effects_Array == nullptr) return out;
    for (int16_t f = active_effect_head; f != -1; f = Effects_Array[f].next_active)
      if (Effects_Array[f].object == 158) out.push_back(&Effects_Array[f]);
    return out;
  }
  // Seeds the logic stream so that its next value is `value` (0..32767).
  static void ForceNextRandom(int32_t value) {
    constexpr uint32_t a = 1103515245u, c = 12345u;
    uint32_t inverse = a;   // Newton's iteration for the inverse mod 2^32
    for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
    const uint32_t next = uint32_t(value) << 10;
    SeedLogicRandom(int32_t((next - c) * inverse));
  }
};
