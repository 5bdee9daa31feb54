// Output set-up of the generic module: the state's header and block records
// for a placement and clip window, and the layout's masks, grey tables and
// colour ramps.
#include <algorithm>
#include <new>

#include "movie-decoders/generic_output.h"

GenericLayoutValues generic_layout;
uint16_t block_mean_colour = 0;
GenericFrameReport generic_last_frame;

void GenericOutputToProgramStart() {
  generic_layout = GenericLayoutValues{};
  block_mean_colour = 0;
  generic_last_frame = GenericFrameReport{};
}

GenericState* NewGenericState(uint64_t bytes) {
  const uint64_t records =
      bytes > kGenericStateHeaderBytes ? (bytes - kGenericStateHeaderBytes) / kGenericRecordBytes : 0;
  auto* state = new (std::nothrow) GenericState;
  if (state == nullptr) return nullptr;
  try {
    state->records.resize(size_t(records));
  } catch (const std::bad_alloc&) {
    delete state;
    return nullptr;
  }
  return state;
}

void FreeGenericState(GenericState* state) { delete state; }

namespace {

uint16_t ChannelMask(uint8_t shift, uint8_t size) {
  if (size == 0 || shift >= 16) return 0;
  const uint32_t ones = size >= 32 ? 0xFFFFFFFFu : (1u << size) - 1;
  return uint16_t(ones << shift);
}

// A channel's part of the grey index, accumulated in units of 2^-25 so that
// the final shift keeps the weights' rounding of 5-bit channels exactly.
// Channels of other sizes count at the scale of a 5-bit channel, which keeps
// every index below 64 whatever the layout.
struct GreyChannel {
  uint8_t shift, size;
  uint32_t weight;
};

void BuildGreyTables(GenericLayoutValues* v, const PixelLayout& layout) {
  const GreyChannel channels[3] = {
      {layout.red_shift, layout.red_size, 306},
      {layout.green_shift, layout.green_size, 601},
      {layout.blue_shift, layout.blue_size, 117},
  };
  uint64_t high[256] = {}, low[256] = {};
  for (const GreyChannel& c : channels) {
    if (c.size == 0 || c.size > 16 || c.shift >= 16) continue;
    const uint32_t size = std::min<uint32_t>(c.size, 16u - c.shift);
    const uint32_t max = (1u << size) - 1;
    // value x weight x 2^(21 - size): a 5-bit channel's value x weight x 2^16.
    auto scaled = [&](uint64_t value) { return (value * c.weight) << (21 - size); };
    for (uint32_t i = 0; i < 256; ++i) {
      if (c.shift >= 8) {
        high[i] += scaled((i >> (c.shift - 8)) & max);
      } else if (c.shift + size <= 8) {
        low[i] += scaled((i >> c.shift) & max);
      } else {
        // Split over both bytes: the low byte holds its bits s-7, the high
        // byte the rest, each counted at its place in the channel's value.
        const uint32_t high_bits = c.shift + size - 8;
        low[i] += scaled(i >> c.shift);
        high[i] += scaled(uint64_t(i & ((1u << high_bits) - 1)) << (8 - c.shift));
      }
    }
  }
  for (uint32_t i = 0; i < 256; ++i) {
    v->grey_high_table[i] = uint8_t(high[i] >> 25);
    v->grey_low_table[i] = uint8_t(low[i] >> 25);
  }
}

// A level of 5 bits brought to a channel's size.
uint16_t LevelInChannel(uint32_t level, uint8_t shift, uint8_t size) {
  if (size == 0 || shift >= 16) return 0;
  size = std::min<uint8_t>(size, 16);
  const uint32_t value = size <= 5 ? level >> (5 - size) : level << (size - 5);
  return uint16_t((value << shift) & ChannelMask(shift, size));
}

void BuildLayoutValues(GenericLayoutValues* v, const PixelLayout& l) {
  v->extra_mask = ChannelMask(l.extra_shift, l.extra_size);
  v->red_mask = ChannelMask(l.red_shift, l.red_size);
  v->green_mask = ChannelMask(l.green_shift, l.green_size);
  v->blue_mask = ChannelMask(l.blue_shift, l.blue_size);
  v->red_green_mask = uint16_t(v->red_mask | v->green_mask);
  v->red_blue_mask = uint16_t(v->red_mask | v->blue_mask);
  v->green_blue_mask = uint16_t(v->green_mask | v->blue_mask);
  v->red_mask_x32 = uint32_t(v->red_mask) << 5;
  v->green_mask_x32 = uint32_t(v->green_mask) << 5;
  v->blue_mask_x32 = uint32_t(v->blue_mask) << 5;
  v->channel_mask = uint16_t(v->red_mask | v->green_mask | v->blue_mask);
  auto without_low_bit = [](uint8_t shift, uint8_t size) {
    const uint16_t mask = ChannelMask(shift, size);
    return uint16_t(mask & ~(mask & -mask));   // the channel's lowest bit cleared
  };
  v->half_mask = uint16_t(without_low_bit(l.red_shift, l.red_size) | without_low_bit(l.green_shift, l.green_size) |
                          without_low_bit(l.blue_shift, l.blue_size));
  v->low_bit_mask = uint16_t(v->half_mask ^ v->channel_mask);
  v->clear_pixel = 0;

  BuildGreyTables(v, l);
  for (uint32_t k = 0; k < 32; ++k) {
    const uint16_t grey =
        uint16_t(LevelInChannel(k, l.red_shift, l.red_size) | LevelInChannel(k, l.green_shift, l.green_size) |
                 LevelInChannel(k, l.blue_shift, l.blue_size));
    v->grey_ramp[2 * k] = grey;
    v->grey_ramp[2 * k + 1] = grey;
  }
  const uint8_t copy[6] = {l.red_size, l.red_shift, l.blue_size, l.blue_shift, l.green_size, l.green_shift};
  std::copy(copy, copy + 6, v->output_channel_layout);

  const uint32_t r = v->red_mask, g = v->green_mask, b = v->blue_mask;
  for (uint32_t i = 0; i < 32; ++i) {
    uint32_t e = (((31 - i) * b + 16) >> 5) & b;
    e |= ((i * r + 16) >> 5) & r;
    v->false_colour_ramp[i] = uint16_t(e);
  }
  for (uint32_t j = 0; j < 16; ++j) {
    const uint32_t gj = ((j * g + 8) >> 4) & g;
    v->false_colour_ramp[j] = uint16_t(v->false_colour_ramp[j] | gj);
    v->false_colour_ramp[31 - j] = uint16_t(v->false_colour_ramp[31 - j] | gj);
  }
}

// Floor division by 8 of any int32.
int64_t BlocksOf(int32_t v) { return int64_t(v) >> 3; }

}   // namespace

void SetupOutputGeneric(int32_t w, int32_t h, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y, int32_t clip_w,
                        int32_t clip_h, uint32_t flags, GenericState* state, int32_t output_w, int32_t output_h,
                        uint8_t* output, const PixelLayout& layout, int32_t effect) {
  GenericState& s = *state;
  const uint32_t out_w = output_w > 0 ? uint32_t(output_w) : 0;
  const uint32_t out_h = output_h > 0 ? uint32_t(output_h) : 0;
  s.has_operations = 0;
  s.output_blocks_across = int32_t(out_w >> 3);
  // Rows of the output lie a whole number of blocks apart, so the placement's
  // rows are counted in that stride (the output width when it is a multiple
  // of 8, as the player's always is).
  s.placement_offset = ((uint32_t(y) & 7) * (out_w & ~7u) + (uint32_t(x) & 7)) * 2;
  s.output_blocks_down = int32_t(out_h >> 3);
  // A movie smaller than a block (or of a negative size) has no records.
  s.source_blocks_down = h > 0 ? h >> 3 : 0;
  s.source_blocks_across = w > 0 ? w >> 3 : 0;
  s.open_flags = flags;

  BuildLayoutValues(&generic_layout, layout);

  s.effect_mode = effect;
  if (effect == 1 || (effect >= 11 && effect < kColourEffectCount))
    generic_layout.clear_pixel = generic_layout.channel_mask;

  const int64_t left = BlocksOf(clip_x), top = BlocksOf(clip_y);
  const uint32_t clip_across = uint32_t(clip_w) >> 3, clip_down = uint32_t(clip_h) >> 3;
  const int64_t across = s.output_blocks_across, down = s.output_blocks_down;
  const int64_t right = clip_across == 0 ? across : left + clip_across;
  const int64_t bottom = clip_down == 0 ? down : top + clip_down;
  // The placement below a whole block shifts every block right and down; a
  // block whose shifted pixels would pass the output's edge is not shown.
  const int64_t last_column = (x & 7) ? across - 2 : across - 1;
  const int64_t last_row = (y & 7) ? down - 2 : down - 1;
  const int64_t x_blocks = BlocksOf(x), y_blocks = BlocksOf(y);

  const uint64_t wanted = uint64_t(s.source_blocks_across) * uint64_t(s.source_blocks_down);
  s.record_count = uint32_t(std::min<uint64_t>(wanted, s.records.size()));
  const bool keep_inside = flags & kGenericKeepInside;
  const uint32_t stride = uint32_t(across) * 16;

  // Backwards, so that every block not shown after the last shown one reads
  // kBlockListEnd.
  int32_t marker = kBlockListEnd;
  for (uint32_t n = s.record_count; n-- > 0;) {
    OutputBlockRecord& r = s.records[n];
    const int64_t column = int64_t(n % uint32_t(s.source_blocks_across)) + x_blocks;
    const int64_t row = int64_t(n / uint32_t(s.source_blocks_across)) + y_blocks;
    bool shown = column >= 0 && column <= last_column && row >= 0 && row <= last_row;
    if (shown) {
      const bool inside = left <= column && column < right && top <= row && row < bottom;
      shown = keep_inside ? inside : !inside;
    }
    if (!shown) {
      r.output_offset = marker;
      continue;
    }
    // Offsets stay below bit 30, the image mark.
    const uint64_t offset = uint64_t(row) * stride * 8 + uint64_t(column) * 16;
    if (offset + 8 * uint64_t(stride) > uint64_t(kOffsetMask)) {
      r.output_offset = marker;
      continue;
    }
    r.output_column = int32_t(column);
    r.output_row = int32_t(row);
    r.output_offset = int32_t(offset);
    if ((flags & kGenericClearFill) && output != nullptr) {
      // KEPT: the fill covers the block's whole cell, without the placement
      // below a block, as the decoder's first frame overwrites it anyway.
      uint8_t* cell = output + r.output_offset;
      for (uint32_t row_in_cell = 0; row_in_cell < 8; ++row_in_cell) {
        for (uint32_t i = 0; i < 8; ++i) StorePixel(cell + row_in_cell * stride + 2 * i, generic_layout.clear_pixel);
      }
    }
    marker = kBlockNotDrawn;
  }
}
