/*
 * Builds the double-size decoders' block list. Two header words hold the movie's blocks across and
 * down, and then one word per block holds the block's byte offset on the screen. A block gets
 * kBlockNotDrawn when it falls off the 80x60-unit screen or lies on the wrong side of the clip
 * window.
 */
#include "movie/decode_double.h"

namespace {
constexpr int64_t kScreenUnitsAcross = 80;   // units of 8 pixels on the 640x480 screen
constexpr int64_t kScreenUnitsDown = 60;
constexpr int64_t kDefaultClipUnitsAcross = 40;
constexpr int64_t kDefaultClipUnitsDown = 30;
}   // namespace

void BuildBlockListDouble(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y, int32_t clip_w,
                          int32_t clip_h, int32_t keep_inside, BlockList* list) {
  // A block covers 16x16 screen pixels, so its place is an even unit; the
  // vertical placement rounds up by 15 pixels before it is halved.
  const int64_t place_x = ((int64_t(x) >> 3) + 1) & ~int64_t(1);
  // With x = y = 0, place_x is ((0 >> 3) + 1) & ~1 = 0, but place_y is ((15 >> 3) + 1) & ~1 = 2,
  // so the movie's first block row lands one block below the screen's top.
  const int64_t place_y = (((int64_t(y) + 15) >> 3) + 1) & ~int64_t(1);
  const int64_t across = w > 0 ? w >> 3 : 0;
  const int64_t down = h > 0 ? h >> 3 : 0;
  const int64_t cx = clip_x >> 3;
  const int64_t cy = clip_y >> 3;
  // A zero clip width or height stands for the default window of 40x30 units; other sizes are
  // floored to whole units.
  const int64_t cw = clip_w == 0 ? kDefaultClipUnitsAcross : clip_w >> 3;
  const int64_t ch = clip_h == 0 ? kDefaultClipUnitsDown : clip_h >> 3;
  const int64_t right = cx + cw;
  const int64_t bottom = cy + ch;

  // Every entry starts as kBlockNotDrawn, so the two skips below only need to leave an entry
  // alone.
  list->words.assign(size_t(2 + across * down), kBlockNotDrawn);
  list->words[0] = int32_t(across);
  list->words[1] = int32_t(down);
  for (int64_t j = 0; j < down; ++j) {
    const int64_t sy = 2 * j + place_y;
    for (int64_t i = 0; i < across; ++i) {
      const int64_t sx = 2 * i + place_x;
      int32_t& entry = list->words[size_t(2 + j * across + i)];
      if (sx < 0 || sx >= kScreenUnitsAcross || sy < 0 || sy >= kScreenUnitsDown) continue;
      const bool inside = sx >= cx && sx < right && sy >= cy && sy < bottom;
      if (inside != (keep_inside != 0)) continue;
      // One unit down is 8 rows of 1280 bytes (0x2800) and one unit across is 8 two-byte pixels
      // (16 bytes); for example, sx = 2, sy = 2 gives 20480 + 32 = 20512.
      entry = int32_t(sy * 0x2800 + sx * 16);
    }
  }
  MarkBlockListEnd(list);
}

void BuildBlockListDouble565(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y, int32_t clip_w,
                             int32_t clip_h, int32_t keep_inside, BlockList* list) {
  // The list holds only offsets, so the RGB565 build is the same as the RGB555 one.
  BuildBlockListDouble(w, h, x, y, clip_x, clip_y, clip_w, clip_h, keep_inside, list);
}
