// The in-game overlay: health and air meters, ammunition counter, pickup icons.
#pragma once
#include <cstdint>

struct TextSlot;

// Frames the health meter stays visible.
extern int32_t health_bar_frames;
// The ammunition counter's text string, or null.
extern TextSlot* ammo_counter_text;

// The overlay's fixed colours as level palette entries (the nearest to each),
// set by InitOverlayColours; entries 6-11 are never set.
constexpr int32_t kOverlayColourCount = 17;
constexpr int32_t kOverlayWhite = 2, kOverlayBlue = 15;
extern int16_t overlay_colours[kOverlayColourCount];

void InitOverlayColours();
void ClearPickupIcons();

// Draws the overlay of the running game over the 3D view.
void DrawOverlay();

// Shows the icon of a picked-up object for a while.
void AddPickupIcon(int16_t object);
