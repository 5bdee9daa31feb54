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
#include "movie/movie_image.h"
#include "movie/movie_stream.h"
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

// Tests that close their codec themselves set codec_ back to null, so TearDown is not handed a
// codec already closed; a test ended early by an ASSERT still has its codec closed here.
class NormalCodecTest : public MachineTest {
 protected:
  void TearDown() override {
    // The codec is closed before the base fixture's TearDown runs.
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
  // The display RplOpenDisplay picks from each mode list sets bits_per_pixel, which selects the
  // 555 or 565 decoder; every bank move the frame makes must then use that case's window.
  const Case cases[] = {
      {"15 bits, window A, 64 KB steps", {VesaStandardMode(0x110), VesaStandardMode(0x111)}, false, 0},
      {"16 bits, window B, 4 KB steps", {VesaStandardMode(0x111, 4, true)}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Brings every module back to its start state, so the second case does not begin with the
    // first case's display or decoder state.
    AllModulesToProgramStart();
    VideoCardConfig config;
    config.modes = c.modes;
    VideoConfigure(config);
    int32_t w = 0, h = 0;
    // Placed at (12, 100): block column 1, row 12, inside a clip window.
    ASSERT_EQ(RplOpenCodec(&codec_, 200, 160, 12, 100, 0, 0, 640, 400, 0x05, &w, &h), kRplOk);
    ASSERT_EQ(RplOpenDisplay(), kRplOk);
    ASSERT_EQ(rpl_display.bits_per_pixel, c.rgb565 ? 16 : 15);
    // Output set-up builds the block list from the placement given at opening; the list must match
    // NormalList with the same size, place and clip and keep_inside 1.
    ASSERT_EQ(RplSetupOutput(codec_, rpl_display.screen_pointer, 0), kRplOk);
    EXPECT_EQ(codec_->context->set_up_done, 1);
    const BlockList expected_list = NormalList(200, 160, 12, 100, 0, 0, 640, 400, 1);
    EXPECT_EQ(codec_->context->block_list->words, expected_list.words);
    const MoviePicture picture = MakeTwoColourPicture(200, 160, 9);
    std::vector<uint8_t> ring = MovieEncoder(200, 160, NormalOptions()).EncodeFrame(picture);
    // The encoded frame stands in for the ring, so ring must stay alive until RplDecodeFrame
    // returns.
    codec_->context->frame_pointer = ring.data();
    codec_->context->frame_limit = ring.data() + ring.size();
    // Only bank moves made by this one decode are checked below.
    VesaClearBankMoves();
    EXPECT_EQ(RplDecodeFrame(codec_, nullptr, rpl_display.screen_pointer, 0, 0), kRplOk);
    EXPECT_EQ(LastNormalFrameEnd(c.rgb565), DirectFrameEnd::kFinished);
    ASSERT_FALSE(VesaBankMoves().empty());
    for (const VesaBankMove& m : VesaBankMoves()) EXPECT_EQ(m.window, c.window);
    // The expected screen starts all zero, so any pixel the decoder writes outside the listed
    // blocks makes the memcmp fail.
    const std::vector<uint8_t> expected =
        ExpectedNormalScreen(picture, expected_list, c.rgb565, std::vector<uint8_t>(kScreenBytes, 0));
    EXPECT_EQ(std::memcmp(VideoMemory(), expected.data(), kScreenBytes), 0);
    // Closed per case and nulled, so the next case opens a fresh codec and TearDown finds nothing
    // left.
    RplCloseCodec(codec_);
    codec_ = nullptr;
  }
}

TEST_F(NormalCodecTest, ANewPlacementTakesEffectAtTheNextOutputSetUp) {
  // The argument before the flags is 0 here, where the buffer-mode tests pass 1.
  ASSERT_EQ(FmvOpenCodec(&codec_, 64, 48, 0, 0, 0, 0, 640, 480, 0, 0x05), kRplOk);
  ASSERT_EQ(FmvOpenDisplay(), kRplOk);
  ASSERT_EQ(FmvSetupOutput(codec_, 0), kRplOk);
  EXPECT_EQ(codec_->context->block_list->words, NormalList(64, 48, 0, 0, 0, 0, 640, 480, 1).words);
  // Blocks outside a clip window at (16, 8) now.
  ASSERT_EQ(FmvSetPlacement(codec_, 16, 8, 0, 0, 48, 32, 0x04), kRplOk);
  // A new placement alone leaves the list built at the last set-up untouched.
  EXPECT_EQ(codec_->context->block_list->words, NormalList(64, 48, 0, 0, 0, 0, 640, 480, 1).words);
  ASSERT_EQ(FmvSetupOutput(codec_, 0), kRplOk);
  // Only the next set-up applies it; with flags 0x04 in place of 0x05 the list is expected with
  // keep_inside 0.
  EXPECT_EQ(codec_->context->block_list->words, NormalList(64, 48, 16, 8, 0, 0, 48, 32, 0).words);
  FmvCloseCodec(codec_);
  codec_ = nullptr;
}

TEST_F(NormalCodecTest, AttachingAnImageFailsWhenItDoesNothing) {
  ASSERT_EQ(FmvOpenCodec(&codec_, 64, 48, 0, 0, 0, 0, 640, 480, 0, 0x05), kRplOk);
  MovieImage image;
  // Only frame_buffer is set; the glue's answer is still kFmvNoOwnBuffer, as the codec was opened
  // with 0 before the flags.
  std::vector<uint8_t> controls(64 * 64);
  image.frame_buffer = controls.data();
  // The glue needs an own frame buffer, the player buffer mode.
  EXPECT_EQ(FmvAttachImage(codec_, &image), kFmvNoOwnBuffer);
  EXPECT_EQ(FmvDetachImage(codec_, &image), kFmvNoOwnBuffer);
  // The Rpl layer refuses the same image with its own code, kRplNoImageBuffer.
  EXPECT_EQ(RplAttachImage(codec_, &image, nullptr), kRplNoImageBuffer);
  EXPECT_EQ(RplDetachImage(codec_, &image, nullptr), kRplNoImageBuffer);
  // Buffer mode's own refusals are the generic module's tests.
  EXPECT_EQ(RplImageFrameBuffer(nullptr), nullptr);
  EXPECT_EQ(RplImageFrameBuffer(&image), controls.data());
  FmvCloseCodec(codec_);
  codec_ = nullptr;
}

// Frames ahead is frames decoded minus frames due by the clock. For example 10 decoded at 200
// ticks: 200 / 16 is 12.5, so 12 are due and the answer is -2; 5 decoded at 31 ticks gives 4.
TEST(FmvGlue, FramesAheadCountsAgainstTheMovieClock) {
  struct Case {
    int32_t decoded, ticks;
    float fps;
    int32_t ahead;
  };
  // 200 ticks a second: at 12.5 frames a second frame n is due at 16n ticks.
  const Case cases[] = {{0, 0, 12.5f, 0},
                        {10, 200, 12.5f, -2},
                        {13, 200, 12.5f, 1},
                        {5, 31, 12.5f, 4},
                        {0, 0x7FFFFFFF, 1000.0f, -2000000000}};
  for (const Case& c : cases) {
    MovieStream s;
    s.header.frame_rate = c.fps;
    s.frames_decoded = c.decoded;
    // While paused the clock is expected to read pause_time, so each case sets its tick count
    // without real time passing.
    s.paused = 1;
    s.pause_time = c.ticks;
    EXPECT_EQ(FmvGetFramesAhead(&s), c.ahead) << c.decoded << " " << c.ticks;
  }
}

// ---- A whole movie at normal size ------------------------------------------

class NormalMovieTest : public MachineTest {
 protected:
  // The name table uses backslashes; they become slashes so dir_ writes the file under a host
  // subdirectory.
  void WriteMovie(int32_t number, const std::string& bytes) {
    std::string name = fmv_file_names[number];
    std::replace(name.begin(), name.end(), '\\', '/');
    dir_.Write(name, bytes);
  }
};

TEST_F(NormalMovieTest, AMovieOpenedWithTheNormalSizeFlagsPlaysToItsEndWithItsSound) {
  // The sound configuration is written first, so it is in the directory when StartSoundDevice(5)
  // runs, which must answer 1.
  dir_.Write("hmiset.cfg", sound_writer::Hmiset(0xe016, 0x220, 1, 5));
  ASSERT_EQ(StartSoundDevice(5), 1);
  // 8 chunks of 2 frames make 16 frames in all.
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
      // 160x120 is 20x15, or 300 blocks of 8x8, so each later frame changes block (frames so far x
      // 13) mod 300 and the last block 299; frame 1 changes block 13, frame 2 block 26.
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
  // Only samples produced after this point are counted below.
  const size_t audio_before = HeadlessAudio().size();

  EXPECT_EQ(S_PlayMovie(3, 0), 1);
  ASSERT_EQ(movie_plays.size(), 1u);
  const MoviePlayRecord& play = movie_plays[0];
  // Every frame of the movie is shown, to its last.
  EXPECT_EQ(play.error, kRplOk);
  // All 16 frames must have been decoded.
  EXPECT_EQ(play.frames_decoded, kChunks * kPerChunk);
  // The last frame shown, at normal size in the top-left corner.
  const BlockList list = NormalList(kWidth, kHeight, 0, 0, 0, 0, 640, 480, 1);
  // The comparison uses the 555 layout, so it holds only if the player's display is 15-bit.
  const std::vector<uint8_t> expected = ExpectedNormalScreen(pictures[size_t(play.frames_decoded - 1)], list, false,
                                                             std::vector<uint8_t>(kScreenBytes, 0));
  EXPECT_EQ(std::memcmp(VideoMemory(), expected.data(), kScreenBytes), 0);
  // The square wave was heard, and the voice is stopped again.
  const std::vector<int16_t>& audio = HeadlessAudio();
  // The thresholds ask only that both halves of the wave came through with some amplitude, not for
  // exact sample values.
  int32_t high = 0, low = 0;
  for (size_t i = audio_before; i < audio.size(); ++i) {
    if (audio[i] > 4000) ++high;
    if (audio[i] < -4000) ++low;
  }
  EXPECT_GT(high, 1000);
  EXPECT_GT(low, 1000);
  // After the movie every voice reports its sample done, the request list is null and the clock
  // event is -1.
  for (int32_t v = 0; v < kKitVoices; ++v) EXPECT_EQ(KitSampleDone(GetSoundDriverHandle(), v), 1) << v;
  EXPECT_EQ(rpl_state.requests, nullptr);
  EXPECT_EQ(fmv_clock_event, -1);
}

TEST_F(NormalMovieTest, RewindingPlaysTheMovieAgainFromItsFirstFrame) {
  // A movie three times the ring: when it is rewound the ring holds its end.
  constexpr int32_t kWidth = 80, kHeight = 64, kRing = 20 * 1024;
  MovieFilePlan plan = DefaultMoviePlan(kWidth, kHeight, 2);
  MovieEncoderOptions options = NormalOptions();
  options.books = CodebookUse::kCodebook2Only;
  options.skip_unchanged = true;
  MovieEncoder encoder(kWidth, kHeight, options);
  std::vector<MoviePicture> pictures;
  MoviePicture picture = MakeTwoColourPicture(kWidth, kHeight, 500);
  size_t bytes = 0;
  // Chunks are added until the video bytes reach three rings, so the 20 KB ring cannot hold the
  // whole movie and has lost its start by the time of the rewind.
  while (bytes < 3 * kRing) {
    MovieFileChunk chunk;
    for (int f = 0; f < 2; ++f) {
      const uint32_t n = uint32_t(pictures.size());
      // 80x64 is 80 blocks; frame n changes blocks n, 7n and 13n mod 80, so frame 1 changes 1, 7
      // and 13.
      if (n > 0) picture = ChangeBlocks(picture, {n % 80, (n * 7) % 80, (n * 13) % 80}, 600 + n);
      pictures.push_back(picture);
      const std::vector<uint8_t> frame = encoder.EncodeFrame(pictures.back());
      chunk.video.insert(chunk.video.end(), frame.begin(), frame.end());
    }
    bytes += chunk.video.size();
    plan.chunks.push_back(chunk);
  }
  WriteMovie(1, WriteMovieFile(plan));
  MovieStream* stream = nullptr;
  // The path is the one WriteMovie(1, ...) wrote from the name table's entry 1; the stream's ring
  // is kRing bytes.
  ASSERT_EQ(RplOpenMovie(&stream, nullptr, 0, "fmv/mansion.rpl", kRing), kRplOk);
  MovieCodec* codec = nullptr;
  int32_t w = 0, h = 0;
  ASSERT_EQ(RplOpenCodec(&codec, kWidth, kHeight, 0, 0, 0, 0, 0, 0, 0x05, &w, &h), kRplOk);
  RplPreload(stream, codec, nullptr);
  ASSERT_EQ(RplOpenDisplay(), kRplOk);
  ASSERT_EQ(RplSetupOutput(codec, rpl_display.screen_pointer, 0), kRplOk);
  // The codec was opened with clip 0,0,0,0, which is what NormalList's defaults give, with
  // keep_inside 1.
  const BlockList list = NormalList(kWidth, kHeight, 0, 0);
  // kRplFrameNotLoaded only means the frame is not in the ring yet, so stepping goes on; the guard
  // can end the loop with kRplOk before the target, hence callers also check frames_decoded.
  const auto play_to = [&](int32_t frames) {
    for (int guard = 0; guard < 10000 && stream->frames_decoded < frames; ++guard) {
      const RplError r = RplPlayStep(stream, codec, nullptr, nullptr, 1, rpl_display.screen_pointer, 0, 0);
      if (r != kRplOk && r != kRplFrameNotLoaded) return r;
    }
    return kRplOk;
  };
  const int32_t late = int32_t(pictures.size()) - 4;
  // More than 20 frames in, the ring no longer holds the first frames.
  ASSERT_GT(late, 20);
  ASSERT_EQ(play_to(late), kRplOk);
  ASSERT_EQ(stream->frames_decoded, late);
  EXPECT_EQ(
      std::memcmp(
          VideoMemory(),
          ExpectedNormalScreen(pictures[size_t(late - 1)], list, false, std::vector<uint8_t>(kScreenBytes, 0)).data(),
          kScreenBytes),
      0);
  // Rewinding sets both the decoded frame count and the video chunk back to 0.
  ASSERT_EQ(RplRewind(stream, codec, nullptr), kRplOk);
  EXPECT_EQ(stream->frames_decoded, 0);
  EXPECT_EQ(stream->video_chunk, 0);
  // Frames after the rewind must match the movie's own pictures, which needs its start read again
  // from the file into the ring.
  for (int32_t n : {1, 2, 7}) {
    ASSERT_EQ(play_to(n), kRplOk) << n;
    ASSERT_EQ(stream->frames_decoded, n);
    EXPECT_EQ(
        std::memcmp(
            VideoMemory(),
            ExpectedNormalScreen(pictures[size_t(n - 1)], list, false, std::vector<uint8_t>(kScreenBytes, 0)).data(),
            kScreenBytes),
        0)
        << n;
  }
  // The codec is closed before the stream.
  RplCloseCodec(codec);
  RplCloseMovie(stream);
}

}   // namespace
