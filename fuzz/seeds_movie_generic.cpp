// Seeds for fuzz_movie_generic: encoder-made frames for every placement and
// layout, with images of effect codes and operations.
#include "fuzz/seeds.h"
#include "tests/support/movie_encoder.h"

namespace {

// Width and height of a movie in pixels.
struct Size {
  int32_t w, h;
};
// The movie sizes of fuzz_movie_generic's placements, by placement number.
const Size kSizes[] = {{64, 48}, {64, 48}, {64, 48}, {64, 48}, {100, 61}, {64, 48}, {7, 7}, {160, 8}};

// Builds 32 seeds, one for each placement 0 to 7 and layout 0 to 3. Each holds three header bytes,
// then 256 code bytes, then three encoded frames when the movie is at least 8 by 8.
KelvSeedList MakeSeeds() {
  KelvSeedList seeds;
  for (uint8_t placement = 0; placement < 8; ++placement) {
    for (uint8_t layout = 0; layout < 4; ++layout) {
      // Packs the layout into bits 0 and 1, the placement into bits 2 to 4, bit 5 for odd layouts
      // and placement % 3 into bits 6 and 7; placement 5 with layout 3 gives 0xB7.
      const uint8_t mode = uint8_t(layout | placement << 2 | (layout & 1 ? 0x20 : 0) | (placement % 3) << 6);
      std::vector<uint8_t> seed = {mode, uint8_t(placement * 5 + layout), uint8_t(layout * 9)};
      for (uint32_t i = 0; i < 256; ++i) {
        static const uint8_t kCodes[] = {0x00, 0x40, 0x43, 0x44, 0xC3, 0xCF, 0x80, 0x81,
                                         0x82, 0x83, 0x84, 0x90, 0xA4, 0xB0, 0xD5};
        // kCodes has 15 entries and 7 is coprime to 15, so every 15 steps visit every code once,
        // starting at an offset set by placement plus layout.
        seed.push_back(kCodes[(i * 7 + placement + layout) % sizeof kCodes]);
      }
      const Size size = kSizes[placement];
      // Placement 6 (7 by 7) gets only the header and codes, with no frames.
      if (size.w >= 8 && size.h >= 8) {
        MovieEncoderOptions options;
        options.rule = PatternRule::kPlain;
        options.skip_unchanged = true;
        // Odd layouts use only codebook 2, matching bit 5 of the mode byte.
        options.books = layout & 1 ? CodebookUse::kCodebook2Only : CodebookUse::kAllThree;
        MovieEncoder encoder(size.w, size.h, options);
        // The height is rounded down to even: 61 becomes 60.
        MoviePicture picture = MakeTwoColourPicture(size.w, size.h & ~1, 11);
        for (uint32_t f = 0; f < 3; ++f) {
          // Frames 1 and 2 change blocks 0 and f and the last 8-by-8 block; 64 by 48 has 8 * 6 =
          // 48 blocks, so that block is 47.
          if (f > 0) picture = ChangeBlocks(picture, {0, f, uint32_t(size.w / 8 * (size.h / 8)) - 1}, f);
          const std::vector<uint8_t> frame = encoder.EncodeFrame(picture);
          seed.insert(seed.end(), frame.begin(), frame.end());
        }
      }
      seeds.push_back(seed);
    }
  }
  return seeds;
}

const KelvSeedWriter writer(
    "fuzz_movie_generic", +[] { return MakeSeeds(); });

}   // namespace
