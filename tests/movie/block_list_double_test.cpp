#include <gtest/gtest.h>

#include "movie/decode_double.h"

namespace {

int32_t Place(int32_t sx, int32_t sy) { return sy * 0x2800 + sx * 16; }

struct Built {
  BlockList list;
  int32_t At(int32_t i, int32_t j) const { return list.words[size_t(2 + j * list.words[0] + i)]; }
};

Built Build(int32_t w, int32_t h, int32_t x, int32_t y, int32_t cx = 0, int32_t cy = 0, int32_t cw = 640,
            int32_t ch = 480, int32_t keep = 1) {
  Built b;
  BuildBlockListDouble(w, h, x, y, cx, cy, cw, ch, keep, &b.list);
  return b;
}

TEST(BlockListDouble, PlacementRoundsToEvenUnits) {
  struct Case {
    int32_t x, y;
    int32_t first_sx, first_sy;
  };
  const Case cases[] = {
      {0, 0, 0, 2},                       // y = 0 still starts 16 lines down
      {0, 40, 0, 6},                      // (40 + 15) >> 3 = 6, + 1 = 7, even: 6 -> 48 lines
      {0, 120, 0, 16},                    // (135 >> 3) + 1 = 17 -> 16
      {8, -16, 2, 0},                     // (8 >> 3) + 1 = 2; (-1 >> 3) + 1 = 0
      {15, -16, 2, 0}, {16, -16, 2, 0},   // (16 >> 3) + 1 = 3 -> 2
      {24, -16, 4, 0},
  };
  for (const Case& c : cases) {
    const Built b = Build(64, 64, c.x, c.y);
    EXPECT_EQ(b.At(0, 0), Place(c.first_sx, c.first_sy)) << c.x << "," << c.y;
    EXPECT_EQ(b.At(1, 1), Place(c.first_sx + 2, c.first_sy + 2)) << c.x << "," << c.y;
  }
}

TEST(BlockListDouble, HeaderCountsWholeBlocks) {
  const Built b = Build(100, 61, 0, -16);
  EXPECT_EQ(b.list.words[0], 12);
  EXPECT_EQ(b.list.words[1], 7);
  EXPECT_EQ(b.list.words.size(), 2u + 12 * 7);
}

TEST(BlockListDouble, MovieOf320FillsTheWidthAndLosesTheRowPastLine480) {
  // At y = 0 the first row is 16 lines down, so row 29 would start at line
  // 480: not drawn, and as the list's tail it ends the frame.
  const Built b = Build(320, 240, 0, 0);
  ASSERT_EQ(b.list.words[0], 40);
  for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(b.At(i, 0), Place(2 * i, 2));
  EXPECT_EQ(b.At(39, 28), Place(78, 58));
  for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(b.At(i, 29), kBlockListEnd);
}

TEST(BlockListDouble, FullScreenPlacementDrawsEveryBlock) {
  const Built b = Build(320, 240, 0, -16);
  for (int32_t j = 0; j < 30; ++j) {
    for (int32_t i = 0; i < 40; ++i) ASSERT_EQ(b.At(i, j), Place(2 * i, 2 * j));
  }
}

TEST(BlockListDouble, BlocksOffTheScreenLeftOrAbove) {
  // x = -16: X = -2, so column 0 lands at unit -2 and is not drawn; the
  // unsigned compare keeps negative places off the screen.
  const Built b = Build(64, 64, -16, -32);
  EXPECT_EQ(b.At(0, 0), kBlockNotDrawn);
  EXPECT_EQ(b.At(1, 0), kBlockNotDrawn);   // row 0 is at unit -2 too
  EXPECT_EQ(b.At(1, 1), Place(0, 0));
  EXPECT_EQ(b.At(0, 1), kBlockNotDrawn);
}

TEST(BlockListDouble, KeepInsideKeepsTheClipWindowAndItsOppositeLeavesItOut) {
  // Clip window units 10..29 across, 8..19 down.
  const int32_t cx = 80, cy = 64, cw = 160, ch = 96;
  const Built inside = Build(320, 240, 0, -16, cx, cy, cw, ch, 1);
  const Built outside = Build(320, 240, 0, -16, cx, cy, cw, ch, 0);
  for (int32_t j = 0; j < 30; ++j) {
    for (int32_t i = 0; i < 40; ++i) {
      const int32_t sx = 2 * i, sy = 2 * j;
      const bool in = sx >= 10 && sx < 30 && sy >= 8 && sy < 20;
      if (in) {
        EXPECT_EQ(inside.At(i, j), Place(sx, sy));
        EXPECT_EQ(outside.At(i, j), kBlockNotDrawn);
      } else {
        EXPECT_EQ(outside.At(i, j), Place(sx, sy));
        EXPECT_LT(inside.At(i, j), 0);
      }
    }
  }
  // Keep inside: the last drawn block is (14, 9) -> everything after is the end.
  EXPECT_EQ(inside.At(15, 9), kBlockListEnd);
  EXPECT_EQ(inside.At(0, 29), kBlockListEnd);
  EXPECT_EQ(inside.At(0, 5), kBlockNotDrawn);
}

TEST(BlockListDouble, ClipSizeZeroStandsForHalfTheScreen) {
  const Built b = Build(640, 480, 0, -16, 0, 0, 0, 0, 1);
  EXPECT_EQ(b.At(19, 0), Place(38, 0));
  EXPECT_EQ(b.At(20, 0), kBlockNotDrawn);   // unit 40 is past the default 40 units
  EXPECT_EQ(b.At(19, 14), Place(38, 28));
  EXPECT_EQ(b.At(0, 15), kBlockListEnd);   // unit 30 is past the default 30 rows
  // A small but non-zero clip size is its own size, not the default.
  const Built tiny = Build(64, 64, 0, -16, 0, 0, 4, 4, 1);
  EXPECT_EQ(tiny.At(0, 0), kBlockListEnd);
}

TEST(BlockListDouble, NothingOnScreenIsAllEnd) {
  const Built b = Build(64, 64, 700, 0);
  for (size_t k = 2; k < b.list.words.size(); ++k) EXPECT_EQ(b.list.words[k], kBlockListEnd);
  const Built empty = Build(4, 4, 0, 0);
  EXPECT_EQ(empty.list.words.size(), 2u);
  const Built negative = Build(-64, 64, 0, 0);
  EXPECT_EQ(negative.list.words[0], 0);
}

TEST(BlockListDouble, Rgb565InstanceBuildsTheSameList) {
  BlockList a, b;
  BuildBlockListDouble(200, 120, 36, 52, 16, 8, 300, 200, 1, &a);
  BuildBlockListDouble565(200, 120, 36, 52, 16, 8, 300, 200, 1, &b);
  EXPECT_EQ(a.words, b.words);
}

}   // namespace
