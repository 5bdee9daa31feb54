// On-screen text strings: the 32 slots, their flags and the glyph drawing.
#include "frontend/text.h"

#include <cstring>

#include "kernel/world/object_types.h"
#include "kernel/world/system.h"
#include "platform/platform.h"
#include "render/frame_present.h"
#include "render/screen.h"

// Slot i always uses text_buffers[i]. ResetTextStrings and AddTextString both set up that link.
TextSlot text_slots[kTextSlotCount];
char text_buffers[kTextSlotCount][kTextBufferSize];
// This counts the active slots. Only AddTextString, RemoveTextString and ResetTextStrings change
// it.
int16_t text_count = 0;

namespace {

// The value is 1.0 in 16.16 fixed point.
constexpr int32_t kUnitScale = 0x10000;
constexpr int32_t kGlyphCount = 110;

// Widths in pixels of glyphs 0-109.
constexpr uint8_t kGlyphWidths[kGlyphCount] = {
    14, 11, 11, 11, 11, 11, 11, 13, 8,  11, 12, 11, 13, 13, 12, 11, 12, 12, 11, 12, 13, 13,   // A-V
    13, 12, 12, 11,                                                                           // W-Z
    9,  9,  9,  9,  9,  9,  9,  9,  5,  9,  9,  5,  12, 10, 9,  9,  9,  8,  9,  8,  9,  9,    // a-v
    11, 9,  9,  9,                                                                            // w-z
    12, 8,  10, 10, 10, 10, 10, 9,  10, 10,                                                   // 0-9
    5,  5,  5,  11, 9,  10, 8,  6,  6,  7,  7,  3,  11, 8,  13, 16,                           // 62-77
    9,  4,  12, 12, 7,  5,  7,  7,  7,  7,  7,  7,  7,  7,  16, 14, 14, 14, 16, 16, 16, 16,   // 78-99
    16, 12, 14, 8,  8,  8,  8,  8,  8,  8,                                                    // 100-109
};

// Glyphs of the printable codes 32-126 that are neither letters nor digits;
// -1 where the code has none (space is not a glyph).
constexpr int8_t kPunctuationGlyphs[] = {
    -1, 64, 66, 78, 77, 74, 78, 79, 69, 70, 92, 72, 63, 71, 62, 68,   // 32-47
};
constexpr int8_t kColonToAtGlyphs[] = {73, 73, 66, 74, 75, 65, 0};   // 58-64
constexpr int8_t kBracketGlyphs[] = {80, 76, 81, 97, 98, 77};        // 91-96
constexpr int8_t kBraceGlyphs[] = {100, 101, 102, 67};               // 123-126

// memmove allows the source to overlap the buffer, as in ChangeTextString(slot, slot->text). A
// null text stores an empty string.
void copy_text(char* buffer, const char* text) {
  // At most 63 characters, always terminated.
  std::size_t n = 0;
  if (text != nullptr)
    while (n < size_t(kTextBufferSize - 1) && text[n] != 0) ++n;
  if (n != 0) std::memmove(buffer, text, n);
  buffer[n] = 0;
}

void set_flag(TextSlot* slot, uint32_t flag, int32_t on) {
  if (slot == nullptr) return;
  if (on) slot->text_flags |= flag;
  else slot->text_flags &= ~flag;
}

// Scales a pixel amount by a 16.16 factor, with a 64-bit product so it cannot overflow. For
// example, 10 at 0x8000 gives 5.
int32_t scaled(int32_t amount, int32_t scale) {
  return scale == kUnitScale ? amount : int32_t((int64_t(amount) * scale) >> 16);
}

// A glyph outside the table has width 0 rather than reading past the end.
int32_t glyph_width(int32_t glyph) { return glyph >= 0 && glyph < kGlyphCount ? kGlyphWidths[glyph] : 0; }

// The font's first sprite, or -1 while no level supplied object 190.
int32_t font_first_sprite() {
  const ObjectType& font = object_types[kFontObject];
  if (font.mesh_count >= 0) return -1;
  return font.first_mesh;
}

}   // namespace

int32_t GlyphWidth(int32_t glyph) { return glyph_width(glyph); }
int32_t FontFirstSprite() { return font_first_sprite(); }

// Capitals map to glyphs 0-25, lowercase to 26-51 and digits to 52-61. Control codes 1-15 map to
// 82-91 and 102-106. Codes 16-31, 127 and above, and gaps in the tables give -1.
int32_t GlyphOfCharacter(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c >= 1 && c <= 10) return c - 1 + 82;      // the small digits of the overlay font
  if (c >= 11 && c <= 15) return c - 11 + 102;   // the small letters A, B, C among them
  // Space gives -1 here, so callers handle it before asking for a glyph.
  if (c >= 32 && c <= 47) return kPunctuationGlyphs[c - 32];
  if (c >= 58 && c <= 64) return kColonToAtGlyphs[c - 58];
  if (c >= 91 && c <= 96) return kBracketGlyphs[c - 91];
  if (c >= 123 && c <= 126) return kBraceGlyphs[c - 123];
  return -1;
}

// Every slot is deactivated and relinked to its buffer; the buffer contents are left as they were.
void ResetTextStrings() {
  for (int32_t i = 0; i < kTextSlotCount; ++i) {
    text_slots[i].text_flags = 0;
    text_slots[i].text = text_buffers[i];
  }
  text_count = 0;
}

TextSlot* AddTextString(int32_t x, int32_t y, int32_t z, const char* text) {
  // text_count allows a quick refusal when the table is full. Otherwise the scan takes the lowest
  // inactive slot.
  if (text_count >= kTextSlotCount) return nullptr;
  int32_t n = 0;
  while (n < kTextSlotCount && (text_slots[n].text_flags & kTextActive)) ++n;
  if (n == kTextSlotCount) return nullptr;
  TextSlot& s = text_slots[n];
  // Resetting the whole slot clears flash, box, alignment and scale left by its previous user.
  s = TextSlot{};
  s.text = text_buffers[n];
  copy_text(s.text, text);
  s.letter_spacing = 1;
  s.word_spacing = 6;
  s.scale_x = s.scale_y = kUnitScale;
  s.x = int16_t(x);
  s.y = int16_t(y);
  s.z = int16_t(z);
  s.text_flags = kTextActive;
  ++text_count;
  return &s;
}

void ChangeTextString(TextSlot* slot, const char* text) {
  // An inactive slot is ignored, so a kept pointer to a removed string cannot overwrite the text
  // of a later AddTextString.
  if (slot == nullptr || !(slot->text_flags & kTextActive)) return;
  copy_text(slot->text, text);
}

int32_t RemoveTextString(TextSlot* slot) {
  // A second removal returns 0, so text_count is decremented only once.
  if (slot == nullptr || !(slot->text_flags & kTextActive)) return 0;
  slot->text_flags &= ~kTextActive;
  --text_count;
  return 1;
}

void SetTextScale(TextSlot* slot, int32_t scale_x, int32_t scale_y) {
  if (slot == nullptr) return;
  slot->scale_x = scale_x;
  slot->scale_y = scale_y;
}

void FlashTextString(TextSlot* slot, int32_t on, int32_t rate) {
  if (slot == nullptr) return;
  if (on) {
    slot->flash_rate = int16_t(rate);
    // The counter starts at rate, so the visible half of the flash comes first.
    slot->flash_counter = int16_t(rate);
    slot->text_flags |= kTextFlash;
  } else {
    slot->text_flags &= ~kTextFlash;
  }
}

void AddTextBackground(TextSlot* slot, int32_t width, int32_t height, int32_t x_offset, int32_t y_offset,
                       int32_t z_offset, int32_t colour, const void* corner_table, int32_t draw_flags) {
  if (slot == nullptr) return;
  slot->background_width = int16_t(width);
  slot->background_height = int16_t(height);
  slot->background_offset[0] = int16_t(x_offset);
  slot->background_offset[1] = int16_t(y_offset);
  slot->background_offset[2] = int16_t(z_offset);
  slot->background_colour = int16_t(colour);
  slot->corner_table = corner_table;
  slot->background_draw_flags = uint16_t(draw_flags);
  slot->text_flags |= kTextBackground;
}

void RemoveTextBackground(TextSlot* slot) { set_flag(slot, kTextBackground, 0); }

// The second parameter is ignored.
void AddTextOutline(TextSlot* slot, int32_t, int32_t colour, const void* table, int32_t draw_flags) {
  if (slot == nullptr) return;
  slot->outline_colour = int16_t(colour);
  slot->outline_table = table;
  slot->outline_draw_flags = uint16_t(draw_flags);
  slot->text_flags |= kTextOutline;
}

void RemoveTextOutline(TextSlot* slot) { set_flag(slot, kTextOutline, 0); }
void CentreTextH(TextSlot* slot, int32_t on) { set_flag(slot, kTextCentreH, on); }
void CentreTextV(TextSlot* slot, int32_t on) { set_flag(slot, kTextCentreV, on); }
void AlignTextRight(TextSlot* slot, int32_t on) { set_flag(slot, kTextRight, on); }
void AlignTextBottom(TextSlot* slot, int32_t on) { set_flag(slot, kTextBottom, on); }

int32_t GetTextWidth(const TextSlot* slot) {
  if (slot == nullptr || slot->text == nullptr) return 0;
  int32_t width = 0;
  for (const char* p = slot->text; *p != 0; ++p) {
    const uint8_t c = uint8_t(*p);
    // KEPT: codes 11-15 (the small A, B, C) are drawn but never measured, so
    // a right-aligned ammunition counter overhangs by its letter.
    if (c > 126 || (c >= 11 && c <= 31)) continue;
    if (c == ' ') {
      // A space adds scaled word spacing.
      width += scaled(slot->word_spacing, slot->scale_x);
      continue;
    }
    const int32_t glyph = GlyphOfCharacter(c);
    if (glyph < 0) continue;
    width += scaled(slot->letter_spacing + glyph_width(glyph), slot->scale_x);
  }
  // The trailing letter spacing is taken off unscaled. "AB" at unit scale gives (1+14)+(1+11)-1 =
  // 26. An empty text gives -1, which & ~1 turns into -2.
  width -= slot->letter_spacing;
  return width & ~1;
}

void DrawTextBox(const TextSlot* slot, int32_t px, int32_t py, int32_t w, uint32_t parts) {
  if (slot == nullptr || !(parts & (kTextBackground | kTextOutline))) return;
  // The box starts 2 pixels left of the text and 15 above py, plus the slot's offsets.
  int32_t bx = px - 2 + slot->background_offset[0];
  const int32_t by = py - 15 + slot->background_offset[1];
  const int32_t bz = slot->z + slot->background_offset[2];
  int32_t bw;
  if (slot->background_width != 0) {
    // A fixed-width box is centred on the text. With w of 100 and a width of 60, bx moves 20 right
    // and bw becomes 64.
    bx += w / 2 - slot->background_width / 2;
    bw = slot->background_width + 4;
  } else {
    bw = w + 4;
  }
  const int32_t bh = slot->background_height != 0 ? slot->background_height : 16;
  if (parts & kTextBackground) {
    if (slot->corner_table != nullptr) {
      // For odd sizes the remainder goes to the right and bottom quarters, so a width of 65 splits
      // into 32 and 33.
      const int32_t hw = bw / 2, hh = bh / 2;
      // Dark boxes sit 8 deeper than the bevel at bz.
      InsertDarkBox(bx, by, bz + 8, hw, hh);
      InsertDarkBox(bx + hw, by, bz + 8, bw - hw, hh);
      InsertDarkBox(bx + hw, by + hh, bz + 8, bw - hw, bh - hh);
      InsertDarkBox(bx, by + hh, bz + 8, hw, bh - hh);
    } else {
      InsertDarkBox(bx, by, bz + 8, bw, bh);
      InsertBevelBox(bx, by, bz, bw, bh);
    }
  }
  if (parts & kTextOutline) InsertBevelBox(bx, by, bz, bw, bh);
}

void DrawTextString(TextSlot* slot) {
  if (slot == nullptr || !(slot->text_flags & kTextActive)) return;
  if (slot->text_flags & kTextFlash) {
    // The counter falls by frame_ticks each draw. The text shows while the counter is above 0,
    // hides from 0 down to -rate, then the counter restarts at rate.
    slot->flash_counter = int16_t(slot->flash_counter - frame_ticks);
    if (slot->flash_counter <= -slot->flash_rate) slot->flash_counter = slot->flash_rate;
    else if (slot->flash_counter <= 0) return;   // the hidden half of the flash
  }
  const int32_t screen_w = game_surface.rect_w;
  const int32_t screen_h = game_surface.rect_h;
  int32_t px = slot->x;
  int32_t py = slot->y;
  const int32_t w = GetTextWidth(slot);
  // Alignment uses the measured width. A right-aligned slot's x is an offset from the right edge,
  // so a negative x moves the text left.
  if (slot->text_flags & kTextCentreH) px += (screen_w - w) / 2;
  else if (slot->text_flags & kTextRight) px += screen_w - w;
  // A vertical flag makes y an offset from the screen's middle or bottom.
  if (slot->text_flags & kTextCentreV) py += screen_h / 2;
  else if (slot->text_flags & kTextBottom) py += screen_h;

  const int32_t text_x = px;   // the box stands where the text starts
  const int32_t first_sprite = font_first_sprite();
  for (const char* p = slot->text; *p != 0; ++p) {
    const uint8_t c = uint8_t(*p);
    // Codes 16-31 are skipped, while codes 1-15 go on to glyph lookup.
    if (c >= 16 && c <= 31) continue;
    if (c == ' ') {
      px += scaled(slot->word_spacing, slot->scale_x);
      continue;
    }
    // A character the font lacks is skipped, as the measuring skips it.
    const int32_t glyph = GlyphOfCharacter(c);
    if (glyph < 0) continue;
    // Without the font nothing is drawn, but px still advances, so the layout does not change.
    if (first_sprite >= 0)
      InsertScaledScreenSprite(px, py, slot->z, slot->scale_x, slot->scale_y, first_sprite + glyph, kTextShade);
    // KEPT: parentheses, the dollar sign and the tilde are measured but do
    // not advance when drawn.
    if (c == '(' || c == ')' || c == '$' || c == '~') continue;
    px += scaled(slot->letter_spacing + glyph_width(glyph), slot->scale_x);
  }

  // The box is sized from the measured width w rather than from how far px actually moved.
  DrawTextBox(slot, text_x, py, w, slot->text_flags);
}

void DrawTextStrings() {
  // Slots are drawn in index order, so later slots are inserted after earlier ones.
  for (int32_t i = 0; i < kTextSlotCount; ++i)
    if (text_slots[i].text_flags & kTextActive) DrawTextString(&text_slots[i]);
}
