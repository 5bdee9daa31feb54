// The per-frame logic loop.
#pragma once
#include <cstdint>

constexpr int32_t logic_rate = 0x8000;   // logic frames per 60 Hz tick, 16.16
constexpr int32_t kLogicMaxTicks = 10;   // ticks counted per call at most

extern int32_t logic_accumulator;   // logic time owed, 16.16

// Runs the logic frames due for `ticks` 60 Hz ticks; non-zero ends the level loop.
int32_t RunGameFrames(int32_t ticks, int32_t demo);

// The control routine of every active item, then of every active effect,
// in list order (the world's part of a logic frame; cut-scenes run it too).
void RunActiveItemControls();
void RunActiveEffectControls();

// A test seam, null in the programs: run at the end of every logic frame,
// after the level's ambience and before the game timer moves on. Tests
// steer a running level from it (end the level, ask for the title demo)
// and count the frames that ran.
extern void (*logic_frame_observer)();

// The accumulator and the observer back to their program-start values.
void LogicToProgramStart();
