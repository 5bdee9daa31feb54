// The movie player as the game uses it: writer-made movies played from the
// data folder on the virtual clock, their frames in video memory, their sound
// in the captured audio, Esc, damaged files, and the pieces underneath (codec
// dispatch, the movie display, the sound conversion, the ring buffer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/game/game_flow.h"
#include "kernel/world/game_pool.h"
#include "movie/codec.h"
#include "movie/decode_double.h"
#include "movie/fmv_glue.h"
#include "movie/movie_audio.h"
#include "movie/movie_display.h"
#include "movie/movie_glue.h"
#include "movie/movie_stream.h"
#include "movie/rpl_state.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/files.h"
#include "platform/machine/machine.h"
#include "platform/machine/sound_kit.h"
#include "platform/machine/timer_service.h"
#include "platform/machine/video.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/movie_file_writer.h"
#include "tests/support/sound_writer.h"

namespace {

constexpr int32_t kWidth = 64, kHeight = 48;

// A movie of `chunks` chunks of `per_chunk` frames, every frame a new
// two-colour picture, each chunk followed by `sound_per_chunk` bytes of a
// square wave (8-bit unsigned mono, 11025 Hz).
struct TestMovie {
  std::vector<MoviePicture> pictures;
  std::string bytes;
};

TestMovie MakeMovie(int32_t chunks, int32_t per_chunk, int32_t sound_per_chunk, int32_t width = kWidth,
                    int32_t height = kHeight) {
  TestMovie movie;
  MovieFilePlan plan = DefaultMoviePlan(width, height, per_chunk);
  MovieEncoderOptions options;
  options.books = CodebookUse::kCodebook2Only;
  MovieEncoder encoder(width, height, options);
  for (int32_t c = 0; c < chunks; ++c) {
    MovieFileChunk chunk;
    for (int32_t f = 0; f < per_chunk; ++f) {
      movie.pictures.push_back(MakeTwoColourPicture(width, height, uint32_t(100 + movie.pictures.size())));
      const std::vector<uint8_t> frame = encoder.EncodeFrame(movie.pictures.back());
      chunk.video.insert(chunk.video.end(), frame.begin(), frame.end());
    }
    for (int32_t i = 0; i < sound_per_chunk; ++i) chunk.sound.push_back(((i / 8) & 1) ? 0xC0 : 0x40);
    plan.chunks.push_back(chunk);
  }
  movie.bytes = WriteMovieFile(plan);
  return movie;
}

BlockList GameBlockList(int32_t width, int32_t height) {
  BlockList list;
  BuildBlockListDouble(width, height, 0, (480 - 2 * height) >> 1, 0, 0, 640, 480, 1, &list);
  return list;
}

std::vector<uint8_t> ScreenOf(const MoviePicture& picture) {
  return ExpectedDoubleScreen(picture, GameBlockList(picture.width, picture.height), false,
                              std::vector<uint8_t>(kScreenBytes, 0));
}

bool PageMatches(const std::vector<uint8_t>& expected) {
  return std::memcmp(VideoMemory(), expected.data(), kScreenBytes) == 0;
}

class MoviePlayerTest : public MachineTest {
 protected:
  void WriteMovie(int32_t number, const std::string& bytes) {
    std::string name = fmv_file_names[number];
    std::replace(name.begin(), name.end(), '\\', '/');
    dir_.Write(name, bytes);
  }
  void StartSound() {
    dir_.Write("hmiset.cfg", sound_writer::Hmiset(0xe016, 0x220, 1, 5));
    ASSERT_EQ(StartSoundDevice(5), 1);
  }
};

// ---- The whole movie -------------------------------------------------------

TEST_F(MoviePlayerTest, AMoviePlaysToItsEndAtItsFrameRateWithItsFramesOnTheScreen) {
  const TestMovie movie = MakeMovie(5, 2, 0);   // 10 frames at 12.5 per second, no sound
  WriteMovie(4, movie.bytes);
  // Something on the screen before: the mode set must clear it.
  std::memset(VideoMemory(), 0x5A, kScreenBytes);
  const int64_t start = MachineNowNs();
  EXPECT_EQ(S_PlayMovie(4, 1), 1);
  const int64_t elapsed = MachineNowNs() - start;
  ASSERT_EQ(movie_plays.size(), 1u);
  EXPECT_EQ(movie_plays[0].movie, 4);
  EXPECT_EQ(movie_plays[0].error, kRplOk);
  // Every frame is shown, the last one for its time too.
  EXPECT_EQ(movie_plays[0].frames_decoded, 10);
  // Frame k shows once the clock passes k x 16 ticks of 5 ms; the movie
  // ends when the tenth frame's time is over, at 160 ticks.
  EXPECT_GE(elapsed, 160 * 5'000'000LL);
  EXPECT_LE(elapsed, 163 * 5'000'000LL);
  EXPECT_TRUE(PageMatches(ScreenOf(movie.pictures[9])));
  EXPECT_EQ(VesaGetMode(), kVesaMode555);
  // Everything but the display is closed again.
  EXPECT_EQ(rpl_state.requests, nullptr);
  EXPECT_EQ(fmv_clock_event, -1);
  EXPECT_EQ(rpl_state.display_word, kRplDisplayWordOpen);
}

TEST_F(MoviePlayerTest, TheMoviesSoundReachesTheSpeakers) {
  StartSound();
  // 1764 bytes of sound per two frames: 0.16 s at 11025 Hz.
  const TestMovie movie = MakeMovie(6, 2, 1764);
  WriteMovie(0, movie.bytes);
  const size_t audio_before = HeadlessAudio().size();
  EXPECT_EQ(S_PlayMovie(0, 1), 1);
  ASSERT_EQ(movie_plays.size(), 1u);
  // All of the picture and all of the sound play.
  EXPECT_EQ(movie_plays[0].error, kRplOk);
  EXPECT_EQ(movie_plays[0].frames_decoded, 12);
  // The square wave: samples of (0x40 - 128) x 256 and (0xC0 - 128) x 256 at
  // full volume, centred: both signs at a good level.
  const std::vector<int16_t>& audio = HeadlessAudio();
  int32_t high = 0, low = 0;
  for (size_t i = audio_before; i < audio.size(); ++i) {
    if (audio[i] > 4000) ++high;
    if (audio[i] < -4000) ++low;
  }
  EXPECT_GT(high, 1000);
  EXPECT_GT(low, 1000);
  // The voice is stopped again.
  for (int32_t v = 0; v < kKitVoices; ++v) EXPECT_EQ(KitSampleDone(GetSoundDriverHandle(), v), 1) << v;
}

// Every frame on the screen and every sample out of the speakers, wherever
// in the two sound buffers (44100 bytes: 4 s of this sound each) the sound
// happens to end.
TEST_F(MoviePlayerTest, EveryFrameAndEverySamplePlayWhereverTheSoundEnds) {
  constexpr int32_t kSoundPerChunk = 1764;   // two frames' worth at 12.5 a second
  constexpr int16_t kLoud = 16384;           // what a 0x40 or 0xC0 sound byte becomes
  struct Case {
    const char* where;
    int32_t chunks;
  } cases[] = {
      {"inside the first buffer (0.96 s)", 6},
      {"part-way through the second buffer (7.36 s)", 46},
      {"exactly at the end of the second buffer (8 s)", 50},
      {"part-way through a refilled first buffer (9.92 s)", 62},
  };
  for (const Case& c : cases) {
    AllModulesToProgramStart();
    MachineSetDataRoot(dir_.path());
    StartSound();
    WriteMovie(0, MakeMovie(c.chunks, 2, kSoundPerChunk).bytes);
    const int32_t frames = c.chunks * 2;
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

TEST_F(MoviePlayerTest, EscStopsTheMovieWithResultZero) {
  StartSound();
  const TestMovie movie = MakeMovie(10, 2, 1764);
  WriteMovie(9, movie.bytes);
  HookInterrupt(1, kHookKeyboard);
  HeadlessKeyDown(1, MachineNowNs() + 300'000'000);
  EXPECT_EQ(S_PlayMovie(9, 1), 0);
  ASSERT_EQ(movie_plays.size(), 1u);
  EXPECT_GE(movie_plays[0].frames_decoded, 3);
  EXPECT_LT(movie_plays[0].frames_decoded, 18);
  for (int32_t v = 0; v < kKitVoices; ++v) EXPECT_EQ(KitSampleDone(GetSoundDriverHandle(), v), 1) << v;
  EXPECT_EQ(fmv_clock_event, -1);
  EXPECT_EQ(rpl_state.requests, nullptr);
}

TEST_F(MoviePlayerTest, MissingOrDamagedMovieFilesArePassedOver) {
  struct Case {
    const char* what;
    std::string bytes;   // empty: no file
  };
  TestMovie good = MakeMovie(3, 2, 0);
  std::string bad_format = good.bytes;
  bad_format.replace(bad_format.find("\n124\n"), 5, "\n125\n");
  const Case cases[] = {
      {"no file", ""},
      {"not a movie", "hello"},
      {"another video format", bad_format},
      {"cut short inside the header", good.bytes.substr(0, 40)},
  };
  for (const Case& c : cases) {
    MovieGlueToProgramStart();
    dir_.Write("fmv/snow.rpl", c.bytes);
    if (c.bytes.empty()) std::remove((dir_.path() + "/fmv/snow.rpl").c_str());
    EXPECT_EQ(S_PlayMovie(2, 1), 1) << c.what;
    ASSERT_EQ(movie_plays.size(), 1u) << c.what;
    EXPECT_EQ(movie_plays[0].error, kFmvCannotOpenMovie) << c.what;
    EXPECT_EQ(movie_plays[0].frames_decoded, 0) << c.what;
    EXPECT_EQ(rpl_state.requests, nullptr) << c.what;
    EXPECT_EQ(fmv_clock_event, -1) << c.what;
  }
  // A movie number outside the table.
  MovieGlueToProgramStart();
  EXPECT_EQ(S_PlayMovie(11, 1), 1);
  EXPECT_EQ(S_PlayMovie(-1, 1), 1);
  EXPECT_EQ(movie_plays.size(), 2u);
}

TEST_F(MoviePlayerTest, DamagedFramesEndTheMovieCleanly) {
  struct Case {
    const char* what;
    uint32_t length;   // the second frame's length word
    RplError error;
    int32_t frames;
  };
  const Case cases[] = {
      // The frame is drawn, but where the next one starts is unknown.
      {"length below its header", 3, kRplPastLastFrame, 1},
      // The frame ends its chunk; the catalogue says where the next begins.
      {"length far past the ring", 0x7FFFFFF0u, kRplOk, 8},
  };
  for (const Case& c : cases) {
    MovieGlueToProgramStart();
    MovieFilePlan plan = DefaultMoviePlan(kWidth, kHeight, 2);
    MovieEncoderOptions options;
    options.books = CodebookUse::kCodebook2Only;
    MovieEncoder encoder(kWidth, kHeight, options);
    for (int32_t k = 0; k < 4; ++k) {
      MovieFileChunk chunk;
      for (int32_t f = 0; f < 2; ++f) {
        std::vector<uint8_t> frame = encoder.EncodeFrame(MakeTwoColourPicture(kWidth, kHeight, uint32_t(k * 2 + f)));
        if (k == 0 && f == 1) {
          for (int b = 0; b < 4; ++b) frame[size_t(4 + b)] = uint8_t(c.length >> (8 * b));
        }
        chunk.video.insert(chunk.video.end(), frame.begin(), frame.end());
      }
      plan.chunks.push_back(chunk);
    }
    WriteMovie(5, WriteMovieFile(plan));
    EXPECT_EQ(S_PlayMovie(5, 1), 1) << c.what;
    ASSERT_EQ(movie_plays.size(), 1u) << c.what;
    EXPECT_EQ(movie_plays[0].error, c.error) << c.what;
    EXPECT_EQ(movie_plays[0].frames_decoded, c.frames) << c.what;
    EXPECT_EQ(rpl_state.requests, nullptr) << c.what;
  }
}

TEST_F(MoviePlayerTest, TheGamePoolIsGivenBackForTheMovieAndTheGameSetsItsModeAgain) {
  ASSERT_TRUE(game_pool_allocate());
  game_pool_reset();
  (void)game_malloc(1000, kMemItems);
  display_high_res = 1;
  WriteMovie(7, MakeMovie(3, 2, 0).bytes);
  EXPECT_EQ(S_PlayMovieFreeingPool(7, 1), 1);
  ASSERT_EQ(movie_plays.size(), 1u);
  EXPECT_EQ(movie_plays[0].frames_decoded, 6);
  ASSERT_NE(game_pool, nullptr);
  EXPECT_EQ(game_pool_used, 0);
  // The next display request sets the game's mode whatever it was before.
  EXPECT_EQ(display_high_res, -1);
}

// ---- Codec handle and dispatch ---------------------------------------------

class CodecTest : public MachineTest {
 protected:
  void TearDown() override {
    RplCloseCodec(codec_);
    MachineTest::TearDown();
  }
  MovieCodec* codec_ = nullptr;
};

TEST_F(CodecTest, OpeningSizesTheOutputAndTurnsBufferDoubleIntoDirectDouble) {
  struct Case {
    int32_t width, height, flags;
    int32_t out_w, out_h, open_flags;
  };
  const Case cases[] = {
      {100, 60, 0x05, 104, 64, 0x05},   // 100 + 100 mod 8, 60 + 60 mod 8
      {100, 60, 0x45, 208, 128, 0x45},
      {64, 48, 0x0D, 128, 96, 0x45},   // 0x08 without buffer mode is 0x40
  };
  for (const Case& c : cases) {
    int32_t w = 0, h = 0;
    ASSERT_EQ(RplOpenCodec(&codec_, c.width, c.height, 0, 0, 0, 0, 640, 480, c.flags, &w, &h), kRplOk);
    EXPECT_EQ(w, c.out_w) << c.flags;
    EXPECT_EQ(h, c.out_h) << c.flags;
    EXPECT_EQ(codec_->context->open_flags, c.open_flags) << c.flags;
    EXPECT_EQ(codec_->context->low_flags, c.open_flags & 0xF) << c.flags;
    // Every word of a new codebook is 0x0000FFFF.
    EXPECT_EQ(codec_->context->codebooks.codebook[2][131071].pixel[0], 0xFFFF);
    EXPECT_EQ(codec_->context->codebooks.codebook[2][131071].pixel[1], 0);
    RplCloseCodec(codec_);
    codec_ = nullptr;
  }
}

TEST_F(CodecTest, OutputSetUpNeedsAnOpenDisplay) {
  int32_t w = 0, h = 0;
  ASSERT_EQ(RplOpenCodec(&codec_, 64, 48, 0, 0, 0, 0, 640, 480, kFmvGameFlags, &w, &h), kRplOk);
  EXPECT_EQ(RplSetupOutput(codec_, nullptr, 0), kRplDisplayClosed);
  EXPECT_EQ(codec_->context->set_up_done, 0);
  EXPECT_TRUE(codec_->context->block_list->words.empty() || codec_->context->block_list->words[0] == 0);
  ASSERT_EQ(RplOpenDisplay(), kRplOk);
  EXPECT_EQ(RplSetupOutput(codec_, nullptr, 0), kRplOk);
  EXPECT_EQ(codec_->context->set_up_done, 1);
  BlockList expected;
  BuildBlockListDouble(64, 48, 0, 0, 0, 0, 640, 480, 1, &expected);
  EXPECT_EQ(codec_->context->block_list->words, expected.words);
}

TEST_F(CodecTest, TheDisplaysPixelDepthAndTheFlagsChooseTheDecoder) {
  struct Case {
    int32_t flags;
    int32_t bits;
    MovieDecoder decoder;
  };
  const Case cases[] = {
      {0x45, 15, MovieDecoder::kDouble555}, {0x45, 16, MovieDecoder::kDouble565}, {0x05, 15, MovieDecoder::kNormal555},
      {0x05, 16, MovieDecoder::kNormal565}, {0x25, 15, MovieDecoder::kGeneric},   {0x65, 16, MovieDecoder::kGeneric},
  };
  for (const Case& c : cases) {
    int32_t w = 0, h = 0;
    ASSERT_EQ(RplOpenCodec(&codec_, 64, 48, 0, 0, 0, 0, 640, 480, c.flags, &w, &h), kRplOk);
    EXPECT_EQ(ChooseMovieDecoder(*codec_->context, c.bits), c.decoder) << c.flags << " " << c.bits;
    RplCloseCodec(codec_);
    codec_ = nullptr;
  }
}

// ---- Movie display ---------------------------------------------------------

TEST_F(MachineTest, TheMovieDisplayPrefers15BitsAndUsesAWritableWindow) {
  struct Case {
    const char* what;
    std::vector<VesaModeInfo> modes;
    bool vesa;
    RplError result;
    int32_t bits, window_flag;
  };
  const Case cases[] = {
      {"both modes", {VesaStandardMode(0x110), VesaStandardMode(0x111)}, true, kRplOk, 15, 1},
      {"only 0x111", {VesaStandardMode(0x111)}, true, kRplOk, 16, 1},
      {"window B only", {VesaStandardMode(0x110, 4, true)}, true, kRplOk, 15, 0},
      {"no 640x480 16-bit mode", {VesaStandardMode(0x101)}, true, kRplNoDisplayMode, 0, 0},
      {"no VESA BIOS", {}, false, kRplNoDisplayMode, 0, 0},
  };
  for (const Case& c : cases) {
    AllModulesToProgramStart();
    VideoCardConfig config;
    config.vesa_present = c.vesa;
    config.modes = c.modes;
    VideoConfigure(config);
    std::memset(VideoMemory(), 0x77, kScreenBytes);
    EXPECT_EQ(RplOpenDisplay(), c.result) << c.what;
    if (c.result != kRplOk) {
      EXPECT_EQ(rpl_state.display_word, kRplDisplayWordClosed) << c.what;
      continue;
    }
    EXPECT_EQ(rpl_display.bits_per_pixel, c.bits) << c.what;
    EXPECT_EQ(rpl_display.window_flag, c.window_flag) << c.what;
    EXPECT_EQ(rpl_display.page_size, 1280 * 480) << c.what;
    // Page 0 is black after the mode set.
    const uint8_t* page = VideoMemory();
    EXPECT_TRUE(std::all_of(page, page + kScreenBytes, [](uint8_t b) { return b == 0; })) << c.what;
    // Bank moves go to the chosen window.
    VesaClearBankMoves();
    RplSetBank(3);
    ASSERT_FALSE(VesaBankMoves().empty()) << c.what;
    EXPECT_EQ(VesaBankMoves().back().window, c.window_flag ? 0 : 1) << c.what;
    EXPECT_EQ(VesaBankMoves().back().position, 3) << c.what;
    // A repeated request is skipped.
    RplSetBank(3);
    EXPECT_EQ(VesaBankMoves().size(), 1u) << c.what;
  }
}

TEST_F(MachineTest, ClosingTheMovieDisplayRestoresTheModeBeforeTheFirstMovie) {
  BiosSetVideoMode(0x13);
  ASSERT_EQ(RplOpenDisplay(), kRplOk);
  ASSERT_EQ(RplOpenDisplay(), kRplOk);   // a second movie keeps the first saved mode
  EXPECT_EQ(RplCloseDisplay(), kRplOk);
  EXPECT_EQ(VesaGetMode(), 0x13);
  EXPECT_EQ(rpl_state.saved_mode, -1);
}

// ---- Movie sound -------------------------------------------------------------

TEST(MovieAudioTest, AdpcmCodeZeroKeepsThePredictorAndLowersTheStep) {
  MovieAudioToProgramStart();
  adpcm_mono.index = 5;
  adpcm_mono.predictor = 100;
  const uint8_t source[1] = {0x00};
  uint8_t out[4] = {};
  DecodeAdpcmMono(source, out, 1);
  EXPECT_EQ(adpcm_mono.predictor, 100);
  EXPECT_EQ(adpcm_mono.index, 3);
  EXPECT_EQ(int16_t(out[0] | out[1] << 8), 100);
  // Codes move the index and never below 0; 7 adds step + step/2 + step/4 (no step/8).
  MovieAudioToProgramStart();
  const uint8_t up[1] = {0x70};
  DecodeAdpcmMono(up, out, 1);
  EXPECT_EQ(int16_t(out[0] | out[1] << 8), (4 * 7 + 2 * 7 + 7) >> 2);
  EXPECT_EQ(adpcm_mono.index, 7);   // +8, then -1 for the second code 0
  MovieAudioToProgramStart();
}

TEST_F(MachineTest, RawSoundFillsBothBuffersInFileOrderAcrossChunks) {
  // Sound parts of 5, 0 and 7 bytes; buffers of 8 bytes, pieces of 3.
  MovieFilePlan plan = DefaultMoviePlan(kWidth, kHeight, 1);
  const std::vector<std::vector<uint8_t>> sounds = {{1, 2, 3, 4, 5}, {}, {6, 7, 8, 9, 10, 11, 12}};
  for (const auto& s : sounds) plan.chunks.push_back({MovieFrameBytes(0, {0, 0, 0, 0}), s});
  dir_.Write("fmv/x.rpl", WriteMovieFile(plan));
  MovieStream* stream = nullptr;
  ASSERT_EQ(RplOpenMovie(&stream, nullptr, 0, "fmv\\x.rpl", 0x10000), kRplOk);
  MovieAudio* audio = nullptr;
  ASSERT_EQ(RplOpenAudio(FmvAudioFilled, &audio, 8, 1, 1, 3, 1), kRplOk);
  uint8_t buffers[2][8];
  std::memset(buffers, 0xEE, sizeof buffers);
  audio->context->buffer[0] = buffers[0];
  audio->context->buffer[1] = buffers[1];
  ASSERT_EQ(RplPreload(stream, nullptr, audio), kRplOk);
  const uint8_t first[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const uint8_t second[4] = {9, 10, 11, 12};
  EXPECT_EQ(std::memcmp(buffers[0], first, 8), 0);
  EXPECT_EQ(std::memcmp(buffers[1], second, 4), 0);
  EXPECT_EQ(stream->sound_chunk, 3);   // past the last chunk
  EXPECT_EQ(audio->context->fill_index, -1);
  EXPECT_EQ(audio->context->destination, buffers[0]);
  audio->context->buffer[0] = audio->context->buffer[1] = nullptr;
  RplCloseAudio(audio);
  RplCloseMovie(stream);
}

TEST(MovieAudioTest, ClosingOrAskingANullAudioStreamIsRefused) {
  EXPECT_EQ(RplCloseAudio(nullptr), kRplNullAudio);
  EXPECT_EQ(RplSetAudioBuffer(nullptr, 0), kRplNullAudio);
  MovieAudio* audio = nullptr;
  EXPECT_EQ(RplOpenAudio(nullptr, &audio, 8, 1, 1, 3, 1), kRplNoFilledCallback);
  EXPECT_EQ(audio, nullptr);
}

// ---- Ring buffer -------------------------------------------------------------

TEST_F(MachineTest, FramesPlayCorrectlyThroughRingWraps) {
  // 40 chunks of one frame each (about 4 KB a chunk) in a ring of 40 KB:
  // the ring wraps several times, and every frame must still reach the
  // screen whole.
  const TestMovie movie = MakeMovie(40, 1, 100);
  dir_.Write("fmv/long.rpl", movie.bytes);
  ASSERT_GT(movie.bytes.size(), 3u * 40960u);
  MovieStream* stream = nullptr;
  ASSERT_EQ(RplOpenMovie(&stream, nullptr, 0, "fmv\\long.rpl", 40960), kRplOk);
  MovieCodec* codec = nullptr;
  int32_t w = 0, h = 0;
  ASSERT_EQ(RplOpenCodec(&codec, kWidth, kHeight, 0, (480 - 2 * kHeight) >> 1, 0, 0, 640, 480, kFmvGameFlags, &w, &h),
            kRplOk);
  ASSERT_EQ(RplPreload(stream, codec, nullptr), kRplOk);
  EXPECT_LT(stream->frames_available, 38);   // not the whole movie at once
  ASSERT_EQ(RplOpenDisplay(), kRplOk);
  ASSERT_EQ(RplSetupOutput(codec, rpl_display.screen_pointer, 0), kRplOk);
  int32_t wraps = 0;
  for (int32_t frame = 0; frame < 40; ++frame) {
    RplError r = kRplFrameNotLoaded;
    for (int32_t tries = 0; tries < 100 && r == kRplFrameNotLoaded; ++tries) {
      const int64_t fill_before = stream->fill_position;
      r = RplPlayStep(stream, codec, nullptr, nullptr, 1, rpl_display.screen_pointer, 0, 0);
      if (r == kRplFrameNotLoaded) RplPlayStep(stream, codec, nullptr, nullptr, 0, nullptr, 0, 0);
      if (stream->fill_position < fill_before) ++wraps;
    }
    ASSERT_EQ(r, kRplOk) << "frame " << frame;
    ASSERT_TRUE(PageMatches(ScreenOf(movie.pictures[size_t(frame)]))) << "frame " << frame;
  }
  EXPECT_GE(wraps, 2);
  // Past the last frame.
  EXPECT_EQ(RplPlayStep(stream, codec, nullptr, nullptr, 1, rpl_display.screen_pointer, 0, 0), kRplPastLastFrame);
  RplCloseCodec(codec);
  RplCloseMovie(stream);
}

}   // namespace
