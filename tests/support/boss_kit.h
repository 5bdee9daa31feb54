// The boss kit of the level writer: the models of the winged brutes, the
// centaur, the two bosses and the mummy as their control routines expect to
// find them, laid out as the creature kit lays out its own (every state at
// the offset the routines start directly; deaths hold their last frame and
// end in a deactivate command, so the death handling runs). Every mesh
// hangs 800 above the item's origin (the key frames' root offset), so
// that the missile points come out above the floor.
//
// Offsets and states:
//   20 winged brute (21 meshes; 21 and 22 are laid out alike): states
//      1-13 at offsets 0-12.
//   23 centaur (18 meshes): stop 0, shoot 1, run 2, aim 3, strike 4,
//      rearing in the statue 7 (40 frames), death 8.
//   33 flying boss (10 meshes): stop 0, fly 1, walk 2, aim 3, lying 4,
//      volley 5, fall 6, shoot 7, dying 8.
//   34 giant boss (26 meshes): states 1-9 at offsets 0-8, hold (11) at 9,
//      death (10) at 13.
//   24 mummy (15 meshes): standing 0, falling 1 (deactivates at its end).
#pragma once
#include <cstdint>

#include "tests/support/level_writer.h"

namespace boss_kit {

// Adds the model of `object` (20-24, 33 or 34); returns its first
// animation number, -1 for another object.
int16_t AddBoss(level_writer::LevelPlan& plan, int16_t object);

}   // namespace boss_kit
