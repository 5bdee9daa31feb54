// On-screen text strings: up to 32 persistent strings drawn every frame from
// the sprite font of object 190. A caller adds a string once, keeps the slot,
// changes its flags or text and removes it when done; DrawTextStrings draws
// every active slot as 2D sprites after the 3D view.
//
// Every routine that takes a slot accepts the null slot that a full table
// hands out, and does nothing with it.
#pragma once
#include <cstdint>

#include "kernel/world/object_ids.h"

// TextFlags.
constexpr uint32_t kTextActive = 0x1;
constexpr uint32_t kTextFlash = 0x2;
constexpr uint32_t kTextCentreH = 0x10;
constexpr uint32_t kTextCentreV = 0x20;
constexpr uint32_t kTextRight = 0x80;
constexpr uint32_t kTextBottom = 0x100;
constexpr uint32_t kTextBackground = 0x200;
constexpr uint32_t kTextOutline = 0x400;

constexpr int32_t kTextSlotCount = 32;
constexpr int32_t kTextBufferSize = 64;   // 63 characters and the terminator
constexpr int32_t kFontObject = kObjFont;
constexpr int32_t kTextShade = 4096;

struct TextSlot {
  uint32_t text_flags;
  uint16_t glyph_draw_flags;
  uint16_t background_draw_flags;
  uint16_t outline_draw_flags;
  int16_t x, y, z;
  int16_t letter_spacing;
  int16_t word_spacing;
  int16_t flash_rate;
  int16_t flash_counter;
  int16_t background_colour;
  const void* corner_table;   // non-null: the box is four darkened quarters
  int16_t outline_colour;
  const void* outline_table;
  int16_t background_width;       // 0: the text's width
  int16_t background_height;      // 0: 16
  int16_t background_offset[3];   // x, y, z
  int32_t scale_x, scale_y;       // 16.16
  char* text;                     // the slot's buffer in text_buffers
};

extern TextSlot text_slots[kTextSlotCount];
extern char text_buffers[kTextSlotCount][kTextBufferSize];
extern int16_t text_count;

void ResetTextStrings();
// A new string at (x, y, z), its text cut to 63 characters; null when all 32
// slots are in use.
TextSlot* AddTextString(int32_t x, int32_t y, int32_t z, const char* text);
// New text for an active slot (cut to 63 characters); an inactive slot is
// left alone.
void ChangeTextString(TextSlot* slot, const char* text);
// 1 when an active slot was freed; 0 for null or an inactive slot.
int32_t RemoveTextString(TextSlot* slot);
void SetTextScale(TextSlot* slot, int32_t scale_x, int32_t scale_y);
// Shown for `rate` ticks, hidden for `rate` ticks, while `on`.
void FlashTextString(TextSlot* slot, int32_t on, int32_t rate);
void AddTextBackground(TextSlot* slot, int32_t width, int32_t height, int32_t x_offset, int32_t y_offset,
                       int32_t z_offset, int32_t colour, const void* corner_table, int32_t draw_flags);
void RemoveTextBackground(TextSlot* slot);
// Sets the outline flag whatever `on` says.
void AddTextOutline(TextSlot* slot, int32_t on, int32_t colour, const void* table, int32_t draw_flags);
void RemoveTextOutline(TextSlot* slot);
void CentreTextH(TextSlot* slot, int32_t on);
void CentreTextV(TextSlot* slot, int32_t on);
void AlignTextRight(TextSlot* slot, int32_t on);
void AlignTextBottom(TextSlot* slot, int32_t on);

// The text's width in pixels, rounded down to an even number (0 for null).
int32_t GetTextWidth(const TextSlot* slot);
// The glyph of a character in the font, -1 for a character the font lacks.
int32_t GlyphOfCharacter(uint8_t character);
// A glyph's width in pixels (0 outside the font), and the font's first
// sprite (-1 while no level supplied the font).
int32_t GlyphWidth(int32_t glyph);
int32_t FontFirstSprite();

void DrawTextString(TextSlot* slot);
// The slot's background box and outline, as far as `parts` holds their
// flags, for a text drawn from (px, py) that is w pixels wide.
void DrawTextBox(const TextSlot* slot, int32_t px, int32_t py, int32_t w, uint32_t parts);
// Draws every active slot in slot order.
void DrawTextStrings();
