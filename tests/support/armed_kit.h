// The armed kit of the level writer: the models of the gunmen (objects 27,
// 28, 30 with its second part 29, 31, 32) and of the climbing biter (15),
// laid out as the creature kit lays out its creatures (creature_kit.h):
// cube meshes on the root up to the meshes their gun and bite points name,
// and the animations at the offsets the control routines start directly.
//
// Gunmen A and B: stop 1, walk 2, run 3, aim 4, wait 6 and the shot 7 (a
// one-shot back into the aim), deaths at 15 and 12. Gunman C: stand 2 at
// offset 0, aim 0, shot 1 (back into the aim), idle 3, walking shot 4
// (back into the stand), death at 13. Gunmen D and E: stop 1, walk 2, run
// 3, aim 4, the shot 6 over 12 frames (back into the aim), deaths at 7 and
// 14. Climbing biter: stop 1, run 3, bite 4, calls 6, 7 and 10, turns 8 and
// 9 (all one-shots back into the stop), deaths at 7 and 8, the climb 11 at
// 19 (back into the stop).
#pragma once
#include <cstdint>

#include "tests/support/level_writer.h"

namespace armed_kit {

// Adds the model of `object` (15, 27-32); returns its first animation
// number, -1 for another object.
int16_t AddArmed(level_writer::LevelPlan& plan, int16_t object);

}   // namespace armed_kit
