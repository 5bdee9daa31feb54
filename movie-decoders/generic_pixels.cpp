// Pixel work of the generic module: codebook entries with the colour effects
// (on 15-bit stream colours), and blends, grey effects, the block mean and
// the effect-code stores (on pixels of the output layout).
#include <array>

#include "movie-decoders/generic_output.h"

namespace {

// Luma of a 15-bit colour at twice the 5-bit scale (0 to 61), weights 0.299,
// 0.587 and 0.114, each table rounded down on its own. KEPT: so white comes
// out at grey level 30, not 31.
constexpr std::array<uint8_t, 256> MakeLumaHigh() {
  std::array<uint8_t, 256> t{};
  // h is a colour's high byte: bits 2-6 are red, and bits 0-1 are the top two bits of green, each
  // worth 8, hence 587 x 8 = 4696. White gives (299 x 31 + 4696 x 3) / 500 = 46.
  for (uint32_t h = 0; h < 256; ++h) t[h] = uint8_t((299 * ((h >> 2) & 31) + 4696 * (h & 3)) / 500);
  return t;
}
constexpr std::array<uint8_t, 256> MakeLumaLow() {
  std::array<uint8_t, 256> t{};
  // l is the low byte: bits 5-7 are green's low three bits and bits 0-4 blue. White gives (587 x 7
  // + 114 x 31) / 500 = 15, so 46 + 15 = 61 picks ramp entry 61, which is level 30.
  for (uint32_t l = 0; l < 256; ++l) t[l] = uint8_t((587 * (l >> 5) + 114 * (l & 31)) / 500);
  return t;
}
constexpr std::array<uint16_t, 128> MakeGreyRamp() {
  std::array<uint16_t, 128> t{};
  // Index i gives grey level i / 2 in all three 5-bit channels, since 0x421 has one bit at the
  // bottom of each; 128 entries cover any sum of the two tables, which is at most 61.
  for (uint32_t i = 0; i < 128; ++i) t[i] = uint16_t((i >> 1) * 0x421);
  return t;
}
constexpr std::array<uint8_t, 256> LumaHigh = MakeLumaHigh();
constexpr std::array<uint8_t, 256> LumaLow = MakeLumaLow();
constexpr std::array<uint16_t, 128> GreyRamp = MakeGreyRamp();

uint16_t GreyOf15(uint16_t c) { return GreyRamp[LumaHigh[(c >> 8) & 0xFF] + LumaLow[c & 0xFF]]; }

// One channel of 5 bits brought to an output channel of `size` bits at `shift`.
inline uint32_t ChannelTo(uint32_t v, uint8_t size, uint8_t shift) {
  if (size > 16) size = 16;
  // Widens by shifting left (green 31 into 6 bits gives 62) or narrows by dropping low bits; a
  // shift of 16 or more lies outside the 16-bit pixel, so the channel adds nothing.
  const uint32_t value = size <= 5 ? v >> (5 - size) : v << (size - 5);
  return shift < 16 ? value << shift : 0;
}

}   // namespace

uint32_t MakeGreyGeneric(uint32_t pair) {
  // Bits 15 and 31 are dropped, so each half is taken as a 15-bit colour before its grey is looked
  // up.
  return uint32_t(GreyOf15(uint16_t(pair & 0x7FFF))) | uint32_t(GreyOf15(uint16_t((pair >> 16) & 0x7FFF))) << 16;
}

uint16_t ApplyColourEffect(int32_t effect, uint16_t c) {
  c &= 0x7FFF;
  if (effect < 3 || effect >= kColourEffectCount) {
    if (effect == 1) return uint16_t(c ^ 0x7FFF);
    // 0x7BDE clears each channel's lowest bit so the shift halves every channel without a bit
    // spilling into the next: 0x7FFF becomes 0x3DEF.
    if (effect == 2) return uint16_t((c & 0x7BDE) >> 1);
    return c;   // 0, and modes outside the table
  }
  // Modes 3 to 10 keep chosen channels of the grey g, modes 11 to 17 those of its inverse n, with
  // 0x7C00 red, 0x03E0 green and 0x001F blue.
  const uint16_t g = GreyOf15(c);
  const uint16_t n = uint16_t(~g & 0x7FFF);
  switch (effect) {
    case 3:
      return g;
    case 4:
      return uint16_t(g & 0x7C00);
    case 5:
      return uint16_t(g & 0x03E0);
    case 6:
      return uint16_t(g & 0x001F);
    case 7:
      return uint16_t(g & 0x7FE0);
    case 8:
      return uint16_t(g & 0x7C1F);
    case 9:
      return uint16_t(g & 0x03FF);
    case 10:
      return uint16_t((g & 0x7BDE) >> 1);
    case 11:
      return n;
    case 12:
      return uint16_t(n & 0x7C00);
    case 13:
      return uint16_t(n & 0x03E0);
    case 14:
      return uint16_t(n & 0x001F);
    case 15:
      return uint16_t(n & 0x7FE0);
    case 16:
      return uint16_t(n & 0x7C1F);
    default:
      return uint16_t(n & 0x03FF);   // 17
  }
}

uint16_t ConvertColourGeneric(uint16_t c) {
  const uint8_t* l = generic_layout.output_channel_layout;   // red size, shift, blue size, shift, green size, shift
  const uint32_t out =
      ChannelTo((c >> 10) & 31, l[0], l[1]) | ChannelTo(c & 31, l[2], l[3]) | ChannelTo((c >> 5) & 31, l[4], l[5]);
  // extra_mask is ORed in so the layout's extra field is set on every converted colour; with red
  // of size 5 at shift 11, a red of 31 lands at 0xF800.
  return uint16_t(out | generic_layout.extra_mask);
}

// The effect works on the 15-bit stream colours before conversion, so its masks refer to the
// stream layout; only pattern bits 0 to 3 are read, one per entry pixel.
CodebookEntry MakeEntryGeneric(uint32_t pattern, uint16_t colour_a, uint16_t colour_b, int32_t effect) {
  const uint16_t a = ConvertColourGeneric(ApplyColourEffect(effect, colour_a));
  const uint16_t b = ConvertColourGeneric(ApplyColourEffect(effect, colour_b));
  CodebookEntry e;
  for (uint32_t i = 0; i < 4; ++i) e.pixel[i] = (pattern >> i) & 1 ? b : a;
  return e;
}

bool ReadCodebookEntriesGeneric(BitReader* reader, CodebookEntry* destination, uint32_t count, int32_t effect) {
  // The builder narrows the stream colours to 16 bits and captures the effect by value;
  // ApplyColourEffect then drops bit 15.
  auto build = [effect](uint32_t pattern, uint32_t a, uint32_t b) {
    return MakeEntryGeneric(pattern, uint16_t(a), uint16_t(b), effect);
  };
  return ReadCodebookEntries(reader, destination, count, build);
}

// ---------------------------------------------------------------------------

namespace {

struct ChannelField {
  uint8_t shift, size;
};
// Red, green and blue of the current layout.
inline void Channels(ChannelField out[3]) {
  const uint8_t* l = generic_layout.output_channel_layout;
  out[0] = {l[1], l[0]};
  out[1] = {l[5], l[4]};
  out[2] = {l[3], l[2]};
}

// Zero for an absent field or one lying wholly beyond 16 bits, which callers then skip; a size of
// 6 gives 63.
inline uint32_t FieldMax(const ChannelField& f) {
  if (f.size == 0 || f.shift >= 16) return 0;
  return f.size >= 16 ? 0xFFFFu : (1u << f.size) - 1;
}

}   // namespace

uint16_t BlendPixelsGeneric(uint32_t j, uint16_t a, uint16_t b) {
  // Weight k of a out of 32: j itself up to 32, else 64 - j, so j = 40 gives 24, and a channel of
  // 31 against 0 becomes (24 x 31) >> 5 = 23.
  const uint32_t k = j <= 32 ? j : 64 - (j & 63);
  // The three exact weights skip the per-channel arithmetic; for 16, AveragePixels floors the same
  // way (16a + 16b) >> 5 would.
  if (k == 0) return b;
  if (k == 32) return a;
  if (k == 16) return AveragePixels(a, b);
  ChannelField f[3];
  Channels(f);
  uint32_t out = 0;
  for (const ChannelField& c : f) {
    const uint32_t max = FieldMax(c);
    if (max == 0) continue;
    const uint32_t av = (uint32_t(a) >> c.shift) & max, bv = (uint32_t(b) >> c.shift) & max;
    out |= (((k * av + (32 - k) * bv) >> 5) & max) << c.shift;
  }
  // channel_mask clears the extra field bits from the mixed result.
  return uint16_t(out & generic_layout.channel_mask);
}

uint16_t ApplyGreyEffectGeneric(uint32_t n, uint16_t g) {
  const GenericLayoutValues& v = generic_layout;
  // The inverse serves modes 9 to 14; mode 8 instead flips only the channel bits, keeping any
  // other bits of g.
  const uint16_t ng = uint16_t(~g);
  switch (n & 15) {
    case 0:
      return g;
    case 1:
      return uint16_t(g & v.red_mask);
    case 2:
      return uint16_t(g & v.green_mask);
    case 3:
      return uint16_t(g & v.blue_mask);
    case 4:
      return uint16_t(g & v.red_green_mask);
    case 5:
      return uint16_t(g & v.red_blue_mask);
    case 6:
      return uint16_t(g & v.green_blue_mask);
    case 7:
      return uint16_t((g & v.half_mask) >> 1);
    case 8:
      return uint16_t(g ^ v.channel_mask);
    case 9:
      return uint16_t(ng & v.red_mask);
    case 10:
      return uint16_t(ng & v.green_mask);
    case 11:
      return uint16_t(ng & v.blue_mask);
    case 12:
      return uint16_t(ng & v.red_green_mask);
    case 13:
      return uint16_t(ng & v.red_blue_mask);
    case 14:
      return uint16_t(ng & v.green_blue_mask);
    default:
      // The false-colour ramp is indexed by the low five bits of g.
      return v.false_colour_ramp[g & 0x1F];   // 15
  }
}

void BlockMeanGeneric(const uint8_t* block_pixels) {
  // Per channel, whatever the layout: the sum of the 64 values over 64.
  ChannelField f[3];
  Channels(f);
  uint32_t sum[3] = {0, 0, 0};
  for (uint32_t i = 0; i < 64; ++i) {
    const uint32_t p = LoadPixel(block_pixels + 2 * i);
    // A channel of size 5 sums to at most 64 x 31 = 1984, and the shift by 6 below divides by 64
    // rounding down, giving back 31.
    for (int c = 0; c < 3; ++c) sum[c] += (p >> (f[c].shift & 15)) & FieldMax(f[c]);
  }
  uint32_t mean = 0;
  for (int c = 0; c < 3; ++c) {
    // Absent channels stay 0, and no extra field bits are set in the mean.
    if (FieldMax(f[c]) != 0) mean |= (sum[c] >> 6) << f[c].shift;
  }
  block_mean_colour = uint16_t(mean);
}

EffectStore StoreWithEffect(uint8_t code, uint16_t p) {
  const GenericLayoutValues& v = generic_layout;
  // Codes without bit 0x40 (0x00-0x3F and the chain operations 0x80-0xBF) store the decoded pixel
  // unchanged.
  if ((code & 0x40) == 0) return {true, p};
  // Codes 0x40-0x42 store nothing, so the output keeps the pixel already there.
  if (code < 0x43) return {false, p};
  if (code == 0x43) return {true, uint16_t(p ^ v.channel_mask)};
  if (code < 0x80) return {true, uint16_t((p & v.half_mask) >> 1)};
  // Reached only for 0xC0-0xCF: code - 0xC0 selects grey effect 0 to 15, applied to the pixel's
  // grey.
  if (code < 0xD0) return {true, ApplyGreyEffectGeneric(code - 0xC0u, GreyOfPixel(p))};
  return {true, p};   // 0xD0-0xFF have no effect: the pixel as decoded
}

// Uses the same code ranges as StoreWithEffect, on a pixel already in the output, except that
// 0x40-0x42 take the overlay's pixel instead of keeping the old one.
uint16_t ApplyConversionEffects(uint8_t code, uint16_t p, uint16_t image_pixel) {
  const GenericLayoutValues& v = generic_layout;
  if ((code & 0x40) == 0) return p;
  if (code < 0x43) return image_pixel;
  if (code == 0x43) return uint16_t(p ^ v.channel_mask);
  if (code < 0x80) return uint16_t((p & v.half_mask) >> 1);
  if (code < 0xD0) return ApplyGreyEffectGeneric(code - 0xC0u, GreyOfPixel(p));
  return p;   // 0xD0-0xFF: unchanged
}
