// The per-frame logic loop.
#pragma once
#include <cstdint>

// Runs the logic frames due for `ticks` 60 Hz ticks; non-zero ends the level loop.
int32_t RunGameFrames(int32_t ticks, int32_t demo);
