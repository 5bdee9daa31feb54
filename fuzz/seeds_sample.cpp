// Seed samples for fuzz_sample: RIFF WAVE images and raw data from the test
// sound writer, each under every loading mode (the first byte).
#include "fuzz/seeds.h"
#include "tests/support/sound_writer.h"

static KelvSeedWriter sample_seeds(
    "fuzz_sample", +[] {
      KelvSeedList images = {
          sound_writer::Wave(8, 1, 11025, sound_writer::Constant8(200, 300)),
          sound_writer::Wave(16, 2, 22050, std::vector<uint8_t>(400, 0x40)),
          sound_writer::Wave(8, 1, 11025, sound_writer::Constant8(100, 50), 1000),
          sound_writer::Constant8(90, 5000),
      };
      KelvSeedList seeds;
      for (uint8_t mode = 0; mode < 5; ++mode)
        for (const auto& image : images) {
          std::vector<uint8_t> seed{mode};
          seed.insert(seed.end(), image.begin(), image.end());
          seeds.push_back(seed);
        }
      return seeds;
    });
