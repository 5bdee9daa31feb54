// Armed enemies in writer-made rooms: one enemy awake facing Vessa across
// a room, the effects their shots leave, and a low wall that can be raised
// between them to cut the line of fire.
#pragma once
#include <utility>
#include <vector>

#include "kernel/world/effects.h"
#include "kernel/world/level.h"
#include "objects/armed_enemies.h"
#include "tests/creatures/creature_fixture.h"
#include "tests/support/armed_kit.h"

class ArmedTest : public CreatureTest {
 protected:
  // An 8 x 3 room (walls around), the enemy on sector (1, 1) facing +x and
  // Vessa on sector (5, 1), 4096 away; `extra` models are added too.
  int16_t One(int16_t object, std::vector<int16_t> extra = {}) {
    level_writer::LevelPlan plan = KitRoom(8, 3);
    armed_kit::AddArmed(plan, object);
    for (int16_t o : extra) armed_kit::AddArmed(plan, o);
    const int16_t n = plan.AddItemOnSector(object, 0, 1, 1);
    Start(plan, 5 * 1024 + 512, 1536, -16384);
    Wake(n, 16384);
    return n;
  }
  // Sector (3, 1) becomes a block 1024 high (or the floor again): it cuts
  // the line of fire at chest height.
  static void LowWall(bool up) { rooms[0].sectors[3 * rooms[0].z_size + 1].floor = int8_t(up ? -4 : 0); }

  static int32_t CountEffects(int16_t object) {
    int32_t count = 0;
    if (Effects_Array == nullptr) return 0;
    for (int16_t e = active_effect_head; e != -1; e = Effects_Array[e].next_active)
      if (Effects_Array[e].object == object) ++count;
    return count;
  }
  static const Effect* NewestEffect(int16_t object) {
    if (Effects_Array == nullptr) return nullptr;
    for (int16_t e = active_effect_head; e != -1; e = Effects_Array[e].next_active)
      if (Effects_Array[e].object == object) return &Effects_Array[e];
    return nullptr;
  }
  static void ClearEffects() {
    while (Effects_Array != nullptr && active_effect_head != -1) ReleaseEffect(active_effect_head);
  }
  // Items of `object` on the room list of `room`.
  static int32_t CountItems(int16_t room, int16_t object) {
    int32_t count = 0;
    for (int16_t i = rooms[room].first_item; i != -1; i = items[i].next_item)
      if (items[i].object == object) ++count;
    return count;
  }
  // Seeds the logic stream so that its next draws fall in the given
  // inclusive ranges, one range a draw. When the last range is a single
  // value the search runs back from the states that give it.
  static void SeedDraws(const std::vector<std::pair<int32_t, int32_t>>& ranges) {
    constexpr uint32_t a = 1103515245u, c = 12345u;
    const auto fits = [&](uint32_t seed) {
      for (const auto& [lo, hi] : ranges) {
        seed = seed * a + c;
        const int32_t v = int32_t((seed >> 10) & 0x7fff);
        if (v < lo || v > hi) return false;
      }
      return true;
    };
    const auto [last_lo, last_hi] = ranges.back();
    if (last_lo == last_hi) {
      uint32_t inverse = a;   // Newton's iteration for the inverse mod 2^32
      for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
      for (uint32_t hi = 0; hi < 128; ++hi) {
        for (uint32_t lo = 0; lo < 1024; ++lo) {
          uint32_t seed = (hi << 25) | (uint32_t(last_lo) << 10) | lo;
          for (size_t k = 0; k < ranges.size(); ++k) seed = (seed - c) * inverse;
          if (fits(seed)) {
            SeedLogicRandom(int32_t(seed));
            return;
          }
        }
      }
    } else {
      for (uint32_t seed = 0; seed < 50000000u; ++seed) {
        if (fits(seed)) {
          SeedLogicRandom(int32_t(seed));
          return;
        }
      }
    }
    ADD_FAILURE() << "no seed gives those draws";
  }
};

constexpr int64_t Sq(int64_t d) { return d * d; }
constexpr uint8_t W = kAttitudeWander, H = kAttitudeHunt, F = kAttitudeFlee;
constexpr int16_t kFlashObject = 166, kBloodObject = 158, kSparkObject = 164;
