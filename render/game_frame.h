// One displayed frame of the game.
#pragma once
#include <cstdint>

// Draws one frame; returns the 60 Hz ticks it took.
int32_t DrawGameFrame(int32_t demo);

// The overlay and text strings over each game frame are the front end's,
// above the renderer: DrawGameFrame draws them through this, which the game
// points at DrawOverlay at program start (null: none).
extern void (*overlay_draw_routine)();
