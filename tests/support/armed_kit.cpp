/*
 * Describes each armed object's model as a mesh count and a list of animations, each given as
 * offset, state, frame count, speed, death flag and optionally the offset it runs into, and hands
 * the matching description to creature_kit::AddModel. Small builders share one layout among
 * objects that differ only in object id, mesh count or death offset.
 */
#include "tests/support/armed_kit.h"

#include <vector>

#include "tests/support/creature_kit.h"

namespace armed_kit {

namespace {

using creature_kit::KitModel;
// Marks an animation as a death in the tables below; N marks every other.
constexpr bool D = true;   // a death
constexpr bool N = false;

// Gunmen A and B differ only in the offset of their death.
KitModel patrol(int16_t object, int16_t death) {
  // The sixth value names the offset to go on to: the shot at offset 4 (state 7) returns to offset
  // 3, the aim in state 4.
  return {object,
          15,
          {{0, 1, 10, 0, N},
           {1, 2, 20, 12, N},
           {2, 3, 16, 40, N},
           {3, 4, 10, 0, N},
           {4, 7, 24, 0, N, 3},
           {5, 6, 20, 0, N},
           {death, 5, 20, 0, D}}};
}
// The stand, state 2, sits at offset 0; the shot at offset 2 returns to the aim at offset 1, and
// the walking shot at 4 returns to the stand at 0.
KitModel two_part(int16_t object) {
  return {object,
          8,
          {{0, 2, 10, 0, N},
           {1, 0, 10, 0, N},
           {2, 1, 10, 0, N, 1},
           {3, 3, 20, 0, N},
           {4, 4, 16, 12, N, 0},
           {13, 5, 20, 0, D}}};
}
KitModel marksman(int16_t object, int16_t meshes, int16_t death) {
  return {object,
          meshes,
          {{0, 1, 10, 0, N},
           {1, 2, 20, 12, N},
           {2, 3, 16, 40, N},
           {3, 4, 10, 0, N},
           {4, 6, 12, 0, N, 3},
           {death, 5, 20, 0, D}}};
}

const std::vector<KitModel>& models() {
  // Built once, on the first call, and reused after that.
  static const std::vector<KitModel> table = {
      patrol(27, 15),
      patrol(28, 12),
      two_part(29),
      two_part(30),
      marksman(31, 9, 7),
      marksman(32, 10, 14),
      {15,
       16,
       {{0, 1, 10, 0, N},
        {1, 3, 16, 40, N},
        {2, 4, 12, 0, N, 0},
        {3, 6, 12, 0, N, 0},
        {4, 7, 12, 0, N, 0},
        {5, 8, 12, 0, N, 0},
        {6, 9, 12, 0, N, 0},
        {7, 5, 20, 0, D},
        {8, 5, 20, 0, D},
        {9, 10, 12, 0, N, 0},
        {19, 11, 16, 0, N, 0}}},
  };
  return table;
}

}   // namespace

int16_t AddArmed(level_writer::LevelPlan& plan, int16_t object) {
  // Linear search; the first entry for the object wins.
  for (const KitModel& m : models())
    if (m.object == object) return creature_kit::AddModel(plan, m);
  return -1;
}

}   // namespace armed_kit
