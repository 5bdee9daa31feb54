// Program entry and the request loop that chains the phases of the game.
#pragma once
#include <cstdint>

#include "kernel/world/game_flow_state.h"   // the requests and the flow's globals

// The program: start-up, opening pictures and movies, then the request loop.
[[noreturn]] void KelvMain(int argc, char** argv);

// Runs the phase a request names and returns the next request.
int32_t DispatchRequest(int32_t request);

int32_t RunTitleScreen();
int32_t PlayLevel(int32_t level);
int32_t RunLevelLoop(int32_t demo);

void GameFlowToProgramStart();
