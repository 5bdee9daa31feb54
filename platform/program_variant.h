// Which program this is: the software-only program kelvsw differs from kelv
// in a handful of places (no accelerator, no mouse, low-resolution display
// and medium detail first), all of which test this one switch. main() sets
// it after the program-start reset; false at program start.
#pragma once
#include <cstdint>

extern bool software_only_build;

// Whether the accelerator board opened at start-up (set only by AccelInit,
// accel/accel.h); every drawing path tests it.
extern int32_t accel_enabled;
// Whether the game draws through the board: it is open and this is not the
// software-only program. The one test for it outside the drawing paths.
inline bool AccelActive() { return accel_enabled != 0 && !software_only_build; }
