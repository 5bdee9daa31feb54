/*
 * Fills the block list that both normal-size instances share: each movie block's byte offset on
 * the 80x60-block screen, or kBlockNotDrawn when it lies off screen or on the excluded side of the
 * clip window. The 565 variant only forwards, since placement does not depend on colour layout.
 */
#include "movie-decoders/decode_normal.h"

void BuildBlockListNormal(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y, int32_t clip_w,
                          int32_t clip_h, int32_t keep_inside, BlockList* list) {
  // Counted in blocks, in 64 bits so no placement wraps round onto the screen.
  const int64_t across = w > 0 ? w >> 3 : 0;
  const int64_t down = h > 0 ? h >> 3 : 0;
  const int64_t place_x = int64_t(x) >> 3;
  const int64_t place_y = int64_t(y) >> 3;
  const int64_t cx = int64_t(clip_x) >> 3;
  const int64_t cy = int64_t(clip_y) >> 3;
  // Negative clip sizes are read as unsigned, so clip_w -8 becomes 0x1FFFFFFF blocks, reaching
  // past every screen column.
  const int64_t cw = clip_w == 0 ? kNormalScreenBlocksAcross : int64_t(uint32_t(clip_w) >> 3);
  const int64_t ch = clip_h == 0 ? kNormalScreenBlocksDown : int64_t(uint32_t(clip_h) >> 3);
  const int64_t right = cx + cw;
  const int64_t bottom = cy + ch;

  // Every entry starts undrawn; MarkBlockListEnd later turns the trailing undrawn ones into the
  // end marker.
  list->words.assign(size_t(2 + across * down), kBlockNotDrawn);
  list->words[0] = int32_t(across);
  list->words[1] = int32_t(down);
  for (int64_t j = 0; j < down; ++j) {
    const int64_t sy = j + place_y;
    for (int64_t i = 0; i < across; ++i) {
      const int64_t sx = i + place_x;
      if (sx < 0 || sx >= kNormalScreenBlocksAcross || sy < 0 || sy >= kNormalScreenBlocksDown) continue;
      const bool inside = sx >= cx && sx < right && sy >= cy && sy < bottom;
      if (inside != (keep_inside != 0)) continue;
      // Example: screen block (3, 2) gets 2 x 10240 + 3 x 16 = 20,528, a block being 8 pixels of 2
      // bytes wide.
      list->words[size_t(2 + j * across + i)] = int32_t(sy * kNormalBlockRowBytes + sx * 16);
    }
  }
  MarkBlockListEnd(list);
}

void BuildBlockListNormal565(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y, int32_t clip_w,
                             int32_t clip_h, int32_t keep_inside, BlockList* list) {
  BuildBlockListNormal(w, h, x, y, clip_x, clip_y, clip_w, clip_h, keep_inside, list);
}
