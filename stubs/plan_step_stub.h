// What the PlanStep stand-in was asked, for tests.
#pragma once
#include <cstdint>

struct Item;

struct PlanStepStubRecord {
  int32_t calls = 0;
  const Item* last_item = nullptr;
};
extern PlanStepStubRecord plan_step_stub;
