// One displayed frame of the game.
#pragma once
#include <cstdint>

// Draws one frame; returns the 60 Hz ticks it took.
int32_t DrawGameFrame(int32_t demo);
