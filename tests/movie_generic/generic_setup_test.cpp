// Output set-up of the generic module: masks, grey tables and ramps of a
// layout, and the block records of a placement and clip window.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "movie-decoders/generic_output.h"

namespace {

// Arguments of one SetupOutputGeneric call, in the order the call takes them: movie size,
// placement, clip window, open flags and output size.
struct SetupCase {
  int32_t w, h, x, y, clip_x, clip_y, clip_w, clip_h;
  uint32_t flags;
  int32_t out_w, out_h;
};

// Sizes records the way GenericRig::SetUp does, as the state bytes past the header divided by the
// record size, so there is a record for every block before the set-up fills them. The output may
// be null when a test looks only at generic_layout or the records. Each call rewrites
// generic_layout, so tests read it straight after the call that matters.
GenericState SetUpOutput(const SetupCase& c, std::vector<uint8_t>* output = nullptr,
                         const PixelLayout& layout = kLayoutRgb555, int32_t effect = 0) {
  GenericState s;
  int32_t ow, oh;
  s.records.resize((GetStateSizeGeneric(c.w, c.h, &ow, &oh) - kGenericStateHeaderBytes) / kGenericRecordBytes);
  SetupOutputGeneric(c.w, c.h, c.x, c.y, c.clip_x, c.clip_y, c.clip_w, c.clip_h, c.flags, &s, c.out_w, c.out_h,
                     output != nullptr ? output->data() : nullptr, layout, effect);
  return s;
}

// Only the first record_count records are collected. A movie without one whole block gives an
// empty list, as the 7-wide row below expects.
std::vector<int32_t> Offsets(const GenericState& s) {
  std::vector<int32_t> out;
  for (uint32_t n = 0; n < s.record_count; ++n) out.push_back(s.records[n].output_offset);
  return out;
}

TEST(GenericSetup, MasksOfRgb555AndRgb565) {
  struct Row {
    PixelLayout layout;
    uint16_t red, green, blue, rg, rb, gb, channels, half, low;
    uint32_t red32, green32, blue32;
  };
  // The two-channel masks are unions, e.g. 0x7C00 | 0x03E0 = 0x7FE0. low is the lowest bit of each
  // channel, 0x0421, and half is channels without it: 0x7FFF & ~0x0421 = 0x7BDE. The x32 values
  // are the channel masks shifted left by 5, e.g. 0x7C00 << 5 = 0xF8000.
  const Row rows[] = {
      {kLayoutRgb555, 0x7C00, 0x03E0, 0x001F, 0x7FE0, 0x7C1F, 0x03FF, 0x7FFF, 0x7BDE, 0x0421, 0xF8000, 0x7C00, 0x3E0},
      {kLayoutRgb565, 0xF800, 0x07E0, 0x001F, 0xFFE0, 0xF81F, 0x07FF, 0xFFFF, 0xF7DE, 0x0821, 0x1F0000, 0xFC00, 0x3E0},
  };
  for (const Row& r : rows) {
    // Only the layout changes between rows; the placement is the whole 16 x 16 output.
    SetUpOutput({16, 16, 0, 0, 0, 0, 0, 0, 1, 16, 16}, nullptr, r.layout);
    const GenericLayoutValues& v = generic_layout;
    EXPECT_EQ(v.red_mask, r.red);
    EXPECT_EQ(v.green_mask, r.green);
    EXPECT_EQ(v.blue_mask, r.blue);
    EXPECT_EQ(v.red_green_mask, r.rg);
    EXPECT_EQ(v.red_blue_mask, r.rb);
    EXPECT_EQ(v.green_blue_mask, r.gb);
    EXPECT_EQ(v.channel_mask, r.channels);
    EXPECT_EQ(v.half_mask, r.half);
    EXPECT_EQ(v.low_bit_mask, r.low);
    EXPECT_EQ(v.red_mask_x32, r.red32);
    EXPECT_EQ(v.green_mask_x32, r.green32);
    EXPECT_EQ(v.blue_mask_x32, r.blue32);
    EXPECT_EQ(v.extra_mask, 0);
  }
}

TEST(GenericSetup, GreyTablesOfRgb555) {
  SetUpOutput({16, 16, 0, 0, 0, 0, 0, 0, 1, 16, 16});
  const GenericLayoutValues& v = generic_layout;
  const std::pair<uint32_t, uint32_t> high[] = {{0x01, 9},  {0x02, 18}, {0x03, 28}, {0x04, 0},
                                                {0x7C, 18}, {0x7F, 46}, {0xFF, 46}};
  // A pixel's grey index is grey_high_table[high byte] + grey_low_table[low byte]. For 0x7FFF that
  // is 46 + 15 = 61, the index named on the 0x7FFF line below.
  for (auto [i, want] : high) EXPECT_EQ(v.grey_high_table[i], want) << i;
  const std::pair<uint32_t, uint32_t> low[] = {{0x1F, 7}, {0x20, 1}, {0xE0, 8}, {0xFF, 15}};
  for (auto [i, want] : low) EXPECT_EQ(v.grey_low_table[i], want) << i;
  // Both checks give a level of half the index (61 to 30, 31 to 15), and the level repeated in all
  // three 5-bit channels: 30 * 0x421 = 0x7BDE.
  EXPECT_EQ(GreyOfPixel(0x4210), 15 * 0x421);   // red, green, blue 16: index 31, level 15
  EXPECT_EQ(GreyOfPixel(0x7FFF), 0x7BDE);       // index 61, level 30
  EXPECT_EQ(v.grey_ramp[63], 0x7FFF);
}

// Every pixel's grey index stays inside the 64-entry ramp, whatever the
// widths of the channels (a 6-bit green would run past it unscaled).
TEST(GenericSetup, GreyIndexStaysInsideTheRampForWideChannels) {
  const PixelLayout layouts[] = {
      kLayoutRgb565, {16, 0, 0, 10, 6, 4, 6, 0, 4}, {16, 0, 0, 0, 5, 5, 6, 11, 5}, {16, 12, 4, 8, 4, 4, 4, 0, 4}};
  for (const PixelLayout& l : layouts) {
    SetUpOutput({16, 16, 0, 0, 0, 0, 0, 0, 1, 16, 16}, nullptr, l);
    uint32_t most = 0;
    // All 65536 pixel values are tried, so the largest index any layout can reach is the one
    // checked.
    for (uint32_t p = 0; p < 0x10000; ++p) {
      most = std::max<uint32_t>(most, generic_layout.grey_high_table[p >> 8] + generic_layout.grey_low_table[p & 0xFF]);
    }
    EXPECT_LE(most, 63u);
    EXPECT_GE(most, 58u);   // white is still near the top
  }
  SetUpOutput({16, 16, 0, 0, 0, 0, 0, 0, 1, 16, 16}, nullptr, kLayoutRgb565);
  EXPECT_EQ(generic_layout.grey_ramp[2], 0x0841);
  EXPECT_EQ(generic_layout.grey_ramp[62], 0xFFDF);
}

TEST(GenericSetup, FalseColourRamp) {
  SetUpOutput({16, 16, 0, 0, 0, 0, 0, 0, 1, 16, 16});
  const uint16_t rgb555[][2] = {{0, 0x001E}, {1, 0x003D}, {15, 0x3BB0}, {16, 0x3FAF}, {31, 0x7800}};
  for (const auto& e : rgb555) EXPECT_EQ(generic_layout.false_colour_ramp[e[0]], e[1]) << e[0];
  // A second set-up with the other layout rebuilds the ramp, so the same indices now give
  // different values.
  SetUpOutput({16, 16, 0, 0, 0, 0, 0, 0, 1, 16, 16}, nullptr, kLayoutRgb565);
  const uint16_t rgb565[][2] = {{0, 0x001E}, {1, 0x007D}, {15, 0x7770}, {16, 0x7F6F}, {31, 0xF000}};
  for (const auto& e : rgb565) EXPECT_EQ(generic_layout.false_colour_ramp[e[0]], e[1]) << e[0];
}

TEST(GenericSetup, SecondSetupLeavesNothingOfTheFirst) {
  SetUpOutput({16, 16, 0, 0, 0, 0, 0, 0, 1, 16, 16}, nullptr, kLayoutRgb565);
  const GenericLayoutValues first = generic_layout;
  SetUpOutput({16, 16, 0, 0, 0, 0, 0, 0, 1, 16, 16}, nullptr, kLayoutRgb555, 11);
  SetUpOutput({16, 16, 0, 0, 0, 0, 0, 0, 1, 16, 16}, nullptr, kLayoutRgb565);
  // The rgb555 set-up with effect 11 sits between two identical rgb565 set-ups, and the struct is
  // compared byte for byte, so any value the middle call leaves behind shows.
  EXPECT_EQ(std::memcmp(&first, &generic_layout, sizeof first), 0);
}

TEST(GenericSetup, RecordsOfPlacementsAndClipWindows) {
  struct Row {
    const char* what;
    SetupCase c;
    std::vector<int32_t> offsets;
  };
  const Row rows[] = {
      {"whole output", {16, 16, 0, 0, 0, 0, 0, 0, 1, 16, 16}, {0, 16, 256, 272}},
      {"placed one block in", {16, 16, 8, 8, 0, 0, 0, 0, 1, 32, 32}, {528, 544, 1040, 1056}},
      {"beyond the output", {16, 16, 64, 0, 0, 0, 0, 0, 1, 32, 32}, {-2, -2, -2, -2}},
      {"outside the window, window everything", {16, 16, 0, 0, 0, 0, 0, 0, 0, 16, 16}, {-2, -2, -2, -2}},
      {"window on the left column", {16, 16, 0, 0, 0, 0, 8, 0, 1, 16, 16}, {0, -1, 256, -2}},
      {"outside a window on block 0", {16, 16, 0, 0, 0, 0, 8, 8, 0, 16, 16}, {-1, 16, 256, 272}},
      {"edge: left and top inside, right outside", {16, 16, 0, 0, 8, 8, 8, 8, 1, 16, 16}, {-1, -1, -1, 272}},
      {"negative placement", {16, 16, -8, -8, 0, 0, 0, 0, 1, 16, 16}, {-1, -1, -1, 0}},
      {"x = -3 is block -1", {16, 16, -3, 0, 0, 0, 0, 0, 1, 16, 16}, {-1, 0, -1, 256}},
      // A placement below a block shifts pixels: the last column and row
      // would reach past the output and are not shown.
      {"x = 3 shifts past the right edge", {16, 16, 3, 0, 0, 0, 0, 0, 1, 16, 16}, {0, -1, 256, -2}},
      {"y = 5 shifts past the bottom", {16, 16, 0, 5, 0, 0, 0, 0, 1, 24, 24}, {0, 16, 384, 400}},
      {"movie smaller than a block", {7, 16, 0, 0, 0, 0, 0, 0, 1, 16, 16}, {}},
  };
  // A non-negative offset is the byte offset of the block's top-left pixel. Placed at (8, 8) in a
  // 32-wide output, block 0 starts at (8 * 32 + 8) * 2 = 528, block 1 at 544 and block 2 at (16 *
  // 32 + 8) * 2 = 1040. Negative offsets mark blocks that are not drawn.
  for (const Row& r : rows) {
    const GenericState s = SetUpOutput(r.c);
    EXPECT_EQ(Offsets(s), r.offsets) << r.what;
  }
}

TEST(GenericSetup, HeaderFields) {
  GenericState s = SetUpOutput({24, 16, 3, 5, 0, 0, 0, 0, 5, 320, 200});
  // That is (5 * 320 + 3) * 2 = 3206 bytes. A 24 x 16 movie is 3 x 2 blocks, and a 320 x 200
  // output is 40 x 25 blocks. Record 4 of a 3-wide grid is column 1, row 1.
  EXPECT_EQ(s.placement_offset, (5u * 320 + 3) * 2);
  EXPECT_EQ(s.source_blocks_across, 3);
  EXPECT_EQ(s.source_blocks_down, 2);
  EXPECT_EQ(s.output_blocks_across, 40);
  EXPECT_EQ(s.output_blocks_down, 25);
  EXPECT_EQ(s.open_flags, 5u);
  EXPECT_EQ(s.has_operations, 0u);
  EXPECT_EQ(s.records[4].output_column, 1);
  EXPECT_EQ(s.records[4].output_row, 1);
  // An output width that is no multiple of 8: rows lie 16 pixels apart.
  s = SetUpOutput({8, 8, 2, 1, 0, 0, 0, 0, 1, 20, 16});
  EXPECT_EQ(s.placement_offset, (1u * 16 + 2) * 2);
}

TEST(GenericSetup, ClearFillIsWhiteForTheNegativeEffects) {
  for (int32_t effect = -1; effect <= 17; ++effect) {
    std::vector<uint8_t> output(32 * 32 * 2, 0x55);
    SetUpOutput({16, 16, 8, 8, 0, 0, 0, 0, kGenericKeepInside | kGenericClearFill, 32, 32}, &output, kLayoutRgb565,
                effect);
    // Only the movie's 16 x 16 area, from (8, 8) to (23, 23), is filled. The pixels just above it
    // and just past its corner keep their 0x55 bytes.
    const uint16_t want = effect == 1 || effect >= 11 ? 0xFFFF : 0x0000;
    EXPECT_EQ(LoadPixel(&output[(8 * 32 + 8) * 2]), want) << effect;
    EXPECT_EQ(LoadPixel(&output[(23 * 32 + 23) * 2]), want) << effect;
    EXPECT_EQ(LoadPixel(&output[(7 * 32 + 8) * 2]), 0x5555) << effect;
    EXPECT_EQ(LoadPixel(&output[(24 * 32 + 24) * 2]), 0x5555) << effect;
  }
}

TEST(GenericSizes, StateAndImageBuffer) {
  int32_t w, h;
  EXPECT_EQ(GetStateSizeGeneric(640, 480, &w, &h), 96052u);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(GetStateSizeGeneric(100, 50, &w, &h), 1872u);
  // Sizes round up to whole 8-pixel blocks: 100 x 50 becomes 104 x 56, and 1 x 1 becomes 8 x 8.
  EXPECT_EQ(w, 104);
  EXPECT_EQ(h, 56);
  EXPECT_EQ(GetFrameBufferSizeGeneric(640, 480, &w, &h), 953856u);
  EXPECT_EQ(GetFrameBufferSizeGeneric(1, 1, &w, &h), 896u);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 8);
  EXPECT_EQ(ZeroSizesGeneric(5, 6, &w, &h), 0);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

}   // namespace
