#include "tests/support/boss_kit.h"

#include <vector>

#include "kernel/world/item_animation.h"
#include "tests/support/creature_kit.h"

namespace boss_kit {

namespace {

using creature_kit::KitModel;
constexpr bool D = true;   // a death: holds its last frame, then deactivates
constexpr bool N = false;
constexpr int16_t kLift = 800;

// offset, state, frames, speed, death, next
const std::vector<KitModel>& models() {
  static const std::vector<KitModel> table = {
      {20,
       21,   // winged brute
       {{0, 1, 10, 0, N},
        {1, 2, 20, 12, N},
        {2, 3, 16, 40, N},
        {3, 4, 12, 0, N, 0},
        {4, 5, 10, 0, D},
        {5, 6, 20, 8, N},
        {6, 7, 12, 40, N, 2},
        {7, 8, 12, 0, N, 0},
        {8, 9, 10, 0, N},
        {9, 10, 10, 0, N},
        {10, 11, 8, 0, N, 0},
        {11, 12, 10, 0, N, 0},
        {12, 13, 20, 30, N}}},
      {23,
       18,   // centaur
       {{0, 1, 10, 0, N},
        {1, 2, 10, 0, N, 3},
        {2, 3, 16, 40, N},
        {3, 4, 10, 0, N},
        {4, 6, 12, 0, N, 0},
        {7, 1, 40, 0, N, 0},
        {8, 5, 20, 0, D}}},
      {24,
       15,   // mummy
       {{0, 1, 10, 0, N}, {1, 2, 10, 0, D}}},
      {33,
       10,   // flying boss
       {{0, 1, 10, 0, N},
        {1, 2, 20, 40, N},
        {2, 3, 20, 20, N},
        {3, 4, 10, 0, N},
        {4, 5, 20, 0, N},
        {5, 6, 10, 0, N, 3},
        {6, 7, 10, 0, N},
        {7, 8, 10, 0, N},
        {8, 9, 20, 0, D}}},
      {34,
       26,   // giant boss
       {{0, 1, 10, 0, N},
        {1, 2, 30, 0, N},
        {2, 3, 30, 0, N},
        {3, 4, 20, 0, N, 0},
        {4, 5, 20, 0, N, 0},
        {5, 6, 20, 0, N, 0},
        {6, 7, 20, 30, N},
        {7, 8, 10, 20, N},
        {8, 9, 10, 0, N},
        {9, 11, 40, 0, N},
        {13, 10, 20, 0, D}}},
  };
  return table;
}

}   // namespace

int16_t AddBoss(level_writer::LevelPlan& plan, int16_t object) {
  // The wingless brutes are laid out as the winged one.
  const int16_t layout = object == 21 || object == 22 ? int16_t(20) : object;
  for (KitModel m : models()) {
    if (m.object != layout) continue;
    m.object = object;
    const size_t frames = plan.frames.size();
    const int16_t first = creature_kit::AddModel(plan, m);
    // Lift the body so that the missile points, which lie well below
    // their meshes on a real model, come out above the floor.
    const size_t frame_words = 10 + size_t(m.meshes) * 2;
    for (size_t f = frames; f + frame_words <= plan.frames.size(); f += frame_words) plan.frames[f + 7] = -kLift;
    for (const creature_kit::KitAnim& a : m.anims)
      if (a.death) plan.AddCommands(int16_t(first + a.offset), 1, {kAnimDeactivate});
    return first;
  }
  return -1;
}

}   // namespace boss_kit
