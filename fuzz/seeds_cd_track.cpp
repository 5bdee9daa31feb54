// Seed track files for fuzz_cd_track: a short WAV at the output rate and at
// another, and an Ogg Vorbis file, each under its kind's first byte.
#include <cmath>

#include "fuzz/seeds.h"
#include "tests/support/sound_writer.h"
#include "tests/support/track_writer.h"

namespace {

// Stereo frames of a 440 Hz sine at amplitude 8000, each value pushed twice for left and right, so
// Tone(22050, 2205) gives 4410 values, a tenth of a second.
std::vector<int16_t> Tone(int32_t rate, int32_t frames) {
  std::vector<int16_t> v;
  for (int32_t f = 0; f < frames; ++f) {
    const int16_t s = int16_t(std::lrint(8000.0 * std::sin(2.0 * M_PI * 440.0 * f / rate)));
    v.push_back(s);
    v.push_back(s);
  }
  return v;
}

// Writes each sample as two little-endian bytes: 0x1234 gives 0x34, 0x12, and -1 gives 0xFF, 0xFF.
std::vector<uint8_t> Bytes16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes;
  for (int16_t s : samples) {
    bytes.push_back(uint8_t(uint16_t(s)));
    bytes.push_back(uint8_t(uint16_t(s) >> 8));
  }
  return bytes;
}

// The leading byte is the kind fuzz_cd_track reads modulo 3: 0 makes the rest a WAV file, 2 an Ogg
// Vorbis file.
std::vector<uint8_t> Tagged(uint8_t kind, const std::vector<uint8_t>& file) {
  std::vector<uint8_t> seed{kind};
  seed.insert(seed.end(), file.begin(), file.end());
  return seed;
}

}   // namespace

static KelvSeedWriter cd_track_seeds(
    "fuzz_cd_track", +[] {
      KelvSeedList seeds;
      seeds.push_back(Tagged(0, sound_writer::Wave(16, 2, 22050, Bytes16(Tone(22050, 2205)))));
      seeds.push_back(Tagged(0, sound_writer::Wave(16, 2, 44100, Bytes16(Tone(44100, 4410)))));
      seeds.push_back(Tagged(0, sound_writer::Wave(8, 1, 11025, sound_writer::Constant8(200, 1100))));
      const std::string ogg = track_writer::EncodeOggVorbis(22050, 2, Tone(22050, 4410));
      // An empty encoding is skipped, so the seeds then hold only the three WAV files.
      if (!ogg.empty()) seeds.push_back(Tagged(2, std::vector<uint8_t>(ogg.begin(), ogg.end())));
      return seeds;
    });
