// Every module of the game back to the state it has when the program starts:
// the programs take it once before anything else, the tests before and after
// each test, the fuzz targets before an input, so a run never depends on
// what an earlier one left behind.
#pragma once

#include <cstdint>

// Runs the start-up order; returns what AccelInit returned.
int32_t S_SetupSystem();
// Fills the renderer's water ripple and shimmer tables (render/geometry/water.h).
void BuildRippleTables();
void SystemToProgramStart();   // program-start values of the start-up's globals

// One line per module, the layers below first (host and machine, platform,
// then the game's modules in the order they depend on each other). A module
// with state of its own adds its XToProgramStart here.
void AllModulesToProgramStart();

// Where a lower layer must reach a higher one it calls through a routine
// pointer of its own; this points each of them at the higher layer's
// routine. AllModulesToProgramStart ends with it, so every program, test and
// fuzz target that starts the modules has them.
void ConnectLayerRoutines();
