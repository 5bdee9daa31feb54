// Frame present, shadows, lights, water and texture animation.
#pragma once
#include <cstdint>

// The level's first display: the screen is restored (or faded in) for play.
void S_StartLevelDisplay();

// Shows the finished frame, at least 2 ticks after the previous one.
void S_PresentFrame();

struct Item;

// Ticks (60 Hz) the frame shown last took; the logic loop advances the world by it.
extern int32_t frame_ticks;
// Clears the 3D view before the rooms are drawn.
void S_ClearView();
// Moves the water phase and the texture animations on by `ticks`.
void S_AdvanceAnimations(int32_t ticks);
// The look of the room about to be drawn, seen from a camera in or out of water.
void S_UseWaterRoomLook(int32_t view_in_water);
void S_UseDryRoomLook(int32_t view_in_water);
// 0 when the box (6 words: x min, x max, y min, y max, z min, z max) under the
// top matrix lies wholly out of view.
int32_t S_GetBoundsVisibility(const int16_t* bounds);
// The blob shadow of an item under its frame's box.
void S_DrawObjectShadow(int32_t size, const int16_t* bounds, const Item* item);
