// Writer-made levels holding the boss kit's models beside the player kit,
// with helpers to look at the effects the bosses leave.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "kernel/world/effects.h"
#include "kernel/world/sound_effects.h"
#include "objects/bosses.h"
#include "tests/creatures/creature_fixture.h"
#include "tests/support/boss_kit.h"
#include "tests/support/sound_requests.h"

class BossTest : public CreatureTest {
 protected:
  // A kit room of x_size by z_size sectors with the models of `objects`.
  static level_writer::LevelPlan BossRoom(int16_t x_size, int16_t z_size, std::vector<int16_t> objects) {
    level_writer::LevelPlan plan = KitRoom(x_size, z_size);
    for (int16_t object : objects) boss_kit::AddBoss(plan, object);
    return plan;
  }
  // An item of `object` on sector (1, 1) of a room with its model, awake and
  // facing +z; the player stands `ahead` units in front of it (+z), `side`
  // to its right (+x).
  int16_t One(int16_t object, int32_t ahead = 4096, int32_t side = 0, int16_t x_size = 8, int16_t z_size = 10) {
    // A wingless brute takes the winged one's whole entry: the level holds both.
    const bool wingless = object == kObjWinglessBrute || object == kObjGroundBrute;
    level_writer::LevelPlan plan = BossRoom(
        x_size, z_size, wingless ? std::vector<int16_t>{kObjWingedBrute, object} : std::vector<int16_t>{object});
    const int16_t n = plan.AddItemOnSector(object, 0, 1, 1);
    Start(plan, 1536 + side, 1536 + ahead);
    Wake(n, 0);
    return n;
  }
  static int32_t CountEffects(int16_t object) {
    int32_t count = 0;
    if (!Effects_Array) return 0;
    for (int16_t i = active_effect_head; i != -1; i = Effects_Array[i].next_active)
      count += Effects_Array[i].object == object;
    return count;
  }
  // The newest effect of `object`, or null.
  static Effect* NewestEffect(int16_t object) {
    if (!Effects_Array) return nullptr;
    for (int16_t i = active_effect_head; i != -1; i = Effects_Array[i].next_active)
      if (Effects_Array[i].object == object) return &Effects_Array[i];
    return nullptr;
  }
  // How often sound `effect` was asked for since the last ClearSoundRequests.
  static int32_t SoundsPlayed(int16_t effect) {
    int32_t count = 0;
    for (const SoundRequest& r : SoundRequests(kSoundRequestPlay)) count += r.effect == effect;
    return count;
  }
  // Frames of the item's control routine until its status is `status` (at
  // most `limit`); true when it got there.
  static bool RunUntilStatus(void (*control)(int16_t), int16_t n, ItemStatus status, int32_t limit = 200) {
    for (int32_t i = 0; i < limit && GetItemStatus(items[n]) != status; ++i) control(n);
    return GetItemStatus(items[n]) == status;
  }
  static bool OnActiveList(int16_t n) {
    for (int16_t i = active_item_head; i != -1; i = items[i].next_active)
      if (i == n) return true;
    return false;
  }
};
