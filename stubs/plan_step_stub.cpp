// Stands in for the creature AI's PlanStep until the box search is built:
// it records the call and plans nothing, so a water current never pulls.
#include "stubs/plan_step_stub.h"

#include "objects/creature_ai.h"

PlanStepStubRecord plan_step_stub;

int32_t PlanStep(Vector3*, const Item* item, LOT*) {
  ++plan_step_stub.calls;
  plan_step_stub.last_item = item;
  return 0;
}
