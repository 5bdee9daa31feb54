// Water looks of the room being drawn: the phase that moves the ripple and
// the shimmer, and the flags the room look routines set before each room.
// The ripple and shimmer tables are filled at start-up (BuildRippleTables).
#pragma once
#include <cstdint>

extern int32_t water_phase;     // 0..31
extern int32_t water_ripple;    // room vertices wobble on screen
extern int32_t water_shimmer;   // room vertex shades flicker
extern int32_t water_tint;      // accelerator faces take the water colour

// Water ripple and shimmer tables, 32 steps of the phase.
extern int32_t ripple_table[32];
extern int32_t shimmer_table[32];
extern int32_t shimmer_offsets[32];

void WaterToProgramStart();
