// Stand-in for level preparation until the level loader is built.
#include "kernel/level_prepare.h"
#include "stubs/phase_stub.h"

int32_t PrepareLevel(int32_t level_number) {
  phase_stubs.calls.push_back("PrepareLevel " + std::to_string(level_number));
  return phase_stubs.prepare_level ? phase_stubs.prepare_level(level_number) : 1;
}

void ClearLevelStatistics() {}
