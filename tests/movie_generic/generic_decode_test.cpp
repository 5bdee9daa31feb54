// The generic frame decoder without an image: encoder-made streams decode to
// the encoder's pictures in any layout, at any placement, reading exactly the
// bits the stream syntax holds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "tests/movie_generic/generic_rig.h"
#include "tests/support/generic_picture.h"
#include "tests/support/movie_encoder.h"

namespace {

// Blue-green-red with an extra bit at the top: the extra field comes out set
// in every decoded pixel.
constexpr PixelLayout kLayoutBgr555Extra = {16, 15, 1, 0, 5, 5, 5, 10, 5};

struct LayoutCase {
  const char* name;
  PixelLayout layout;
  std::function<uint16_t(uint16_t)> convert;   // an RGB555 colour in the layout, written out independently
};

const LayoutCase kLayouts[] = {
    {"rgb555", kLayoutRgb555, [](uint16_t c) { return c; }},
    {"rgb565", kLayoutRgb565, [](uint16_t c) { return uint16_t(((c << 1) & 0xFFC0) | (c & 0x1F)); }},
    {"bgr555x", kLayoutBgr555Extra,
     [](uint16_t c) { return uint16_t(0x8000 | (c & 0x1F) << 10 | (c & 0x3E0) | (c >> 10 & 0x1F)); }},
};

// The bits a syntax-only walk of the frame reads, with the rig's records
// deciding where the block loop ends.
uint64_t SyntaxBits(const std::vector<uint8_t>& frame, const GenericState& s, std::array<uint8_t, 3>* depths) {
  MovieCodebooks books;
  for (int i = 0; i < 3; ++i) books.set.depth[i] = (*depths)[size_t(i)];
  const uint32_t flags = uint32_t(frame[0] | frame[1] << 8 | frame[2] << 16 | frame[3] << 24);
  BlockLoopState loop;
  BlockLoopStart(&loop, frame.data() + 8, frame.size() - 8);
  FrameContext f;
  auto build = [](uint32_t, uint32_t, uint32_t) { return CodebookEntry{}; };
  if (StartFrame(flags, &loop.reader, &books.set, s.record_count, build, &f) != FrameStart::kDecode) return 0;
  for (int i = 0; i < 3; ++i) (*depths)[size_t(i)] = books.set.depth[i];
  while (ReadAdvance(&loop) && loop.block_index < s.record_count &&
         s.records[loop.block_index].output_offset != kBlockListEnd) {
    if (!DecodeBlockSyntax(&loop, f, [](uint32_t, const CodebookEntry&) {})) break;
  }
  return BitReaderPosition(loop.reader);
}

// What the output must show: every shown block's pixels from the picture,
// converted, at its place shifted by the placement below a block.
std::vector<uint8_t> Expected(const MoviePicture& p, const GenericRig& rig, int32_t x, int32_t y,
                              const LayoutCase& layout, std::vector<uint8_t> out) {
  const GenericState& s = rig.state;
  for (uint32_t n = 0; n < s.record_count; ++n) {
    const OutputBlockRecord& r = s.records[n];
    if (r.output_offset == kBlockListEnd) break;
    if (r.output_offset < 0) continue;
    const int32_t bx = int32_t(n % uint32_t(s.source_blocks_across)),
                  by = int32_t(n / uint32_t(s.source_blocks_across));
    for (int32_t py = 0; py < 8; ++py) {
      for (int32_t px = 0; px < 8; ++px) {
        const int32_t ox = r.output_column * 8 + (x & 7) + px, oy = r.output_row * 8 + (y & 7) + py;
        StorePixel(&out[(size_t(oy) * size_t(rig.out_w) + size_t(ox)) * 2],
                   layout.convert(p.At(bx * 8 + px, by * 8 + py)));
      }
    }
  }
  return out;
}

TEST(GenericDecode, EncoderMadeFramesShowTheirPicturesInEveryLayout) {
  struct Placement {
    int32_t x, y;
  };
  // Aligned, shifted inside a block, and partly beyond the output (clipped).
  const Placement placements[] = {{16, 8}, {3, 5}, {35, 29}, {-13, -8}};
  const BlockCoding codings[] = {BlockCoding::kCycle, BlockCoding::kMixed};
  for (const LayoutCase& layout : kLayouts) {
    for (const Placement& at : placements) {
      for (BlockCoding coding : codings) {
        SCOPED_TRACE(std::string(layout.name) + " at " + std::to_string(at.x) + "," + std::to_string(at.y));
        GenericRig rig;
        rig.SetUp(64, 48, at.x, at.y, 96, 72, layout.layout);
        MovieEncoderOptions options;
        options.rule = PatternRule::kPlain;
        options.coding = coding;
        options.skip_unchanged = true;
        MovieEncoder encoder(64, 48, options);
        MoviePicture picture = MakeTwoColourPicture(64, 48, 7);
        std::vector<uint8_t> expected = rig.output;
        std::array<uint8_t, 3> depths = {0, 0, 0};
        for (uint32_t f = 0; f < 3; ++f) {
          if (f > 0) picture = ChangeBlocks(picture, {f, 20 + f, 47}, 100 + f);
          const std::vector<uint8_t> frame = encoder.EncodeFrame(picture);
          rig.Decode(frame);
          EXPECT_EQ(generic_last_frame.end, GenericFrameEnd::kFinished);
          EXPECT_EQ(generic_last_frame.bits_read, SyntaxBits(frame, rig.state, &depths));
          expected = Expected(picture, rig, at.x, at.y, layout, expected);
          ASSERT_TRUE(SamePicture(rig.output, expected, rig.out_w, rig.out_h, layout.layout,
                                  std::string("generic_") + layout.name + "_frame" + std::to_string(f)));
        }
      }
    }
  }
}

TEST(GenericDecode, FrameWithoutDrawBitsReadsAndChangesNothing) {
  GenericRig rig;
  rig.SetUp(16, 16, 0, 0, 16, 16);
  Format124FrameWriter w(kFrameUpdateCodebook0 | 0x10);
  w.UpdateCodebook0(0, {{0, 0x7C00, 0x7C00}});
  w.Advance(0);
  w.Stage1({{MovieRef{1, 0}, 0xFFFF}});
  const std::vector<uint8_t> before = rig.output;
  const CodebookEntry first = rig.books.books[0][0];
  rig.Decode(w.Finish());
  EXPECT_EQ(generic_last_frame.end, GenericFrameEnd::kSkipped);
  EXPECT_EQ(rig.output, before);
  EXPECT_EQ(std::memcmp(&rig.books.books[0][0], &first, sizeof first), 0);
  EXPECT_EQ(rig.books.set.depth[0], 0);
}

// Patterns take colour B where their bit is set, 0 and 15 included.
TEST(GenericDecode, PatternsFollowTheirBitsIncludingZeroAndFifteen) {
  GenericRig rig;
  rig.SetUp(32, 8, 0, 0, 32, 8);
  rig.Decode(EntryPerBlockFrame({{0, 0x001F, 0x7C00}, {15, 0x001F, 0x7C00}, {6, 0x001F, 0x7C00}, {9, 0x001F, 0x7C00}}));
  const uint16_t want[4][4] = {{0x001F, 0x001F, 0x001F, 0x001F},
                               {0x7C00, 0x7C00, 0x7C00, 0x7C00},
                               {0x001F, 0x7C00, 0x7C00, 0x001F},
                               {0x7C00, 0x001F, 0x001F, 0x7C00}};
  for (int b = 0; b < 4; ++b) {
    EXPECT_EQ(rig.Pixel(b * 8, 0), want[b][0]) << b;
    EXPECT_EQ(rig.Pixel(b * 8 + 1, 0), want[b][1]) << b;
    EXPECT_EQ(rig.Pixel(b * 8, 1), want[b][2]) << b;
    EXPECT_EQ(rig.Pixel(b * 8 + 1, 1), want[b][3]) << b;
  }
}

TEST(GenericDecode, ColourEffectsOfTheCodebookColours) {
  struct Row {
    int32_t effect;
    uint16_t colour;
    PixelLayout layout;
    uint16_t want;
  };
  const Row rows[] = {
      {0, 0x5A5A & 0x7FFF, kLayoutRgb555, 0x5A5A},
      {1, 0x0000, kLayoutRgb555, 0x7FFF},
      {11, 0x0000, kLayoutRgb555, 0x7FFF},
      {2, 0x7FFF, kLayoutRgb555, 0x3DEF},
      {3, 0x7FFF, kLayoutRgb555, 0x7BDE},
      {3, 0x4210, kLayoutRgb555, 0x3DEF},
      {3, 0x0000, kLayoutRgb555, 0x0000},
      {4, 0x7FFF, kLayoutRgb555, 0x7800},
      {5, 0x7FFF, kLayoutRgb555, 0x03C0},
      {6, 0x7FFF, kLayoutRgb555, 0x001E},
      {9, 0x7FFF, kLayoutRgb555, 0x03DE},
      {10, 0x7FFF, kLayoutRgb555, 0x3DEF},
      {10, 0x7FFF, kLayoutRgb565, 0x7BCF},
      {12, 0x7FFF, kLayoutRgb555, 0x0400},
      {17, 0x0000, kLayoutRgb555, 0x03FF},
      {0, 0x7FFF, kLayoutRgb565, 0xFFDF},
      {0, 0x0020, kLayoutRgb565, 0x0040},
      {0, 0x0010, kLayoutRgb565, 0x0010},
      {0, 0x7FFF, {16, 0, 0, 8, 4, 4, 4, 0, 4}, 0x0FFF},   // 4-bit channels keep the top bits
      {0, 0x4210, {16, 0, 0, 8, 4, 4, 4, 0, 4}, 0x0888},
      {3, 0x1234, {16, 15, 1, 10, 5, 5, 5, 0, 5}, uint16_t(0x8000 | 13 * 0x421)},
      {18, 0x1234, kLayoutRgb555, 0x1234},   // outside the table: no effect
  };
  for (const Row& r : rows) {
    GenericRig rig;
    rig.SetUp(8, 8, 0, 0, 8, 8, r.layout, r.effect);
    rig.Decode(EntryPerBlockFrame({{0, r.colour, 0}}));
    EXPECT_EQ(rig.Pixel(3, 3), r.want) << "effect " << r.effect << " colour " << r.colour;
  }
}

TEST(GenericDecode, ReadingEntriesMovesThirtyFourBitsEach) {
  GenericOutputToProgramStart();
  GenericState s;
  SetupOutputGeneric(8, 8, 0, 0, 0, 0, 0, 0, 1, &s, 8, 8, nullptr, kLayoutRgb555, 0);
  MovieBitWriter bits;
  for (uint32_t i = 0; i < 5; ++i) {
    bits.Put(i, 4);
    bits.Put(0x100 + i, 15);
    bits.Put(0x200 + i, 15);
  }
  const std::vector<uint8_t> bytes = bits.Bytes();
  BitReader reader;
  BitReaderStart(&reader, bytes.data(), bytes.size());
  CodebookEntry out[5];
  ASSERT_TRUE(ReadCodebookEntriesGeneric(&reader, out, 5, 0));
  EXPECT_EQ(BitReaderPosition(reader), 170u);
  EXPECT_EQ(out[3].pixel[0], 0x203);   // pattern 3: top row colour B
  EXPECT_EQ(out[3].pixel[2], 0x103);
  EXPECT_FALSE(ReadCodebookEntriesGeneric(&reader, out, 1, 0));   // the stream has run out
}

// An entry whose pattern runs over a word's end: its colours start at bit 3
// of the next word and take their last bit from the word after.
TEST(GenericDecode, EntryAcrossWordBoundaries) {
  GenericOutputToProgramStart();
  GenericState s;
  SetupOutputGeneric(8, 8, 0, 0, 0, 0, 0, 0, 1, &s, 8, 8, nullptr, kLayoutRgb555, 0);
  MovieBitWriter bits;
  bits.Put(0x5555, 31);
  bits.Put(0x9, 4);
  bits.Put(0x4321, 15);
  bits.Put(0x7ABC, 15);
  bits.Put(0, 32);
  const std::vector<uint8_t> bytes = bits.Bytes();
  BitReader reader;
  BitReaderStart(&reader, bytes.data(), bytes.size());
  EXPECT_EQ(ReadBits(&reader, 31), 0x5555u);
  CodebookEntry e;
  ASSERT_TRUE(ReadCodebookEntriesGeneric(&reader, &e, 1, 0));
  EXPECT_EQ(BitReaderPosition(reader), 65u);
  EXPECT_EQ(e.pixel[0], 0x7ABC);   // pattern 9: B, A, A, B
  EXPECT_EQ(e.pixel[1], 0x4321);
  EXPECT_EQ(e.pixel[3], 0x7ABC);
}

// A record of -1 reads its block's bits and keeps the choice in step; -2
// ends the loop with bits left over.
TEST(GenericDecode, UndrawnBlocksKeepTheStreamInStep) {
  GenericRig rig;
  rig.SetUp(24, 8, -8, 0, 16, 8);   // block 0 off the output (-1), blocks 1 and 2 shown
  rig.Decode(EntryPerBlockFrame({{0, 0x7C00, 0}, {0, 0x03E0, 0}, {0, 0x001F, 0}}));
  EXPECT_EQ(rig.state.records[0].output_offset, kBlockNotDrawn);
  EXPECT_EQ(rig.Pixel(0, 0), 0x03E0);
  EXPECT_EQ(rig.Pixel(8, 0), 0x001F);
  EXPECT_EQ(generic_last_frame.blocks_drawn, 2u);

  rig.SetUp(24, 8, 0, 0, 16, 8);   // block 2 off the output: the list ends after block 1
  EXPECT_EQ(rig.state.records[2].output_offset, kBlockListEnd);
  const std::vector<uint8_t> frame = EntryPerBlockFrame({{0, 0x7C00, 0}, {0, 0x03E0, 0}, {0, 0x001F, 0}});
  rig.Decode(frame);
  EXPECT_EQ(rig.Pixel(0, 0), 0x7C00);
  EXPECT_EQ(rig.Pixel(8, 0), 0x03E0);
  EXPECT_EQ(generic_last_frame.end, GenericFrameEnd::kFinished);
  EXPECT_LT(generic_last_frame.bits_read, (frame.size() - 8) * 8 - 32);
}

TEST(GenericDecode, StreamCutShortStopsKeepingWhatWasDrawn) {
  GenericRig rig;
  rig.SetUp(16, 8, 0, 0, 16, 8);
  std::vector<uint8_t> frame = EntryPerBlockFrame({{0, 0x7C00, 0}, {0, 0x03E0, 0}});
  frame.resize(frame.size() - 4);
  rig.Decode(frame);
  EXPECT_EQ(generic_last_frame.end, GenericFrameEnd::kStopped);
  EXPECT_EQ(rig.Pixel(0, 0), 0x7C00);
}

}   // namespace

// Once the normal-size decoder is part of the program: the generic decoder
// into a 640x480 output gives the screen it draws, in both its layouts.
#if __has_include("movie-decoders/decode_normal.h")
#include "movie-decoders/decode_normal.h"

namespace {

TEST(GenericDecode, SamePictureAsTheNormalSizeDecoder) {
  for (const bool rgb565 : {false, true}) {
    GenericRig rig;
    rig.SetUp(160, 96, 48, 64, 640, 480, rgb565 ? kLayoutRgb565 : kLayoutRgb555, 0, kGenericKeepInside, 0);
    NormalOutputToProgramStart();
    rgb565 ? SetLinearOutputNormal565() : SetLinearOutputNormal();
    BlockList list;
    BuildBlockListNormal(160, 96, 48, 64, 0, 0, 0, 0, 1, &list);
    std::vector<uint8_t> screen(kScreenBytes, 0);
    MovieCodebooks normal_books;
    MovieEncoder encoder(160, 96, PlainSkippingEncoderOptions());
    MoviePicture picture = MakeTwoColourPicture(160, 96, 21);
    for (uint32_t f = 0; f < 3; ++f) {
      if (f > 0) picture = ChangeBlocks(picture, {f, 50 + f, 239}, 200 + f);
      const std::vector<uint8_t> frame = encoder.EncodeFrame(picture);
      rig.Decode(frame);
      std::vector<uint8_t> copy(frame);
      (rgb565 ? DecodeFrameNormal565 : DecodeFrameNormal)(copy.data() + 8, copy.size() - 8, screen.data(),
                                                          &normal_books.set, &list);
      ASSERT_TRUE(SamePicture(rig.output, screen, 640, 480, rig.layout,
                              std::string("generic_vs_normal") + (rgb565 ? "565" : "555")));
    }
  }
}

}   // namespace
#endif
