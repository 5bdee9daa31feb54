// The game phases that are not built yet answer through these hooks, so a test
// can steer what each phase returns and see the order they ran in. A null
// hook gives the default noted beside it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PhaseStubs {
  int32_t (*play_cut_scene)(int32_t level) = nullptr;      // default: 0x100
  std::vector<std::string> calls;                          // "PlayCutScene 16", ...
};
extern PhaseStubs phase_stubs;
void PhaseStubsReset();
