// The movie player reaches the generic decoder in buffer mode: opening sizes
// its state, the output set-up and every frame go to it through the codec's
// wrappers, and an attached image reaches every frame it decodes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "movie-decoders/generic_output.h"
#include "movie/codec.h"
#include "movie/fmv_glue.h"
#include "movie/movie_display.h"
#include "movie/movie_image.h"
#include "movie/movie_stream.h"
#include "tests/movie_generic/generic_rig.h"
#include "tests/support/generic_picture.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/movie_file_writer.h"

namespace {

class GenericCodecTest : public MachineTest {
 protected:
  void TearDown() override {
    FmvCloseCodec(codec_);
    FmvCloseCodec(plain_);
    RplFreeImage(image_);
    MachineTest::TearDown();
  }
  // The codec's own frame buffer as bytes.
  static std::vector<uint8_t> Own(const MovieCodec* codec) {
    const MovieCodecContext& c = *codec->context;
    const auto* p = reinterpret_cast<const uint8_t*>(*codec->extra->cell);
    return std::vector<uint8_t>(p, p + size_t(c.output_width) * size_t(c.output_height) * 2);
  }
  static uint8_t* OwnBytes(const MovieCodec* codec) { return reinterpret_cast<uint8_t*>(*codec->extra->cell); }
  // Decodes a whole frame (FrameHeader + stream) from an exact heap copy, as
  // the play step does from the ring buffer.
  static RplError Decode(MovieCodec* codec, const std::vector<uint8_t>& frame, void* image) {
    std::vector<uint8_t> ring(frame);
    codec->context->frame_pointer = ring.data();
    codec->context->frame_limit = ring.data() + ring.size();
    const RplError result = RplDecodeFrame(codec, image, OwnBytes(codec), 0, 0);
    codec->context->frame_pointer = nullptr;
    codec->context->frame_limit = nullptr;
    return result;
  }
  MovieCodec* codec_ = nullptr;
  MovieCodec* plain_ = nullptr;
  MovieImage* image_ = nullptr;
};

TEST_F(GenericCodecTest, BufferModeOpensWithAStateSizedForTheMovie) {
  int32_t out_w = 0, out_h = 0;
  ASSERT_EQ(RplOpenCodec(&codec_, 100, 50, 0, 0, 0, 0, 640, 480, 0x25, &out_w, &out_h), kRplOk);
  const MovieCodecContext& c = *codec_->context;
  EXPECT_EQ(out_w, 104);
  EXPECT_EQ(out_h, 56);
  EXPECT_EQ(c.output_width, 104);
  EXPECT_EQ(c.output_height, 56);
  EXPECT_EQ(c.buffer_mode, 1);
  EXPECT_EQ(c.low_flags, 0x05);
  EXPECT_EQ(c.block_list, nullptr);
  ASSERT_NE(c.generic_state, nullptr);
  EXPECT_EQ(c.generic_state->records.size(), 13u * 7u);   // (1872 - 52) / 20
  EXPECT_EQ(ChooseMovieDecoder(c, 15), MovieDecoder::kGeneric);
  EXPECT_EQ(ChooseMovieDecoder(c, 16), MovieDecoder::kGeneric);
  RplCloseCodec(codec_);
  codec_ = nullptr;

  // Through the glue: the own frame buffer holds the rounded output.
  ASSERT_EQ(FmvOpenCodec(&codec_, 100, 50, 0, 0, 0, 0, 640, 480, 1, 0x05), kRplOk);
  EXPECT_EQ(codec_->context->output_width, 104);
  EXPECT_EQ(codec_->context->output_height, 56);
  ASSERT_NE(*codec_->extra->cell, nullptr);
}

// A new placement keeps the output at the own frame buffer's size: the clip
// height must not become the height the decoder writes into.
TEST_F(GenericCodecTest, ANewPlacementKeepsTheOwnFrameBuffersHeight) {
  ASSERT_EQ(RplOpenDisplay(), kRplOk);
  ASSERT_EQ(FmvOpenCodec(&codec_, 64, 48, 0, 0, 0, 0, 0, 0, 1, 0x05), kRplOk);
  ASSERT_EQ(FmvSetPlacement(codec_, 8, 8, 0, 0, 640, 480, 0x25), kRplOk);
  EXPECT_EQ(codec_->context->output_height, 48);
  ASSERT_EQ(FmvSetupOutput(codec_, 0), kRplOk);
  EXPECT_EQ(codec_->context->generic_state->output_blocks_down, 6);
  EXPECT_EQ(GenericOutputBytes(*codec_->context->generic_state), size_t(64) * 48 * 2);
}

TEST_F(GenericCodecTest, SetupAndFramesReachTheGenericDecoder) {
  ASSERT_EQ(RplOpenDisplay(), kRplOk);
  int32_t out_w = 0, out_h = 0;
  ASSERT_EQ(RplOpenCodec(&codec_, 16, 8, 0, 0, 0, 0, 0, 0, 0x25, &out_w, &out_h), kRplOk);
  MovieCodecContext& c = *codec_->context;
  std::vector<uint8_t> own(size_t(c.output_width) * size_t(c.output_height) * 2, 0);
  ASSERT_EQ(RplSetupOutput(codec_, own.data(), 1), kRplOk);   // effect 1: negative
  EXPECT_EQ(c.set_up_done, 1);
  const PixelLayout want = rpl_display.bits_per_pixel == 15 ? kLayoutRgb555 : kLayoutRgb565;
  EXPECT_EQ(c.pixel_layout.red_shift, want.red_shift);
  EXPECT_EQ(c.pixel_layout.green_size, want.green_size);
  EXPECT_EQ(c.generic_state->record_count, 2u);
  EXPECT_EQ(c.generic_state->effect_mode, 1);

  std::vector<uint8_t> ring = EntryPerBlockFrame({{0, 0x0000, 0}, {0, 0x7C00, 0}});
  c.frame_pointer = ring.data();
  c.frame_limit = ring.data() + ring.size();
  EXPECT_EQ(RplDecodeFrame(codec_, nullptr, own.data(), 0, 0), kRplOk);
  const uint16_t white = rpl_display.bits_per_pixel == 15 ? 0x7FFF : 0xFFDF;
  EXPECT_EQ(LoadPixel(&own[0]), white);
  EXPECT_EQ(LoadPixel(&own[2 * 8]), rpl_display.bits_per_pixel == 15 ? 0x03FF : 0x07DF);
}

// Attaching fails whenever it does nothing, never answering success.
TEST_F(GenericCodecTest, AttachAndDetachRefuseWhatTheyCannotDo) {
  ASSERT_EQ(RplOpenDisplay(), kRplOk);
  ASSERT_EQ(FmvOpenCodec(&codec_, 32, 32, 0, 0, 0, 0, 0, 0, 1, 0x05), kRplOk);
  ASSERT_EQ(FmvSetupOutput(codec_, 0), kRplOk);
  image_ = RplNewImage(10, 10);
  ASSERT_NE(image_, nullptr);
  EXPECT_EQ(image_->rounded_width, 16);
  EXPECT_EQ(image_->rounded_height, 16);
  EXPECT_EQ(RplImageFrameBuffer(image_), image_->frame_buffer);

  EXPECT_EQ(FmvAttachImage(codec_, nullptr), kRplNoImage);
  MovieImage empty;
  EXPECT_EQ(FmvAttachImage(codec_, &empty), kRplNoImage);
  // Sizes that are not multiples of 8 are not those of any image buffer.
  MovieImage odd = *image_;
  odd.rounded_width = 12;
  EXPECT_EQ(FmvAttachImage(codec_, &odd), kRplImageRefused);
  EXPECT_EQ(codec_->context->image_attached, 0);

  ASSERT_EQ(FmvAttachImage(codec_, image_), kRplOk);
  EXPECT_EQ(codec_->context->image_attached, 1);
  EXPECT_EQ(FmvAttachImage(codec_, image_), kRplImageAttached);
  MovieImage* other = RplNewImage(16, 16);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(FmvDetachImage(codec_, other), kRplImageRefused);   // not the attached one
  EXPECT_EQ(codec_->context->image_attached, 1);
  EXPECT_EQ(FmvDetachImage(codec_, image_), kRplOk);
  EXPECT_EQ(codec_->context->image_attached, 0);
  EXPECT_EQ(FmvDetachImage(codec_, image_), kRplOk);   // nothing attached: nothing to do
  RplFreeImage(other);

  // Open flag 0x08 turns images off in the generic module: nothing happens,
  // so attaching fails.
  FmvCloseCodec(codec_);
  ASSERT_EQ(FmvOpenCodec(&codec_, 32, 32, 0, 0, 0, 0, 0, 0, 1, 0x0D), kRplOk);
  ASSERT_EQ(FmvSetupOutput(codec_, 0), kRplOk);
  EXPECT_EQ(FmvAttachImage(codec_, image_), kRplImageRefused);
  EXPECT_EQ(codec_->context->image_attached, 0);
}

// A movie opened in buffer mode through the glue, with an image attached
// over part of it: every frame decoded through the player honours the
// image's codes, the output outside the image is that of the same movie
// without an image, and after detaching it is that movie's everywhere.
TEST_F(GenericCodecTest, AnAttachedImageShowsInEveryFrameThePlayerDecodes) {
  ASSERT_EQ(RplOpenDisplay(), kRplOk);
  ASSERT_EQ(FmvOpenCodec(&codec_, 48, 40, 0, 0, 0, 0, 0, 0, 1, 0x05), kRplOk);
  ASSERT_EQ(FmvOpenCodec(&plain_, 48, 40, 0, 0, 0, 0, 0, 0, 1, 0x05), kRplOk);
  ASSERT_EQ(FmvSetupOutput(codec_, 0), kRplOk);
  ASSERT_EQ(FmvSetupOutput(plain_, 0), kRplOk);
  const PixelLayout layout = rpl_display.bits_per_pixel == 15 ? kLayoutRgb555 : kLayoutRgb565;

  MovieEncoder encoder(48, 40, PlainSkippingEncoderOptions());
  MoviePicture picture = MakeTwoColourPicture(48, 40, 11);
  std::vector<uint8_t> frame = encoder.EncodeFrame(picture);
  ASSERT_EQ(Decode(codec_, frame, nullptr), kRplOk);
  ASSERT_EQ(Decode(plain_, frame, nullptr), kRplOk);

  // A 12x12 image (16x16 rounded) at (13, 10): keep the overlay, negative,
  // half, grey, emboss and plain codes in a pattern.
  image_ = RplNewImage(12, 12);
  ASSERT_NE(image_, nullptr);
  const int32_t iw = image_->rounded_width, ih = image_->rounded_height;
  image_->x = 13;
  image_->y = 10;
  std::vector<uint16_t> overlay(size_t(iw) * size_t(ih));
  const uint8_t kCodes[] = {0x00, 0x40, 0x43, 0x44, 0xC0, 0x80, 0x43};
  auto code_at = [&](int32_t x, int32_t y) { return kCodes[size_t(x * 5 + y * 3) % sizeof kCodes]; };
  for (int32_t y = 0; y < ih; ++y) {
    for (int32_t x = 0; x < iw; ++x) {
      image_->frame_buffer[size_t(y) * size_t(iw) + size_t(x)] = code_at(x, y);
      overlay[size_t(y) * size_t(iw) + size_t(x)] = uint16_t(0x0421 * (x + 1) + y);
    }
  }
  image_->overlay = overlay.data();
  const std::vector<uint8_t> codes(image_->frame_buffer, image_->frame_buffer + size_t(iw) * size_t(ih));
  ASSERT_EQ(FmvAttachImage(codec_, image_), kRplOk);

  const int32_t ow = codec_->context->output_width, oh = codec_->context->output_height;
  auto pixel = [&](const std::vector<uint8_t>& p, int32_t x, int32_t y) {
    return LoadPixel(&p[(size_t(y) * size_t(ow) + size_t(x)) * 2]);
  };
  for (uint32_t f = 1; f < 4; ++f) {
    picture = ChangeBlocks(picture, {0, 4, 7, 8, 13, 14, 20, 29}, f);
    frame = encoder.EncodeFrame(picture);
    ASSERT_EQ(Decode(codec_, frame, image_), kRplOk);
    ASSERT_EQ(Decode(plain_, frame, nullptr), kRplOk);
    const std::vector<uint8_t> with = Own(codec_), without = Own(plain_);
    for (int32_t y = 0; y < oh; ++y) {
      for (int32_t x = 0; x < ow; ++x) {
        const int32_t ix = x - image_->x, iy = y - image_->y;
        const bool in_image = ix >= 0 && ix < iw && iy >= 0 && iy < ih;
        const uint16_t got = pixel(with, x, y), plain = pixel(without, x, y);
        if (!in_image) {
          ASSERT_EQ(got, plain) << "frame " << f << " at " << x << "," << y;
          continue;
        }
        // Codes whose result the decoder gives on its own pixel.
        switch (code_at(ix, iy)) {
          case 0x00:
            ASSERT_EQ(got, plain) << x << "," << y;
            break;
          case 0x40:
            ASSERT_EQ(got, overlay[size_t(iy) * size_t(iw) + size_t(ix)]) << x << "," << y;
            break;
          case 0x43:
            ASSERT_EQ(got, uint16_t(plain ^ generic_layout.channel_mask)) << x << "," << y;
            break;
          case 0x44:
            ASSERT_EQ(got, uint16_t((plain & generic_layout.half_mask) >> 1)) << x << "," << y;
            break;
          case 0xC0:
            ASSERT_EQ(got, GreyOfPixel(plain)) << x << "," << y;
            break;
          default:
            break;
        }
      }
    }
  }
  ASSERT_EQ(FmvDetachImage(codec_, image_), kRplOk);
  EXPECT_TRUE(SamePicture(Own(codec_), Own(plain_), ow, oh, layout, "codec_generic_detached"));
  EXPECT_EQ(std::vector<uint8_t>(image_->frame_buffer, image_->frame_buffer + codes.size()), codes);

  // Detached, the image no longer reaches the decoder even when passed.
  picture = ChangeBlocks(picture, {7, 8, 13}, 9);
  frame = encoder.EncodeFrame(picture);
  ASSERT_EQ(Decode(codec_, frame, image_), kRplOk);
  ASSERT_EQ(Decode(plain_, frame, nullptr), kRplOk);
  EXPECT_TRUE(SamePicture(Own(codec_), Own(plain_), ow, oh, layout, "codec_generic_after_detach"));
}

// Per channel of two RGB555 pixels: floor(((32 - w) x p + w x m) / 32).
uint16_t Mix555(uint16_t p, uint16_t m, int32_t w) {
  uint16_t out = 0;
  for (int shift : {0, 5, 10}) {
    const int32_t pc = (p >> shift) & 31, mc = (m >> shift) & 31;
    out = uint16_t(out | (((32 - w) * pc + w * mc) / 32) << shift);
  }
  return out;
}

// The second picture a caller hands the player's step reaches the decoder
// with every frame: a movie played frame by frame through the glue in
// buffer mode, an image over all of it whose codes mix that picture in
// (average, take, blend at the step's phase, blend along the ramp). Every
// frame is what the decoder makes of the same frame, image and picture, and
// each mixed pixel is the one worked out here from the movie's own picture.
TEST_F(GenericCodecTest, TheMixPictureOfThePlayersStepReachesEveryFrame) {
  constexpr int32_t kWidth = 32, kHeight = 24, kChunks = 2, kPerChunk = 2, kPhase = 6;
  ASSERT_EQ(RplOpenDisplay(), kRplOk);
  ASSERT_EQ(rpl_display.bits_per_pixel, 15);   // the pictures below are RGB555

  MovieFilePlan plan = DefaultMoviePlan(kWidth, kHeight, kPerChunk);
  MovieEncoder encoder(kWidth, kHeight, PlainSkippingEncoderOptions());
  std::vector<MoviePicture> pictures;
  std::vector<std::vector<uint8_t>> frames;
  MoviePicture picture = MakeTwoColourPicture(kWidth, kHeight, 21);
  for (int32_t c = 0; c < kChunks; ++c) {
    MovieFileChunk chunk;
    for (int32_t f = 0; f < kPerChunk; ++f) {
      if (!pictures.empty()) picture = ChangeBlocks(picture, {uint32_t(pictures.size() * 5) % 12, 7}, 30u + f);
      pictures.push_back(picture);
      frames.push_back(encoder.EncodeFrame(picture));
      chunk.video.insert(chunk.video.end(), frames.back().begin(), frames.back().end());
    }
    plan.chunks.push_back(chunk);
  }
  dir_.Write("fmv/mix.rpl", WriteMovieFile(plan));
  MovieStream* opened = nullptr;
  ASSERT_EQ(FmvOpenMovie(&opened, nullptr, 0, "fmv\\mix.rpl", 0x10000), kRplOk);
  const std::unique_ptr<MovieStream, RplError (*)(MovieStream*)> stream(opened, FmvCloseMovie);
  ASSERT_EQ(FmvOpenCodec(&codec_, kWidth, kHeight, 0, 0, 0, 0, 0, 0, 1, 0x05), kRplOk);
  ASSERT_EQ(FmvPreload(stream.get(), codec_, nullptr), kRplOk);
  ASSERT_EQ(FmvSetupOutput(codec_, 0), kRplOk);
  // The same movie decoded by the decoder itself, with an image of its own.
  ASSERT_EQ(FmvOpenCodec(&plain_, kWidth, kHeight, 0, 0, 0, 0, 0, 0, 1, 0x05), kRplOk);
  ASSERT_EQ(FmvSetupOutput(plain_, 0), kRplOk);

  // The mix picture: every pixel its own colour, so a pixel taken from the
  // wrong place shows.
  const int32_t ow = codec_->context->output_width, oh = codec_->context->output_height;
  ASSERT_EQ(ow, kWidth);
  ASSERT_EQ(oh, kHeight);
  std::vector<uint8_t> mix(size_t(ow) * size_t(oh) * 2);
  auto mix_at = [&](int32_t x, int32_t y) {
    return uint16_t(((x * 3 + y) & 31) << 10 | ((x + 5 * y) & 31) << 5 | ((31 - x) & 31));
  };
  for (int32_t y = 0; y < oh; ++y)
    for (int32_t x = 0; x < ow; ++x) StorePixel(&mix[(size_t(y) * size_t(ow) + size_t(x)) * 2], mix_at(x, y));

  // Codes: as decoded, average, take, blend at the phase (weight 6), blend
  // at ramp step 5 past the phase (weight 11).
  const uint8_t kCodes[] = {0x00, 0x81, 0x82, 0x83, 0x8A};
  auto code_at = [&](int32_t x, int32_t y) { return kCodes[size_t(x + 2 * y) % sizeof kCodes]; };
  std::vector<uint16_t> overlay(size_t(kWidth) * size_t(kHeight), 0);
  const std::unique_ptr<MovieImage, void (*)(MovieImage*)> reference(RplNewImage(kWidth, kHeight), RplFreeImage);
  image_ = RplNewImage(kWidth, kHeight);
  ASSERT_NE(image_, nullptr);
  ASSERT_NE(reference, nullptr);
  for (MovieImage* image : {image_, reference.get()}) {
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) image->frame_buffer[size_t(y) * size_t(kWidth) + size_t(x)] = code_at(x, y);
    image->overlay = overlay.data();
  }
  ASSERT_EQ(FmvAttachImage(codec_, image_), kRplOk);
  ASSERT_EQ(FmvAttachImage(plain_, reference.get()), kRplOk);
  int32_t rw = 0, rh = 0;
  const size_t reference_bytes = size_t(RplGetFrameBufferSizeGeneric(kWidth, kHeight, &rw, &rh));

  for (size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    // The movie clock reaches the frame; the step decodes it.
    FmvAdjustClock(stream.get(), 16);
    for (int32_t guard = 0; guard < 50 && stream->frames_decoded <= int32_t(f); ++guard) {
      const RplError r = FmvPlayStep(stream.get(), codec_, nullptr, image_, 0, 0, mix.data(), kPhase);
      ASSERT_TRUE(r == kRplOk || r == kRplFrameNotLoaded) << int(r);
    }
    ASSERT_EQ(stream->frames_decoded, int32_t(f) + 1);

    const std::vector<uint8_t> copy(frames[f]);
    DecodeFrameGeneric(copy.data() + 8, copy.size() - 8, OwnBytes(plain_), &plain_->context->codebooks,
                       plain_->context->generic_state, reference->frame_buffer, reference_bytes, mix.data(), kPhase);
    const std::vector<uint8_t> played = Own(codec_);
    EXPECT_TRUE(SamePicture(played, Own(plain_), ow, oh, kLayoutRgb555, "codec_generic_mix"));

    int32_t wrong = 0;
    for (int32_t y = 0; y < oh; ++y)
      for (int32_t x = 0; x < ow; ++x) {
        const uint16_t p = pictures[f].At(x, y), m = mix_at(x, y);
        uint16_t want = p;
        switch (code_at(x, y)) {
          case 0x81:
            want = Mix555(p, m, 16);
            break;
          case 0x82:
            want = m;
            break;
          case 0x83:
            want = Mix555(p, m, kPhase);
            break;
          case 0x8A:
            want = Mix555(p, m, 0x8A - 0x85 + kPhase);
            break;
          default:
            break;
        }
        const uint16_t got = LoadPixel(&played[(size_t(y) * size_t(ow) + size_t(x)) * 2]);
        if (got != want && ++wrong <= 5) ADD_FAILURE() << "at " << x << "," << y << ": " << got << ", not " << want;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}   // namespace
