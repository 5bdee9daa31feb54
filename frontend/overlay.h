// The in-game overlay: health and air meters, ammunition counter, pickup icons.
#pragma once
#include <cstdint>

struct TextSlot;

// Frames the health meter stays visible.
extern int32_t health_bar_frames;
// The ammunition counter's text string, or null.
extern TextSlot* ammo_counter_text;

void InitOverlayColours();
void ClearPickupIcons();

// Draws the overlay of the running game over the 3D view.
void DrawOverlay();

// Shows the icon of a picked-up object for a while.
void AddPickupIcon(int16_t object);
