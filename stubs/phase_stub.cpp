// Stand-ins for the game phases and screens that are not built yet.
#include "stubs/phase_stub.h"

#include "kernel/camera.h"
#include "kernel/cutscene.h"
#include "kernel/demo.h"
#include "kernel/game_flow.h"
#include "movie/movie_glue.h"
#include "render/display.h"
#include "render/game_frame.h"
#include "render/screen.h"

PhaseStubs phase_stubs;

void PhaseStubsReset() { phase_stubs = PhaseStubs{}; }

namespace {
void log(const std::string& call) { phase_stubs.calls.push_back(call); }
}  // namespace

int32_t PlayCutScene(int32_t level) {
  log("PlayCutScene " + std::to_string(level));
  return phase_stubs.play_cut_scene ? phase_stubs.play_cut_scene(level) : 0x100;
}

void S_FadeScreenOut() { log("S_FadeScreenOut"); }
