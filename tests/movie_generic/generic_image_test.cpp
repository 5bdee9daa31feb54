// Images over the generic output: the effect codes at attach time and in the
// decode pass, the operations of the effect pass, and attach and detach.
#include <gtest/gtest.h>

#include <string>

#include "tests/movie_generic/generic_rig.h"
#include "tests/support/generic_picture.h"
#include "tests/support/movie_encoder.h"

namespace {

// RGB555 with an extra bit at 15: decoded pixels carry it.
constexpr PixelLayout kLayout555Extra = {16, 15, 1, 10, 5, 5, 5, 0, 5};

struct Image {
  int32_t x = 0, y = 0, w = 0, h = 0;
  std::vector<uint8_t> buffer;    // codes first, then room for the block order
  std::vector<uint8_t> overlay;   // w x h pixels

  Image(int32_t x_, int32_t y_, int32_t w_, int32_t h_) : x(x_), y(y_), w(w_), h(h_) {
    int32_t rw, rh;
    buffer.assign(GetFrameBufferSizeGeneric(w, h, &rw, &rh), 0);
    overlay.assign(size_t(w) * size_t(h) * 2, 0);
  }
  uint8_t& Code(int32_t px, int32_t py) { return buffer[size_t(py) * size_t(w) + size_t(px)]; }
  void SetOverlay(int32_t px, int32_t py, uint16_t v) {
    StorePixel(&overlay[(size_t(py) * size_t(w) + size_t(px)) * 2], v);
  }
  bool Attach(GenericRig* rig) {
    return BlocksFromImageGeneric(&rig->state, buffer.data(), buffer.size(), rig->output.data(), x, y, w, h,
                                  overlay.data(), overlay.size());
  }
  bool Detach(GenericRig* rig) {
    return ImageFromBlocksGeneric(&rig->state, buffer.data(), buffer.size(), rig->output.data());
  }
};

// Every code on a known pixel, at attach (on the pixel already shown) and in
// the decode pass (on the newly decoded pixel).
TEST(GenericEffectCodes, EachCodeOnAKnownPixel) {
  const uint16_t shown = 0x8000 | 0x5A53;   // the output before attaching (extra bit set)
  const uint16_t overlay = 0x0155;
  const uint16_t stream_colour = 0x2D6B;   // decoded as 0x8000 | colour
  const uint8_t codes[] = {0x00, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x7F, 0x80, 0xA4, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3,
                           0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xE5, 0xFF};
  GenericRig rig;
  rig.SetUp(8, 8, 0, 0, 8, 8, kLayout555Extra, 0, kGenericKeepInside, shown);
  Image image(0, 0, 8, 8);
  for (size_t i = 0; i < sizeof codes; ++i) {
    image.Code(int32_t(i % 8), int32_t(i / 8)) = codes[i];
    image.SetOverlay(int32_t(i % 8), int32_t(i / 8), overlay);
  }
  // What each code makes of pixel p (g its grey), written out from the masks.
  auto treat = [&](uint8_t c, uint16_t p, bool attach) -> uint16_t {
    const uint16_t g = GreyOfPixel(p);
    switch (c) {
      case 0x40:
      case 0x41:
      case 0x42:
        return attach ? overlay : 0xFFFF;   // 0xFFFF: keeps what was there
      case 0x43:
        return uint16_t(p ^ 0x7FFF);
      case 0x44:
      case 0x7F:
        return uint16_t((p & 0x7BDE) >> 1);
      case 0xC0:
        return g;
      case 0xC1:
        return uint16_t(g & 0x7C00);
      case 0xC2:
        return uint16_t(g & 0x03E0);
      case 0xC3:
        return uint16_t(g & 0x001F);
      case 0xC4:
        return uint16_t(g & 0x7FE0);
      case 0xC5:
        return uint16_t(g & 0x7C1F);
      case 0xC6:
        return uint16_t(g & 0x03FF);
      case 0xC7:
        return uint16_t((g & 0x7BDE) >> 1);
      case 0xC8:
        return uint16_t(g ^ 0x7FFF);
      case 0xC9:
        return uint16_t(~g & 0x7C00);
      case 0xCA:
        return uint16_t(~g & 0x03E0);
      case 0xCB:
        return uint16_t(~g & 0x001F);
      case 0xCC:
        return uint16_t(~g & 0x7FE0);
      case 0xCD:
        return uint16_t(~g & 0x7C1F);
      case 0xCE:
        return uint16_t(~g & 0x03FF);
      case 0xCF:
        return generic_layout.false_colour_ramp[g & 0x1F];
      default:
        return p;   // no effect: 0x00-0x3F, the operation bytes, 0xD0-0xFF
    }
  };
  ASSERT_TRUE(image.Attach(&rig));
  std::vector<uint16_t> after_attach(64);
  for (size_t i = 0; i < sizeof codes; ++i) {
    const int32_t px = int32_t(i % 8), py = int32_t(i / 8);
    after_attach[i] = rig.Pixel(px, py);
    EXPECT_EQ(after_attach[i], treat(codes[i], shown, true)) << "attach, code " << int(codes[i]);
  }
  EXPECT_EQ(rig.Pixel(7, 7), shown);         // code 0
  EXPECT_EQ(rig.state.has_operations, 1u);   // 0x80, 0xA4, 0xBF

  rig.Decode(EntryPerBlockFrame({{0, stream_colour, 0}}), &image.buffer);
  const uint16_t decoded = uint16_t(0x8000 | stream_colour);
  for (size_t i = 0; i < sizeof codes; ++i) {
    const int32_t px = int32_t(i % 8), py = int32_t(i / 8);
    uint16_t want = treat(codes[i], decoded, false);
    if (want == 0xFFFF) want = after_attach[i];
    // The operation bytes: 0x80 embosses in the effect pass, 0xA4 (blend)
    // needs a mix picture that is not given, 0xBF has no operation.
    if (codes[i] == 0x80) continue;
    EXPECT_EQ(rig.Pixel(px, py), want) << "decode, code " << int(codes[i]);
  }
  // The copy area holds the block as decoded, whatever the codes.
  const uint8_t* copy = image.buffer.data() + rig.state.copy_area_offset + rig.state.records[0].copy_offset;
  for (int i = 0; i < 64; ++i) EXPECT_EQ(LoadPixel(copy + 2 * i), decoded) << i;
}

TEST(GenericEffectCodes, LeftKeepRightPlainAndTheCopyGetsBoth) {
  GenericRig rig;
  rig.SetUp(8, 8, 0, 0, 8, 8, kLayoutRgb555, 0, kGenericKeepInside, 0x0011);
  Image image(0, 0, 8, 8);
  image.Code(1, 0) = 0x41;   // right pixel of the top pair: keep
  ASSERT_TRUE(image.Attach(&rig));
  EXPECT_EQ(rig.Pixel(1, 0), 0x0000);                                     // the overlay pixel (all 0)
  rig.Decode(EntryPerBlockFrame({{1, 0x7C00, 0x03E0}}), &image.buffer);   // pixel 0 B, others A
  EXPECT_EQ(rig.Pixel(0, 0), 0x03E0);
  EXPECT_EQ(rig.Pixel(1, 0), 0x0000);
  const uint8_t* copy = image.buffer.data() + rig.state.copy_area_offset;
  EXPECT_EQ(LoadPixel(copy + 0), 0x03E0);
  EXPECT_EQ(LoadPixel(copy + 2), 0x7C00);
}

// The effect pass: each operation on a known neighbourhood. Four blocks of
// flat colours, the image over all of them; the mix picture is one colour.
TEST(GenericOperations, EachOperationOnAKnownNeighbourhood) {
  const uint16_t C[4] = {0x7C1F, 0x03E0, 0x0C63, 0x5294};
  const uint16_t M = 0x294A;
  struct Row {
    int32_t x, y;   // pixel of the output (blocks of 8)
    uint8_t code;
    int32_t blend_base;
    bool with_mix;
    uint16_t want;
  };
  auto avg = [](uint16_t a, uint16_t b) { return AveragePixels(a, b); };
  GenericRig rig;
  rig.SetUp(16, 16, 0, 0, 16, 16);
  const uint16_t F = 0x7FFF;
  const uint16_t mean3 = 0x5294;   // block 3 is flat
  const Row rows[] = {
      {2, 2, 0x80, 0, true, avg(C[0], C[0] ^ F)},   // neighbour inside the block
      {7, 3, 0x80, 0, true, avg(C[0], C[1] ^ F)},   // to the right
      {3, 7, 0x80, 0, true, avg(C[0], C[2] ^ F)},   // below
      {7, 7, 0x80, 0, true, avg(C[0], C[3] ^ F)},   // below-right
      {1, 1, 0x81, 0, true, avg(C[0], M)},
      {2, 1, 0x82, 0, true, M},
      {3, 1, 0x83, 40, true, BlendPixelsGeneric(24, M, C[0])},
      {4, 1, 0x83, 0, true, C[0]},
      {5, 1, 0x85, 0, true, C[0]},
      {6, 1, 0xA4, 0, true, BlendPixelsGeneric(31, M, C[0])},
      {6, 2, 0xA4, 1, true, M},
      {6, 3, 0xA4, 32, true, BlendPixelsGeneric(1, M, C[0])},
      {6, 4, 0xA4, 33, true, C[0]},   // index 64: outside the table
      {5, 4, 0xA5, 0, true, C[0]},    // no operation
      {4, 4, 0x81, 0, false, C[0]},   // no mix picture: as decoded
      {3, 4, 0x82, 0, false, C[0]},
      {8, 8, 0x84, 0, true, mean3},    // block 3's first sub-block
      {12, 12, 0x84, 0, true, 0},      // later in the block: the mean so far (none yet)
      {2, 5, 0x40, 0, true, 0x0000},   // decode-pass codes: the overlay pixel kept
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("code " + std::to_string(r.code) + " at " + std::to_string(r.x) + "," + std::to_string(r.y));
    rig.SetUp(16, 16, 0, 0, 16, 16);
    Image image(0, 0, 16, 16);
    image.Code(r.x, r.y) = r.code;
    ASSERT_TRUE(image.Attach(&rig));
    std::vector<uint8_t> mix(rig.output.size());
    for (size_t i = 0; i < mix.size(); i += 2) StorePixel(&mix[i], M);
    rig.Decode(EntryPerBlockFrame({{0, C[0], 0}, {0, C[1], 0}, {0, C[2], 0}, {0, C[3], 0}}), &image.buffer,
               r.with_mix ? &mix : nullptr, r.blend_base);
    EXPECT_EQ(rig.Pixel(r.x, r.y), r.want);
    EXPECT_EQ(rig.Pixel(r.x ^ 1, r.y), C[(r.y / 8) * 2 + (r.x ^ 1) / 8]);   // the neighbour as decoded
  }
}

TEST(GenericOperations, BlockMeanComesFromTheFirstSubBlockAndIsKept) {
  GenericRig rig;
  rig.SetUp(16, 8, 0, 0, 16, 8);
  Image image(0, 0, 16, 8);
  image.Code(9, 6) = 0x84;   // block 1, not its first sub-block
  image.Code(1, 1) = 0x84;   // block 0's first sub-block
  ASSERT_TRUE(image.Attach(&rig));
  // Block 0 half 0x7C00, half 0x001F by pattern 6 (A, B, B, A).
  rig.Decode(EntryPerBlockFrame({{6, 0x7C00, 0x001F}, {0, 0x03E0, 0}}), &image.buffer);
  EXPECT_EQ(rig.Pixel(1, 1), 0x3C0F);   // red 15, blue 15
  EXPECT_EQ(rig.Pixel(9, 6), 0x3C0F);   // block 1 takes block 0's mean, computed before it
}

// Attach, decode and detach: outside the image the output is always that of
// a run without an image, and after detaching it is that run's everywhere.
TEST(GenericImages, AttachDecodeDetachMatchesARunWithoutTheImage) {
  const PixelLayout layouts[] = {kLayoutRgb555, kLayoutRgb565};
  for (const PixelLayout& layout : layouts) {
    GenericRig with, without;
    with.SetUp(32, 32, 8, 8, 48, 48, layout);
    without.SetUp(32, 32, 8, 8, 48, 48, layout);
    MovieEncoder encoder(32, 32, PlainSkippingEncoderOptions());
    MoviePicture picture = MakeTwoColourPicture(32, 32, 3);
    std::vector<uint8_t> frame = encoder.EncodeFrame(picture);
    with.Decode(frame);
    without.Decode(frame);

    Image image(13, 10, 16, 16);
    for (int32_t y = 0; y < 16; ++y) {
      for (int32_t x = 0; x < 16; ++x) {
        static const uint8_t kCodes[] = {0x00, 0x40, 0x43, 0x44, 0xC0, 0xC8, 0xCF, 0x80, 0x81, 0x84, 0x90};
        image.Code(x, y) = kCodes[size_t(x * 7 + y * 3) % sizeof kCodes];
        image.SetOverlay(x, y, uint16_t(x * 0x421 + y));
      }
    }
    const std::vector<uint8_t> codes(image.buffer.begin(), image.buffer.begin() + 256);
    ASSERT_TRUE(image.Attach(&with));
    EXPECT_EQ(with.state.image_cell_placement, 53u);   // 2 x 24 + 5
    std::vector<uint8_t> mix(with.output.size(), 0x3C);
    for (uint32_t f = 1; f < 4; ++f) {
      picture = ChangeBlocks(picture, {0, 5, 6, 9, 10, 15}, f);
      frame = encoder.EncodeFrame(picture);
      with.Decode(frame, &image.buffer, &mix, 3);
      without.Decode(frame);
      for (int32_t y = 0; y < 48; ++y) {
        for (int32_t x = 0; x < 48; ++x) {
          const bool in_image = x >= 13 && x < 29 && y >= 10 && y < 26;
          if (!in_image) {
            ASSERT_EQ(with.Pixel(x, y), without.Pixel(x, y)) << x << "," << y;
          }
        }
      }
    }
    ASSERT_TRUE(image.Detach(&with));
    EXPECT_TRUE(SamePicture(with.output, without.output, 48, 48, layout, "generic_detached"));
    EXPECT_EQ(std::vector<uint8_t>(image.buffer.begin(), image.buffer.begin() + 256), codes);
    EXPECT_EQ(with.state.has_operations, 0u);
    for (uint32_t n = 0; n < with.state.record_count; ++n) {
      EXPECT_EQ(with.state.records[n].output_offset & kImageBlockFlag, 0) << n;
    }
  }
}

TEST(GenericImages, AttachThenDetachLeavesEverythingAsItWas) {
  GenericRig rig;
  rig.SetUp(32, 32, 0, 0, 32, 32);
  for (size_t i = 0; i < rig.output.size(); i += 2) StorePixel(&rig.output[i], uint16_t(i * 37));
  const std::vector<uint8_t> before = rig.output;
  Image image(-5, -3, 16, 16);   // x mod 8 = 3, floor(x / 8) = -1
  for (int32_t i = 0; i < 256; ++i) image.buffer[size_t(i)] = uint8_t(i);
  const std::vector<uint8_t> codes(image.buffer.begin(), image.buffer.begin() + 256);
  ASSERT_TRUE(image.Attach(&rig));
  EXPECT_NE(rig.output, before);
  EXPECT_FALSE(image.Attach(&rig));   // attached already: refused
  ASSERT_TRUE(image.Detach(&rig));
  EXPECT_EQ(rig.output, before);
  EXPECT_EQ(std::vector<uint8_t>(image.buffer.begin(), image.buffer.begin() + 256), codes);
  EXPECT_FALSE(image.Detach(&rig));   // nothing attached
}

TEST(GenericImages, RefusedAttachesChangeNothing) {
  GenericRig rig;
  rig.SetUp(16, 16, 0, 0, 16, 16);
  Image image(0, 0, 16, 16);
  image.buffer[0] = 0x43;
  const std::vector<uint8_t> output = rig.output, buffer = image.buffer;
  rig.state.open_flags |= kGenericNoImages;
  EXPECT_FALSE(image.Attach(&rig));
  rig.state.open_flags &= ~kGenericNoImages;
  EXPECT_FALSE(BlocksFromImageGeneric(&rig.state, image.buffer.data(), image.buffer.size() - 1, rig.output.data(), 0, 0,
                                      16, 16, nullptr, 0));   // buffer too small
  EXPECT_FALSE(BlocksFromImageGeneric(&rig.state, image.buffer.data(), image.buffer.size(), rig.output.data(), 0, 0, 12,
                                      16, nullptr, 0));   // not a multiple of 8
  EXPECT_EQ(rig.output, output);
  EXPECT_EQ(image.buffer, buffer);
}

// With a placement below a whole block, attach, decode and detach all work
// on the pixels where the decoder draws the block.
TEST(GenericImages, ImagesFollowThePlacementBelowABlock) {
  GenericRig rig;
  rig.SetUp(8, 8, 3, 5, 24, 24, kLayoutRgb555, 0, kGenericKeepInside, 0x0421);
  Image image(0, 0, 8, 8);
  for (int32_t i = 0; i < 64; ++i) image.buffer[size_t(i)] = 0x43;
  const std::vector<uint8_t> before = rig.output;
  ASSERT_TRUE(image.Attach(&rig));
  EXPECT_EQ(rig.Pixel(3, 5), 0x7BDE);     // the block's first pixel, inverted
  EXPECT_EQ(rig.Pixel(10, 12), 0x7BDE);   // and its last
  EXPECT_EQ(rig.Pixel(2, 5), 0x0421);
  EXPECT_EQ(rig.Pixel(11, 12), 0x0421);
  rig.Decode(EntryPerBlockFrame({{0, 0x7C00, 0}}), &image.buffer);
  EXPECT_EQ(rig.Pixel(3, 5), 0x03FF);
  EXPECT_EQ(rig.Pixel(10, 12), 0x03FF);
  EXPECT_EQ(rig.Pixel(0, 0), 0x0421);
  ASSERT_TRUE(image.Detach(&rig));
  EXPECT_EQ(rig.Pixel(3, 5), 0x7C00);
  EXPECT_EQ(rig.Pixel(10, 12), 0x7C00);
  EXPECT_EQ(rig.Pixel(2, 5), 0x0421);
}

// Operation codes alone set the effect-pass flag; zero codes mark the
// covered blocks and paint nothing.
TEST(GenericImages, EffectPassFlagAndMarks) {
  for (uint8_t code : {0x00, 0x80, 0xBF, 0xC0}) {
    GenericRig rig;
    rig.SetUp(24, 24, 0, 0, 24, 24);
    const std::vector<uint8_t> before = rig.output;
    Image image(13, 10, 8, 8);
    image.Code(4, 4) = code;
    ASSERT_TRUE(image.Attach(&rig));
    EXPECT_EQ(rig.state.has_operations, (code & 0xC0) == 0x80 ? 1u : 0u) << int(code);
    if (code != 0xC0) {
      EXPECT_EQ(rig.output, before);
    }
    uint32_t marked = 0;
    for (uint32_t n = 0; n < rig.state.record_count; ++n)
      marked += (rig.state.records[n].output_offset & kImageBlockFlag) != 0;
    EXPECT_EQ(marked, 4u);   // blocks (1,1), (2,1), (1,2), (2,2)
  }
}

}   // namespace
