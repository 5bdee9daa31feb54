// Frame present, shadows, lights, water and texture animation.
#pragma once
#include <cstdint>

// The level's first display at the end of its set-up: the player's display
// back (not for the title level) and the level's palette faded in.
void S_StartLevelDisplay();

// Shows the finished frame, at least 2 ticks (60 Hz) after the previous one,
// and returns the ticks it took: the logic loop advances the world by them.
int32_t S_PresentFrame();

struct Item;

// Clears the 3D view before the rooms are drawn.
void S_ClearView();
// Moves the water phase and the texture animations on by `ticks`.
void S_AdvanceAnimations(int32_t ticks);
// The look of the room about to be drawn, seen from a camera in or out of water.
void S_UseWaterRoomLook(int32_t view_in_water);
void S_UseDryRoomLook(int32_t view_in_water);
// Where the box (6 words: x min, x max, y min, y max, z min, z max) under the
// top matrix lies on screen: 0 out of view, 1 wholly inside the window, -1
// partly (callers take any non-zero answer as visible).
int32_t S_GetBoundsVisibility(const int16_t* bounds);
// One segment of a lightning bolt between two view-space points (x 16384),
// `width` world units wide: a blue quad with a white line along its middle.
void S_DrawBoltSegment(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2, int32_t width);
// The blob shadow of an item under its frame's box.
void S_DrawObjectShadow(int32_t size, const int16_t* bounds, const Item* item);
