/*
 * Builds the screen-space draw records for menus, the inventory and text, and finds the palette
 * colour nearest an 8-bit colour. When AccelActive() holds, each inserter hands its pixel corners
 * straight to the accelerator at a fixed depth for its kind. Otherwise it reserves a record of
 * int16_t words in the draw list, fills it and commits it at the caller's z times 8. A null
 * reservation drops the primitive without notice. The bevel box goes through the shared line
 * helper, and both sprite inserters go through one sprite helper.
 */
#include "accel/accel.h"
#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "platform/palette.h"
#include "render/draw_list.h"
#include "render/geometry/view_window.h"
#include "render/screen.h"

int16_t overlay_colours[kOverlayColourCount] = {};

namespace {

// The commit key for software records: z 5 commits at 40.
constexpr int32_t kScreenDepthScale = 8;
constexpr int16_t kDarkBoxRow = 24;
constexpr int32_t kBevelLight = 15;
constexpr int32_t kBevelDark = 31;

// extent_shift 3 takes an eighth of each extent before scaling.
void insert_screen_sprite(int32_t x, int32_t y, int32_t z, int32_t scale_x, int32_t scale_y, int32_t sprite,
                          int32_t shade, int32_t extent_shift, bool small) {
  // A sprite number from outside the table draws nothing.
  if (sprite < 0 || sprite >= kMaxSpriteTextures) return;
  const SpriteTexture& s = sprite_textures[sprite];
  // scale_x is 16.16 fixed point, so 0x10000 keeps an extent as it is. The 64-bit product keeps
  // the multiply from overflowing 32 bits. Example: left -64 with shift 3 gives -8, scale 0x20000
  // gives -16, and x 100 gives x1 84.
  const int16_t x1 = int16_t(x + ((int64_t(scale_x) * (s.left >> extent_shift)) >> 16));
  const int16_t x2 = int16_t(x + ((int64_t(scale_x) * (s.right >> extent_shift)) >> 16));
  const int16_t y1 = int16_t(y + ((int64_t(scale_y) * (s.top >> extent_shift)) >> 16));
  const int16_t y2 = int16_t(y + ((int64_t(scale_y) * (s.bottom >> extent_shift)) >> 16));
  // Only a sprite wholly off the window is dropped; one that overlaps an edge is kept whole.
  if (x2 < 0 || y2 < 0 || x1 >= window_width || y1 >= window_height) return;
  if (AccelActive()) {
    // Small sprites keep the caller's depth and shade; the others go at fixed depth 200 with shade
    // 0.
    if (small) AccelDrawSprite(x1, y1, x2, y2, z * kScreenDepthScale, sprite, shade);
    else AccelDrawSprite(x1, y1, x2, y2, 200, sprite, 0);
    return;
  }
  // Seven words: kind, the four edges, sprite number and shade.
  int16_t* rec = ReservePrimitive(7);
  if (rec == nullptr) return;
  rec[0] = kPrimSprite;
  rec[1] = x1;
  rec[2] = y1;
  rec[3] = x2;
  rec[4] = y2;
  rec[5] = int16_t(sprite);
  rec[6] = int16_t(shade);
  CommitPrimitive(rec, 7, z * kScreenDepthScale);
}

void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t z, int32_t colour) {
  InsertScreenLine(x1, y1, z, x2 - x1, y2 - y1, colour);
}

}   // namespace

void InsertScaledScreenSprite(int32_t x, int32_t y, int32_t z, int32_t scale_x, int32_t scale_y, int32_t sprite,
                              int32_t shade) {
  insert_screen_sprite(x, y, z, scale_x, scale_y, sprite, shade, 0, false);
}

void InsertScaledScreenSpriteSmall(int32_t x, int32_t y, int32_t z, int32_t scale_x, int32_t scale_y, int32_t sprite,
                                   int32_t shade) {
  insert_screen_sprite(x, y, z, scale_x, scale_y, sprite, shade, 3, true);
}

void InsertScreenLine(int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t colour) {
  if (AccelActive()) {
    // Accelerated lines ignore z and always go at depth 210.
    AccelDrawLine(x, y, x + dx, y + dy, 210, colour);
    return;
  }
  int16_t* rec = ReservePrimitive(6);
  if (rec == nullptr) return;
  rec[0] = kPrimLine;
  rec[1] = int16_t(x);
  rec[2] = int16_t(y);
  rec[3] = int16_t(x + dx);
  rec[4] = int16_t(y + dy);
  // Only the low byte is kept as the colour: 0x10F becomes 15.
  rec[5] = int16_t(colour & 255);
  CommitPrimitive(rec, 6, z * kScreenDepthScale);
}

void InsertDarkBox(int32_t x, int32_t y, int32_t z, int32_t width, int32_t height) {
  if (AccelActive()) {
    // The accelerated dark box ignores z and goes at depth 250.
    AccelDrawDarkRect(x, y, x + width, y + height, 250);
    return;
  }
  int16_t* rec = ReservePrimitive(3 + 4 * kFlatVertexWords);
  if (rec == nullptr) return;
  rec[0] = kPrimDarken;
  rec[1] = kDarkBoxRow;
  rec[2] = 4;
  // The corners run from (x, y) clockwise on screen, where y grows downward.
  const int32_t corners[4][2] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
  for (int i = 0; i < 4; ++i) {
    rec[3 + i * 2] = int16_t(corners[i][0]);
    rec[4 + i * 2] = int16_t(corners[i][1]);
  }
  CommitPrimitive(rec, 3 + 4 * kFlatVertexWords, z * kScreenDepthScale);
}

void InsertBevelBox(int32_t x, int32_t y, int32_t z, int32_t width, int32_t height) {
  const int32_t w = width, h = height;
  if (AccelActive()) {
    // Each edge gets a light and a dark line one pixel apart (colours 15 and 31). This accelerated
    // layout sits one pixel off from the software layout below.
    const int32_t lines[8][5] = {
        {x - 1, y - 1, x + w + 2, y - 1, kBevelLight},     {x, y, x + w + 1, y, kBevelDark},
        {x + w + 1, y, x + w + 1, y + h + 1, kBevelLight}, {x + w + 2, y - 1, x + w + 2, y + h + 2, kBevelDark},
        {x + w + 1, y + h + 1, x, y + h + 1, kBevelLight}, {x + w + 2, y + h + 2, x - 1, y + h + 2, kBevelDark},
        {x - 1, y + h + 2, x - 1, y - 2, kBevelLight},     {x, y + h + 1, x, y - 1, kBevelDark}};
    for (const auto& l : lines) line(l[0], l[1], l[2], l[3], z, l[4]);
    return;
  }
  const int32_t lines[8][5] = {
      {x, y - 1, x + w + 2, y - 1, kBevelLight}, {x, y, x + w + 1, y, kBevelDark},
      {x + w, y, x + w, y + h + 1, kBevelLight}, {x + w + 1, y, x + w + 1, y + h + 2, kBevelDark},
      {x + w, y + h, x - 1, y + h, kBevelLight}, {x + w, y + h + 1, x - 2, y + h + 1, kBevelDark},
      {x - 1, y + h, x - 1, y - 2, kBevelLight}, {x, y + h, x, y - 1, kBevelDark}};
  for (const auto& l : lines) {
    int32_t x2 = l[2], y2 = l[3];
    // The software-only program stops each line one pixel short of its end.
    if (software_only_build) {
      // Steps the end one pixel toward the start on each axis that moves: a line from 10 to 20
      // ends at 19. An axis with equal ends stays put.
      x2 -= (x2 > l[0]) - (x2 < l[0]);
      y2 -= (y2 > l[1]) - (y2 < l[1]);
    }
    line(l[0], l[1], x2, y2, z, l[4]);
  }
}

int32_t S_FindNearestColour(int32_t red, int32_t green, int32_t blue) {
  int32_t best = 0;
  int64_t best_distance = INT64_MAX;
  for (int32_t i = 0; i < 256; ++i) {
    // The 0–255 input is divided by 4 (255 gives 63) before it is compared with the entry's three
    // level_palette bytes.
    const int64_t dr = red / 4 - level_palette[i * 3];
    const int64_t dg = green / 4 - level_palette[i * 3 + 1];
    const int64_t db = blue / 4 - level_palette[i * 3 + 2];
    const int64_t distance = dr * dr + dg * dg + db * db;
    // The strict < keeps the first of equal distances. Because the search starts from INT64_MAX,
    // entry 0 is always taken first, so the result is always 0–255.
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

int32_t S_SetGamma(int32_t value) { return value; }
