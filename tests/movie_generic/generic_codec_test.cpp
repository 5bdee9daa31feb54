// The movie player reaches the generic decoder in buffer mode: the output
// set-up and every frame go to it through the codec's wrappers.
#include <gtest/gtest.h>

#include <vector>

#include "movie-decoders/generic_output.h"
#include "movie/codec.h"
#include "movie/movie_display.h"
#include "tests/movie_generic/generic_rig.h"
#include "tests/support/machine_fixture.h"

namespace {

class GenericCodecTest : public MachineTest {
 protected:
  void TearDown() override {
    RplCloseCodec(codec_);
    MachineTest::TearDown();
  }
  // A codec in buffer mode, with its state, as opening in buffer mode makes it.
  void OpenBufferMode(int32_t w, int32_t h) {
    int32_t out_w = 0, out_h = 0;
    ASSERT_EQ(RplOpenCodec(&codec_, w, h, 0, 0, 0, 0, 0, 0, 0x05, &out_w, &out_h), kRplOk);
    MovieCodecContext& c = *codec_->context;
    c.buffer_mode = 1;
    c.open_flags |= kFmvBufferMode;
    c.generic_state = NewGenericState(GetStateSizeGeneric(w, h, &c.output_width, &c.output_height));
    ASSERT_NE(c.generic_state, nullptr);
  }
  MovieCodec* codec_ = nullptr;
};

TEST_F(GenericCodecTest, SetupAndFramesReachTheGenericDecoder) {
  ASSERT_EQ(RplOpenDisplay(), kRplOk);
  OpenBufferMode(16, 8);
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

}  // namespace
