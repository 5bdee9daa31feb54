// The normal-size decoder as the movie player reaches it: the codec's output
// set-up and frame dispatch, and a whole movie opened with the normal-size
// flags, played with its sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "movie-decoders/decode_normal.h"
#include "movie/codec.h"
#include "movie/fmv_glue.h"
#include "movie/movie_display.h"
#include "movie/movie_glue.h"
#include "movie/rpl_state.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/sound_kit.h"
#include "platform/machine/video.h"
#include "platform/sound.h"
#include "tests/movie/normal_decode_util.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/movie_file_writer.h"
#include "tests/support/movie_normal_screen.h"
#include "tests/support/sound_writer.h"

namespace {

class NormalCodecTest : public MachineTest {
 protected:
  void TearDown() override {
    RplCloseCodec(codec_);
    MachineTest::TearDown();
  }
  MovieCodec* codec_ = nullptr;
};

TEST_F(NormalCodecTest, OutputSetUpAndDispatchDrawFramesAtNormalSize) {
  struct Case {
    const char* what;
    std::vector<VesaModeInfo> modes;
    bool rgb565;
    int window;
  };
  const Case cases[] = {
      {"15 bits, window A, 64 KB steps", {VesaStandardMode(0x110), VesaStandardMode(0x111)}, false, 0},
      {"16 bits, window B, 4 KB steps", {VesaStandardMode(0x111, 4, true)}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetProgramState();
    VideoCardConfig config;
    config.modes = c.modes;
    VideoConfigure(config);
    int32_t w = 0, h = 0;
    // Placed at (12, 100): block column 1, row 12, inside a clip window.
    ASSERT_EQ(RplOpenCodec(&codec_, 200, 160, 12, 100, 0, 0, 640, 400, 0x05, &w, &h), kRplOk);
    ASSERT_EQ(RplOpenDisplay(), kRplOk);
    ASSERT_EQ(rpl_display.bits_per_pixel, c.rgb565 ? 16 : 15);
    ASSERT_EQ(RplSetupOutput(codec_, rpl_display.screen_pointer, 0), kRplOk);
    EXPECT_EQ(codec_->context->set_up_done, 1);
    const BlockList expected_list = NormalList(200, 160, 12, 100, 0, 0, 640, 400, 1);
    EXPECT_EQ(codec_->context->block_list->words, expected_list.words);
    const MoviePicture picture = MakeTwoColourPicture(200, 160, 9);
    std::vector<uint8_t> ring = MovieEncoder(200, 160, NormalOptions()).EncodeFrame(picture);
    codec_->context->frame_pointer = ring.data();
    codec_->context->frame_limit = ring.data() + ring.size();
    VesaClearBankMoves();
    EXPECT_EQ(RplDecodeFrame(codec_, nullptr, rpl_display.screen_pointer, 0, 0), kRplOk);
    EXPECT_EQ(LastNormalFrameEnd(c.rgb565), DirectFrameEnd::kFinished);
    ASSERT_FALSE(VesaBankMoves().empty());
    for (const VesaBankMove& m : VesaBankMoves()) EXPECT_EQ(m.window, c.window);
    const std::vector<uint8_t> expected =
        ExpectedNormalScreen(picture, expected_list, c.rgb565, std::vector<uint8_t>(kScreenBytes, 0));
    EXPECT_EQ(std::memcmp(VideoMemory(), expected.data(), kScreenBytes), 0);
    RplCloseCodec(codec_);
    codec_ = nullptr;
  }
}

TEST_F(NormalCodecTest, ANewPlacementTakesEffectAtTheNextOutputSetUp) {
  int32_t w = 0, h = 0;
  ASSERT_EQ(RplOpenCodec(&codec_, 64, 48, 0, 0, 0, 0, 640, 480, 0x05, &w, &h), kRplOk);
  ASSERT_EQ(RplOpenDisplay(), kRplOk);
  ASSERT_EQ(RplSetupOutput(codec_, rpl_display.screen_pointer, 0), kRplOk);
  EXPECT_EQ(codec_->context->block_list->words, NormalList(64, 48, 0, 0, 0, 0, 640, 480, 1).words);
  // Blocks outside a clip window at (16, 8) now.
  ASSERT_EQ(RplSetPlacement(codec_, 16, 8, 0, 0, 48, 32, 0x04), kRplOk);
  EXPECT_EQ(codec_->context->block_list->words, NormalList(64, 48, 0, 0, 0, 0, 640, 480, 1).words);
  ASSERT_EQ(RplSetupOutput(codec_, rpl_display.screen_pointer, 0), kRplOk);
  EXPECT_EQ(codec_->context->block_list->words, NormalList(64, 48, 16, 8, 0, 0, 48, 32, 0).words);
}

// ---- A whole movie at normal size ------------------------------------------

class NormalMovieTest : public MachineTest {
 protected:
  void WriteMovie(int32_t number, const std::string& bytes) {
    std::string name = fmv_file_names[number];
    std::replace(name.begin(), name.end(), '\\', '/');
    dir_.Write(name, bytes);
  }
};

TEST_F(NormalMovieTest, AMovieOpenedWithTheNormalSizeFlagsPlaysToItsEndWithItsSound) {
  dir_.Write("hmiset.cfg", sound_writer::Hmiset(0xe016, 0x220, 1, 5));
  ASSERT_EQ(StartSoundDevice(5), 1);
  constexpr int32_t kWidth = 160, kHeight = 120, kChunks = 8, kPerChunk = 2;
  MovieFilePlan plan = DefaultMoviePlan(kWidth, kHeight, kPerChunk);
  MovieEncoderOptions options = NormalOptions();
  options.books = CodebookUse::kCodebook2Only;
  options.skip_unchanged = true;
  MovieEncoder encoder(kWidth, kHeight, options);
  std::vector<MoviePicture> pictures;
  MoviePicture picture = MakeTwoColourPicture(kWidth, kHeight, 77);
  for (int32_t c = 0; c < kChunks; ++c) {
    MovieFileChunk chunk;
    for (int32_t f = 0; f < kPerChunk; ++f) {
      if (!pictures.empty()) picture = ChangeBlocks(picture, {uint32_t(pictures.size() * 13) % 300, 299}, 5u + f);
      pictures.push_back(picture);
      const std::vector<uint8_t> frame = encoder.EncodeFrame(picture);
      chunk.video.insert(chunk.video.end(), frame.begin(), frame.end());
    }
    // 0.16 s of a square wave per chunk: 8-bit unsigned mono at 11025 Hz.
    for (int32_t i = 0; i < 1764; ++i) chunk.sound.push_back(((i / 8) & 1) ? 0xC0 : 0x40);
    plan.chunks.push_back(chunk);
  }
  WriteMovie(3, WriteMovieFile(plan));
  const size_t audio_before = HeadlessAudio().size();

  EXPECT_EQ(S_PlayMovie(3, 0), 1);
  ASSERT_EQ(movie_plays.size(), 1u);
  const MoviePlayRecord& play = movie_plays[0];
  // The last frame (the player never shows the last two) or the end of the sound.
  EXPECT_TRUE(play.error == kRplOk || play.error == kFmvSoundEnded) << play.error;
  EXPECT_GE(play.frames_decoded, kChunks * kPerChunk - 4);
  EXPECT_LE(play.frames_decoded, kChunks * kPerChunk - 2);
  // The last frame shown, at normal size in the top-left corner.
  const BlockList list = NormalList(kWidth, kHeight, 0, 0, 0, 0, 640, 480, 1);
  const std::vector<uint8_t> expected =
      ExpectedNormalScreen(pictures[size_t(play.frames_decoded - 1)], list, false, std::vector<uint8_t>(kScreenBytes, 0));
  EXPECT_EQ(std::memcmp(VideoMemory(), expected.data(), kScreenBytes), 0);
  // The square wave was heard, and the voice is stopped again.
  const std::vector<int16_t>& audio = HeadlessAudio();
  int32_t high = 0, low = 0;
  for (size_t i = audio_before; i < audio.size(); ++i) {
    if (audio[i] > 4000) ++high;
    if (audio[i] < -4000) ++low;
  }
  EXPECT_GT(high, 1000);
  EXPECT_GT(low, 1000);
  for (int32_t v = 0; v < kKitVoices; ++v) EXPECT_EQ(KitSampleDone(GetSoundDriverHandle(), v), 1) << v;
  EXPECT_EQ(rpl_state.requests, nullptr);
  EXPECT_EQ(fmv_clock_event, -1);
}

}  // namespace
