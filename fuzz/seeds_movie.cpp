// Seeds for fuzz_movie: writer-made frames for every decoder, output mode
// and placement, and writer-made movie files for the reader.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/movie_file_writer.h"

namespace {

struct Size {
  int32_t w, h;
};
// The picture sizes of fuzz_movie's placements, by placement number.
const Size kSizes[] = {{320, 240}, {320, 160}, {64, 64}, {1200, 240}, {8, 64}, {0, 0}, {100, 61}, {640, 480}};

// Concatenates count encoded frames; a side under 8 gives no bytes, so the 0x0 placement's seeds
// are the mode byte alone.
std::vector<uint8_t> Frames(int32_t w, int32_t h, const MovieEncoderOptions& options, int count) {
  std::vector<uint8_t> out;
  if (w < 8 || h < 8) return out;
  MovieEncoder encoder(w, h, options);
  // h & ~1 rounds the height down to even: 61 gives 60.
  MoviePicture picture = MakeTwoColourPicture(w, h & ~1, 9);
  for (int f = 0; f < count; ++f) {
    // Later frames pass the block range 0 to w/8*(h/8)-1 (0..63 for 64x64) and the frame number,
    // so each frame differs from the one before it.
    if (f > 0) picture = ChangeBlocks(picture, {0, uint32_t(w / 8 * (h / 8)) - 1}, uint32_t(f));
    const std::vector<uint8_t> frame = encoder.EncodeFrame(picture);
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

KelvSeedList MakeSeeds() {
  KelvSeedList seeds;
  for (uint8_t placement = 0; placement < 8; ++placement) {
    for (uint8_t output : {0, 1, 2, 3, 0x20, 0x21, 0x22, 0x23}) {
      // Bits 0-1 pick the output, bits 2-4 the placement, 0x20 the normal-size decoder, and 0x40
      // is set on odd placements for the 65536 bank granularity; placement 3 with output 0x21
      // gives 0x21|0x0C|0x40 = 0x6D, bit 7 clear for the decoders.
      const uint8_t mode = uint8_t(output | placement << 2 | (placement % 2 ? 0x40 : 0));
      MovieEncoderOptions options;
      if (output & 0x20) options.rule = PatternRule::kPlain;   // the normal-size decoder
      options.skip_unchanged = true;
      options.books = output & 1 ? CodebookUse::kCodebook2Only : CodebookUse::kAllThree;
      const Size size = kSizes[placement];
      // Large pictures make large seeds: one frame of them is enough.
      const int frames = size.w * size.h > 100000 ? 1 : 3;
      std::vector<uint8_t> seed = {mode};
      const std::vector<uint8_t> body = Frames(size.w, size.h, options, frames);
      seed.insert(seed.end(), body.begin(), body.end());
      seeds.push_back(seed);
    }
  }
  // Two movie-file seeds follow, each behind 0x80, which sends fuzz_movie to the header reader:
  // two chunks of the same frames, the second with an empty second part, then written again with
  // 2048-byte chunk alignment.
  MovieFilePlan plan = DefaultMoviePlan(64, 64, 2);
  const std::vector<uint8_t> frames = Frames(64, 64, MovieEncoderOptions{}, 2);
  plan.chunks.push_back({frames, std::vector<uint8_t>(100, 0x80)});
  plan.chunks.push_back({frames, std::vector<uint8_t>(0)});
  const std::string file = WriteMovieFile(plan);
  std::vector<uint8_t> seed = {0x80};
  seed.insert(seed.end(), file.begin(), file.end());
  seeds.push_back(seed);
  plan.chunk_align = 2048;
  const std::string aligned = WriteMovieFile(plan);
  seed = {0x80};
  seed.insert(seed.end(), aligned.begin(), aligned.end());
  seeds.push_back(seed);
  return seeds;
}

// A namespace-scope object, so it is constructed, and registers its writer, during static
// initialization before main runs.
const KelvSeedWriter writer(
    "fuzz_movie", +[] { return MakeSeeds(); });

}   // namespace
