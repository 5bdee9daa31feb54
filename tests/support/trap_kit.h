// Trap models for the trap tests: the plain writer cube models with the
// animations the trap routines step through (a state per animation where a
// trap changes state), added beside the player kit.
#pragma once
#include <cstdint>

#include "tests/support/level_writer.h"

namespace trap_kit {

// A one-mesh trap model of object `object` whose first animation holds
// state `state` over `frames` frames; returns its first animation.
int16_t AddTrapModel(level_writer::LevelPlan& plan, int32_t object, int16_t state = 0, int16_t frames = 1);
// The sprite sequences of the trap effects (flame, lava blob, puff, spark).
void AddTrapEffects(level_writer::LevelPlan& plan);

}   // namespace trap_kit
