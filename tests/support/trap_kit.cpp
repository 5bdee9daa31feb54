/*
 * Adds trap models and effect sprites to a level plan. Each trap is a one-mesh model, and the
 * effects are four sprite sequences of 4, 4, 3 and 3 sprites.
 */
#include "tests/support/trap_kit.h"

#include "kernel/world/object_ids.h"

namespace trap_kit {

int16_t AddTrapModel(level_writer::LevelPlan& plan, int32_t object, int16_t state, int16_t frames) {
  return plan.AddModel(object, 1, frames, state);
}

void AddTrapEffects(level_writer::LevelPlan& plan) {
  plan.AddSprites(kObjFireEffect, 4);   // flame
  plan.AddSprites(kObjLavaBlob, 4);     // lava blob
  plan.AddSprites(kObjSlowPuff, 3);     // puff
  plan.AddSprites(kObjSpark, 3);        // spark
}

}   // namespace trap_kit
