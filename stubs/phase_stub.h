// The game phases that are not built yet answer through these hooks, so a test
// can steer what each phase returns and see the order they ran in. A null
// hook gives the default noted beside it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PhaseStubs {
  int32_t (*run_inventory)(int32_t mode) = nullptr;        // default: 0 (nothing chosen)
  std::vector<std::string> calls;                          // "RunInventory 1", ...
};
extern PhaseStubs phase_stubs;
void PhaseStubsReset();
