// Every module of the game back to the state it has when the program starts:
// the programs take it once before anything else, the tests before and after
// each test, the fuzz targets before an input, so a run never depends on
// what an earlier one left behind.
#pragma once

// One line per module, the layers below first (host and machine, platform,
// then the game's modules in the order they depend on each other). A module
// with state of its own adds its XToProgramStart here.
void AllModulesToProgramStart();
