// The in-game overlay: health and air meters, the ammunition counter of the
// drawn gun and the icons of objects just picked up, drawn over every game
// frame with the text strings.
#pragma once
#include <cstdint>

#include "render/screen.h"

struct TextSlot;

// Frames the health meter stays visible: 100 at level start, 40 after a
// change of health; counted down by the game loop.
extern int32_t health_bar_frames;
// The hit points shown last.
extern int32_t health_shown;
// The ammunition counter's text string, or null.
extern TextSlot* ammo_counter_text;

struct PickupIcon {
  int16_t frames;   // frames left; free at 0 or less
  int16_t sprite;
};
constexpr int32_t kPickupIconSlots = 3;
extern PickupIcon pickup_icons[kPickupIconSlots];
// The game timer at the last DrawPickupIcons.
extern int32_t pickup_icon_time;

// overlay_colours, the palette indices the overlay draws with, are the
// renderer's (render/screen.h), whose lightning drawer uses them too.

// A short notice over the game view where the passport's caption stands
// (a save that did not reach its slot): shown for kNoticeFrames logic
// frames, counted down by the game loop, and taken away when the inventory
// opens or the level ends.
constexpr int32_t kNoticeFrames = 90;
extern TextSlot* notice_text;
extern int32_t notice_frames;
void ShowNotice(const char* text);
void CountDownNotice();   // one logic frame
void RemoveNotice();

// Draws the overlay of the running game and then every text string.
void DrawOverlay();
void ShowHealthMeter();
void ShowAirMeter();
void ShowAmmoCounter();
void DrawPickupIcons();
// Shows the icon of a pickup object in the first free slot (none free: none).
void AddPickupIcon(int16_t object);
void ClearPickupIcons();
// Converts digits, spaces and the letters A-C in place to the small glyph
// codes of the text font (digits 1-10, A-C 12-14).
void ToGlyphString(char* text);
// Fills overlay_colours from the level palette.
void InitOverlayColours();

void OverlayToProgramStart();   // program-start values
