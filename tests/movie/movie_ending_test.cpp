// How a movie ends as a player sees and hears it: every frame on the screen
// and every sample of its sound out of the speakers, wherever in the two
// sound buffers the sound happens to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "movie/fmv_glue.h"
#include "movie/movie_glue.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/files.h"
#include "platform/machine/machine.h"
#include "platform/machine/sound_kit.h"
#include "platform/sound.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/movie_file_writer.h"
#include "tests/support/sound_writer.h"

namespace {

constexpr int32_t kWidth = 32, kHeight = 24;
constexpr int32_t kFramesPerChunk = 2;
constexpr int32_t kSoundPerChunk = 1764;   // 8-bit mono at 11025 Hz: two frames' worth at 12.5 a second
constexpr int16_t kLoud = 16384;           // (0xC0 - 128) x 256: what a sound byte becomes

// `chunks` chunks of two frames, each followed by its sound: a square wave of
// 0x40 and 0xC0 bytes, never the silent 0x80.
std::string MovieBytes(int32_t chunks) {
  MovieFilePlan plan = DefaultMoviePlan(kWidth, kHeight, kFramesPerChunk);
  MovieEncoderOptions options;
  options.books = CodebookUse::kCodebook2Only;
  MovieEncoder encoder(kWidth, kHeight, options);
  for (int32_t c = 0; c < chunks; ++c) {
    MovieFileChunk chunk;
    for (int32_t f = 0; f < kFramesPerChunk; ++f) {
      const std::vector<uint8_t> frame =
          encoder.EncodeFrame(MakeTwoColourPicture(kWidth, kHeight, uint32_t(c * kFramesPerChunk + f)));
      chunk.video.insert(chunk.video.end(), frame.begin(), frame.end());
    }
    for (int32_t i = 0; i < kSoundPerChunk; ++i) chunk.sound.push_back(((i / 8) & 1) ? 0xC0 : 0x40);
    plan.chunks.push_back(chunk);
  }
  return WriteMovieFile(plan);
}

class MovieEndingTest : public MachineTest {};

TEST_F(MovieEndingTest, EveryFrameAndEverySamplePlayWhereverTheSoundEnds) {
  // The sound buffers hold 44100 bytes: 4 seconds of this sound each.
  struct Case {
    const char* where;
    int32_t chunks;
  } cases[] = {
      {"inside the first buffer (0.96 s)", 6},
      {"part-way through the second buffer (7.36 s)", 46},
      {"exactly at the end of the second buffer (8 s)", 50},
      {"part-way through a refilled first buffer (9.92 s)", 62},
  };
  dir_.Write("hmiset.cfg", sound_writer::Hmiset(0xe016, 0x220, 1, 5));
  for (const Case& c : cases) {
    ResetProgramState();
    MachineSetDataRoot(dir_.path());
    ASSERT_EQ(StartSoundDevice(5), 1);
    dir_.Write("fmv/cafe.rpl", MovieBytes(c.chunks));
    const int32_t frames = c.chunks * kFramesPerChunk;
    const int64_t sound_bytes = int64_t(c.chunks) * kSoundPerChunk;
    const int64_t start = MachineNowNs();
    EXPECT_EQ(S_PlayMovie(0, 1), 1) << c.where;
    const double seconds = double(MachineNowNs() - start) / kSecondNs;
    ASSERT_EQ(movie_plays.size(), 1u) << c.where;
    EXPECT_EQ(movie_plays[0].error, kRplOk) << c.where;
    EXPECT_EQ(movie_plays[0].frames_decoded, frames) << c.where;
    // Each sound byte is two output frames at the kit's 22050 Hz, in one
    // unbroken run from the first to the last.
    const std::vector<int16_t>& audio = HeadlessAudio();
    int64_t loud = 0, first = -1, last = -1;
    for (size_t f = 0; f < audio.size() / 2; ++f) {
      if (std::abs(audio[2 * f]) != kLoud) continue;
      ++loud;
      if (first < 0) first = int64_t(f);
      last = int64_t(f);
    }
    EXPECT_EQ(loud, 2 * sound_bytes) << c.where;
    EXPECT_EQ(last - first + 1, 2 * sound_bytes) << c.where;
    // It ends when picture and sound are through, not earlier or much later.
    EXPECT_NEAR(seconds, double(frames) / 12.5, 0.1) << c.where;
    for (int32_t v = 0; v < kKitVoices; ++v) EXPECT_EQ(KitSampleDone(GetSoundDriverHandle(), v), 1) << v;
    StopSoundDevice();
  }
}

}  // namespace
