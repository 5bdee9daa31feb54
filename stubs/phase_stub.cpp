// Stand-ins for the game phases and screens that are not built yet.
#include "stubs/phase_stub.h"

#include "frontend/inventory.h"
#include "kernel/demo.h"
#include "kernel/game_flow.h"
#include "movie/movie_glue.h"
#include "render/display.h"
#include "render/game_frame.h"
#include "render/screen.h"

PhaseStubs phase_stubs;
int32_t inventory_mode = 1;

void PhaseStubsReset() {
  phase_stubs = PhaseStubs{};
  inventory_mode = 1;
}

namespace {
void log(const std::string& call) { phase_stubs.calls.push_back(call); }
}  // namespace

int32_t RunInventory(int32_t mode) {
  log("RunInventory " + std::to_string(mode));
  inventory_mode = mode;
  const int32_t result = phase_stubs.run_inventory ? phase_stubs.run_inventory(mode) : 0;
  // The inventory ends by leaving the menu display it ran in.
  return S_LeaveMenuDisplay(result);
}

