// 2D screen primitives.
#pragma once
#include <cstdint>

// The level palette to black over 20 ticks, then a cleared screen.
void S_FadeScreenOut();

// Level-start hook of the screen code; does nothing and returns `level`.
int32_t S_OnLevelStart(int32_t level, int32_t extra);

// Waits until no key is held, then up to `ticks` ticks, stopping early on a key.
void S_WaitFrames(int32_t ticks);

// Screen-space inserters for menus, the inventory and text: x, y in window
// pixels, z the caller's depth (entered as z x 8, larger drawn first).
void InsertScaledScreenSprite(int32_t x, int32_t y, int32_t z, int32_t scale_x, int32_t scale_y, int32_t sprite,
                              int32_t shade);
// The same with each sprite extent divided by 8 first (the inventory's icons).
void InsertScaledScreenSpriteSmall(int32_t x, int32_t y, int32_t z, int32_t scale_x, int32_t scale_y, int32_t sprite,
                                   int32_t shade);
void InsertScreenLine(int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t colour);
// A darkened rectangle (brightness row 24).
void InsertDarkBox(int32_t x, int32_t y, int32_t z, int32_t width, int32_t height);
// A two-colour frame of eight lines around the rectangle.
void InsertBevelBox(int32_t x, int32_t y, int32_t z, int32_t width, int32_t height);

// The level_palette entry nearest to an 8-bit colour (the first of equals).
int32_t S_FindNearestColour(int32_t red, int32_t green, int32_t blue);
// The gamma option has no effect in this renderer; returns `value`.
int32_t S_SetGamma(int32_t value);

// Palette indices of fixed colours for the overlay and the lightning drawer:
// 0 black, 1 grey, 2 white, 3 red, 4 orange, 5 yellow, 12 dark green,
// 13 green, 14 cyan, 15 blue, 16 magenta (6-11 unused).
constexpr int32_t kOverlayColourCount = 17;
constexpr int32_t kOverlayWhite = 2, kOverlayBlue = 15;
extern int16_t overlay_colours[kOverlayColourCount];
// (InitOverlayColours, frontend/overlay.h, fills them for each level.)
