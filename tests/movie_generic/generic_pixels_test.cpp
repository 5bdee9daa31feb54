// Pixel operations of the generic module in the output layout, and the
// whole-picture copy, smoothing and doubling.
#include <gtest/gtest.h>

#include <vector>

#include "tests/movie_generic/generic_rig.h"

namespace {

// The pixel functions below take no layout argument and read it from what setup leaves behind, so
// each test calls this before them; the state itself is thrown away.
void Layout(const PixelLayout& l) {
  GenericState s;
  SetupOutputGeneric(8, 8, 0, 0, 0, 0, 0, 0, 1, &s, 8, 8, nullptr, l, 0);
}

// Weights come in steps of 32: weight 0 gives b and weight 32 gives a, and weights above 32 mirror
// 64 minus the weight, so 63 acts as 1 and 33 acts as 31.
TEST(GenericPixels, Blends) {
  struct Row {
    PixelLayout layout;
    uint32_t j;
    uint16_t a, b, want;
  };
  const Row rows[] = {
      {kLayoutRgb565, 1, 0xFFFF, 0x0000, 0x0020},
      {kLayoutRgb565, 31, 0xFFFF, 0x0000, 0xF7BE},
      {kLayoutRgb565, 32, 0xFFFF, 0x0000, 0xFFFF},
      {kLayoutRgb565, 16, 0xFFFF, 0x0000, 0x7BEF},
      {kLayoutRgb565, 0, 0xFFFF, 0x1234, 0x1234},
      {kLayoutRgb555, 63, 0x0000, 0x7FFF, 0x7BDE},      // weight 1 of a = 0: b x 31/32
      {kLayoutRgb555, 49, 0x0000, 0x7FFF, 0x4210},      // weight 15
      {kLayoutRgb555, 47, 0x0000, 0x7FFF, 0x39CE},      // weight 17
      {kLayoutRgb555, 33, 0x0000, 0x7FFF, 0x0000},      // weight 31
      {kLayoutRgb555, 32, 0x8000, 0x7FFF, 0x8000},      // weight 32 takes a whole
      {kLayoutRgb555, 5, 0x8000, 0xFFFF, 26 * 0x421},   // bits outside the channels: 0
  };
  // Each row sets its own layout first, because the rows switch between 565 and 555.
  for (const Row& r : rows) {
    Layout(r.layout);
    EXPECT_EQ(BlendPixelsGeneric(r.j, r.a, r.b), r.want) << r.j;
  }
  Layout(kLayoutRgb555);
  // The mirror rule, checked for every weight strictly between 0 and 32.
  for (uint32_t j = 1; j < 32; ++j) {
    EXPECT_EQ(BlendPixelsGeneric(j, 0x1234, 0x6789), BlendPixelsGeneric(64 - j, 0x1234, 0x6789)) << j;
  }
  EXPECT_EQ(BlendPixelsGeneric(16, 0x1234, 0x6789), BlendPixelsGeneric(48, 0x1234, 0x6789));
  // The half weight must agree with the plain average, so both paths round alike.
  EXPECT_EQ(BlendPixelsGeneric(16, 0x1234, 0x6789), AveragePixels(0x1234, 0x6789));
}

// The average is taken per channel and rounds down. White and black in 565 give 0x7BEF: 31 becomes
// 15 in red and blue, and 63 becomes 31 in green.
TEST(GenericPixels, Averages) {
  Layout(kLayoutRgb565);
  EXPECT_EQ(AveragePixels(0xFFFF, 0x0000), 0x7BEF);
  EXPECT_EQ(AveragePixels(0x0821, 0x0821), 0x0821);
  EXPECT_EQ(AveragePixels(0xF800, 0xF800), 0xF800);   // red 31 stays 31: the carry survives
  Layout(kLayoutRgb555);
  EXPECT_EQ(AveragePixels(0xFFFF, 0xFFFF), 0x7FFF);
  EXPECT_EQ(AveragePixels(0x0421, 0x0842), 0x0421);   // differing by one: the smaller
}

// Worked cases: 8 turns grey 0 into white, 9 keeps only the red of that, and 15 indexes the
// false-colour ramp by the grey's low 5 bits (0 and 31 at the ends).
TEST(GenericPixels, GreyEffects) {
  Layout(kLayoutRgb565);
  EXPECT_EQ(ApplyGreyEffectGeneric(8, 0), 0xFFFF);
  EXPECT_EQ(ApplyGreyEffectGeneric(9, 0), 0xF800);
  EXPECT_EQ(ApplyGreyEffectGeneric(7, 0x0001), 0);
  EXPECT_EQ(ApplyGreyEffectGeneric(15, 0), generic_layout.false_colour_ramp[0]);
  EXPECT_EQ(ApplyGreyEffectGeneric(15, uint16_t(31 * 0x0841)), generic_layout.false_colour_ramp[31]);
  EXPECT_EQ(ApplyGreyEffectGeneric(6, 0xFFDF), 0x07DF);
}

// The mean is taken per channel, with positions and widths read from the layout. One white pixel
// among 64 black ones gives 31/64 per channel, which rounds to 0.
TEST(GenericPixels, BlockMeanPerChannelInAnyLayout) {
  struct Row {
    PixelLayout layout;
    std::vector<uint16_t> pixels;   // repeated to 64
    uint16_t want;
  };
  const Row rows[] = {
      {kLayoutRgb555, {0x1234}, 0x1234},
      {kLayoutRgb555,
       {0x7FFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0,      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       0x0000},
      {kLayoutRgb565, {0xF800, 0x07E0}, 0x7BE0},
      // Red in the low bits, blue on top: the fixed shifts of the two usual
      // layouts would mix the channels up here.
      {{16, 0, 0, 0, 5, 5, 6, 11, 5}, {0x001F, 0xF800}, 0x780F},
      {{16, 0, 0, 8, 4, 4, 4, 0, 4}, {0x0F00, 0x00F0, 0x000F, 0x0000}, 0x0333},
  };
  // The pixel list repeats to fill all 64 pixels of the 8x8 block; the result is read back from
  // block_mean_colour and not returned.
  for (const Row& r : rows) {
    Layout(r.layout);
    std::vector<uint8_t> block(128);
    for (size_t i = 0; i < 64; ++i) StorePixel(&block[2 * i], r.pixels[i % r.pixels.size()]);
    BlockMeanGeneric(block.data());
    EXPECT_EQ(block_mean_colour, r.want);
  }
}

// ---------------------------------------------------------------------------
// Whole pictures.

struct Pictures {
  GenericState state;
  int32_t w, h;
  std::vector<uint8_t> source, destination;
  Pictures(int32_t movie_w, int32_t movie_h, int32_t out_w, int32_t out_h, int32_t x = 0, int32_t y = 0,
           int32_t scale = 1)
      : w(out_w), h(out_h) {
    int32_t rw, rh;
    // Sizes the record list from the state size the module reports for this movie, so setup has a
    // record for each block.
    state.records.resize((GetStateSizeGeneric(movie_w, movie_h, &rw, &rh) - 52) / 20);
    SetupOutputGeneric(movie_w, movie_h, x, y, 0, 0, 0, 0, 1, &state, out_w, out_h, nullptr, kLayoutRgb555, 0);
    source.assign(size_t(w) * size_t(h) * 2, 0);
    // Unwritten destination pixels read 0xEEEE, which shows where an operation did not write. The
    // scale squared gives room for doubled output.
    destination.assign(size_t(w) * size_t(h) * 2 * size_t(scale * scale), 0xEE);
  }
  void Set(int32_t x, int32_t y, uint16_t v) { StorePixel(&source[(size_t(y) * size_t(w) + size_t(x)) * 2], v); }
  uint16_t S(int32_t x, int32_t y) const { return LoadPixel(&source[(size_t(y) * size_t(w) + size_t(x)) * 2]); }
  uint16_t D(int32_t x, int32_t y, int32_t dw) const {
    return LoadPixel(&destination[(size_t(y) * size_t(dw) + size_t(x)) * 2]);
  }
  // A fixed seed gives a repeatable picture, and masking with 0x7FFF keeps every value within the
  // 15 RGB555 bits.
  void Fill(uint32_t seed) {
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        seed = seed * 1103515245u + 12345u;
        Set(x, y, uint16_t((seed >> 16) & 0x7FFF));
      }
    }
  }
};

TEST(GenericPictureOps, CopyBlocksCopiesTheListedBlocksOnly) {
  // An x offset of 8 places the 16-wide movie at output columns 8 to 23, so only those columns
  // belong to listed blocks.
  Pictures p(16, 16, 32, 16, 8, 0);   // movie blocks at output columns 1 and 2
  p.Fill(1);
  CopyBlocksGeneric(p.state, p.source.data(), p.destination.data(), CopyBlocksMode::kCopy, 0, 0, 0, 0);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 32; ++x) {
      const bool listed = x >= 8 && x < 24;
      EXPECT_EQ(p.D(x, y, 32), listed ? p.S(x, y) : 0xEEEE) << x << "," << y;
    }
  }
}

TEST(GenericPictureOps, EmbossAndSoftenInsideTheRectangle) {
  Pictures black(16, 16, 16, 16);
  CopyBlocksGeneric(black.state, black.source.data(), black.destination.data(), CopyBlocksMode::kEmboss, -8, 0, 24,
                    8);   // x8 = -1, w8 = 3: block columns 0 and 1 of row 0
  // Black embossed against its inverted neighbour, white, averages to 15 in each channel, which is
  // 0x3DEF.
  EXPECT_EQ(black.D(3, 3, 16), 0x3DEF);
  EXPECT_EQ(black.D(15, 7, 16), 0x3DEF);
  EXPECT_EQ(black.D(3, 12, 16), 0x0000);   // row 1: copied
  Pictures flat(16, 16, 16, 16);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) flat.Set(x, y, 0x7FFF);
  }
  CopyBlocksGeneric(flat.state, flat.source.data(), flat.destination.data(), CopyBlocksMode::kSoften, 0, 0, 16, 16);
  // Softening a flat picture must not darken it, including the pixels on the picture's edges.
  EXPECT_EQ(flat.destination, flat.source);   // white stays white, edges included
  Pictures none(16, 16, 16, 16);
  none.Fill(4);
  // The rectangle lies wholly outside the 16x16 picture, so every block is copied as it is.
  CopyBlocksGeneric(none.state, none.source.data(), none.destination.data(), CopyBlocksMode::kEmboss, 64, 64, 8, 8);
  EXPECT_EQ(none.destination, none.source);
}

// Softening needs a flat 2x2 above-left of a pixel; a flat picture has nothing to soften and a
// picture of all-distinct values has no flat square.
TEST(GenericPictureOps, SmoothingLeavesFlatAndBusyPicturesAlone) {
  Pictures flat(16, 16, 16, 16);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) flat.Set(x, y, 0x2222);
  }
  SmoothPictureGeneric(flat.state, flat.source.data(), flat.destination.data());
  EXPECT_EQ(flat.destination, flat.source);
  Pictures busy(16, 16, 16, 16);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) busy.Set(x, y, uint16_t(y * 16 + x));
  }
  SmoothPictureGeneric(busy.state, busy.source.data(), busy.destination.data());
  EXPECT_EQ(busy.destination, busy.source);
  // A flat 2x2 above-left of pixel (3, 3): that pixel is softened toward its
  // neighbours below and to the right.
  busy.Set(2, 2, 0x7FFF);
  busy.Set(3, 2, 0x7FFF);
  busy.Set(2, 3, 0x7FFF);
  busy.Set(3, 3, 0x7FFF);
  SmoothPictureGeneric(busy.state, busy.source.data(), busy.destination.data());
  // The expected value averages the pixel with the one below, then with the one to the right, then
  // averages those two results.
  const uint16_t v1 = AveragePixels(busy.S(3, 3), busy.S(3, 4)), ha = AveragePixels(busy.S(3, 3), busy.S(4, 3));
  EXPECT_EQ(busy.D(3, 3, 16), AveragePixels(v1, ha));
}

TEST(GenericPictureOps, Doubling) {
  Pictures p(8, 8, 8, 8, 0, 0, 2);
  p.Fill(9);
  DoubleWidthGeneric(p.state, p.source.data(), p.destination.data());
  // Source row 1 lands on destination row 2 and each pixel fills two columns, so (2,1) fills (4,2)
  // and (5,2).
  EXPECT_EQ(p.D(4, 2, 16), p.S(2, 1));
  EXPECT_EQ(p.D(5, 2, 16), p.S(2, 1));
  EXPECT_EQ(p.D(5, 3, 16), 0xEEEE);   // odd rows are not written

  std::fill(p.destination.begin(), p.destination.end(), 0xEE);
  // Odd columns hold the average of the two source neighbours, and the last column repeats the
  // last source pixel because it has no right neighbour.
  DoubleWidthSmoothGeneric(p.state, p.source.data(), p.destination.data());
  const uint16_t a = p.S(6, 0), b = p.S(7, 0);
  EXPECT_EQ(p.D(12, 0, 16), a);
  EXPECT_EQ(p.D(13, 0, 16), AveragePixels(a, b));
  EXPECT_EQ(p.D(14, 0, 16), b);
  EXPECT_EQ(p.D(15, 0, 16), b);
  EXPECT_EQ(p.D(15, 1, 16), 0xEEEE);

  // The destination is not refilled here, because this pass writes the odd rows too. It blends
  // rows the way the previous pass blended columns.
  DoubleSizeSmoothGeneric(p.state, p.source.data(), p.destination.data());
  auto I = [&](int32_t r, int32_t x) {
    return x % 2 == 0 ? p.S(x / 2, r) : x / 2 + 1 < 8 ? AveragePixels(p.S(x / 2, r), p.S(x / 2 + 1, r)) : p.S(7, r);
  };
  for (int32_t x = 0; x < 16; ++x) {
    EXPECT_EQ(p.D(x, 1, 16), AveragePixels(I(0, x), I(1, x))) << x;
    EXPECT_EQ(p.D(x, 12, 16), I(6, x)) << x;
    EXPECT_EQ(p.D(x, 13, 16), AveragePixels(I(6, x), I(7, x))) << x;
    EXPECT_EQ(p.D(x, 14, 16), I(7, x)) << x;
    // The bottom two rows both repeat the last source row, since there is no row below it to blend
    // with.
    EXPECT_EQ(p.D(x, 15, 16), I(7, x)) << x;
  }
}

// Wider than the old fixed line buffer of 1024 pixels.
TEST(GenericPictureOps, DoubleSizeSmoothOfAWidePicture) {
  // At 1536 wide, each doubled row is 3072 pixels.
  Pictures p(1536, 8, 1536, 8, 0, 0, 2);
  p.Fill(3);
  DoubleSizeSmoothGeneric(p.state, p.source.data(), p.destination.data());
  // Checks that the bottom-right corner is still written at the very end of such wide rows.
  EXPECT_EQ(p.D(3070, 15, 3072), p.S(1535, 7));
  EXPECT_EQ(p.D(3071, 15, 3072), p.S(1535, 7));
}

}   // namespace
