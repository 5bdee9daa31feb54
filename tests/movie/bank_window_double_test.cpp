#include <gtest/gtest.h>

#include <vector>

#include "movie/decode_double.h"
#include "platform/machine/video.h"
#include "tests/movie/direct_decode_checks.h"
#include "tests/movie/double_decode_util.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/movie_writer.h"

namespace {

using Window = CardWindow;

void SetUpCard(const Window& w) {
  DoubleOutputToProgramStart();
  ::SetUpCard(w, w.rgb565 ? SetBankWindowDouble565 : SetBankWindowDouble);
}

std::vector<VesaBankMove> Moves() { return VesaBankMoves(); }

class BankWindowDouble : public ::testing::Test {
 protected:
  void TearDown() override {
    VideoToProgramStart();
    DoubleOutputToProgramStart();
  }
};

TEST_F(BankWindowDouble, FullScreenFrameMatchesTheLinearPictureWithOneMovePerBank) {
  const Window windows[] = {
      {false, 64, false}, {false, 64, true}, {false, 4, false}, {true, 4, true}, {true, 64, false}};
  const MoviePicture picture = MakeTwoColourPicture(320, 240, 1234);
  BlockList list;
  BuildBlockListDouble(320, 240, 0, -16, 0, 0, 640, 480, 1, &list);
  for (const Window& w : windows) {
    SCOPED_TRACE(::testing::Message() << "565 " << w.rgb565 << " granularity " << w.granularity_kb << " window B "
                                      << w.window_b);
    SetUpCard(w);
    MovieEncoder encoder(320, 240, MovieEncoderOptions{});
    MovieCodebooks books;
    DecodeDouble(w.rgb565, encoder.EncodeFrame(picture), nullptr, &books, list);
    EXPECT_EQ(LastFrameEnd(w.rgb565), DoubleFrameEnd::kFinished);
    // The whole 640x480 screen, banks 0 to 9 visited once each in order.
    const std::vector<uint8_t> expected =
        ExpectedDoubleScreen(picture, list, w.rgb565, std::vector<uint8_t>(kScreenBytes, 0));
    EXPECT_EQ(FirstDifference(VideoMemory(), expected.data(), kScreenBytes), -1);
    EXPECT_EQ(CardMoves(), BankSequence(w, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // And the same bytes as the decoder writes onto a linear screen.
    std::vector<uint8_t> linear(kScreenBytes, 0);
    MovieEncoder again(320, 240, MovieEncoderOptions{});
    MovieCodebooks linear_books;
    SetLinearOutputDouble();
    SetLinearOutputDouble565();
    DecodeDouble(w.rgb565, again.EncodeFrame(picture), linear.data(), &linear_books, list);
    EXPECT_EQ(FirstDifference(VideoMemory(), linear.data(), kScreenBytes), -1);
  }
}

TEST_F(BankWindowDouble, EveryFrameMovesTheWindowBeforeItsFirstDrawing) {
  const Window w = {false, 64, false};
  SetUpCard(w);
  BlockList list;
  BuildBlockListDouble(320, 240, 0, -16, 0, 0, 640, 480, 1, &list);
  MovieEncoderOptions options;
  options.skip_unchanged = true;
  MovieEncoder encoder(320, 240, options);
  MovieCodebooks books;
  MoviePicture picture = MakeTwoColourPicture(320, 240, 4);
  DecodeDouble(false, encoder.EncodeFrame(picture), nullptr, &books, list);
  ASSERT_EQ(Moves().back().position, 9);
  VesaClearBankMoves();
  // Only the last block changes: it lies in bank 9, where the window is.
  picture = ChangeBlocks(picture, {1199}, 5);
  DecodeDouble(false, encoder.EncodeFrame(picture), nullptr, &books, list);
  EXPECT_EQ(CardMoves(), BankSequence(w, {9}));
  const std::vector<uint8_t> expected =
      ExpectedDoubleScreen(picture, list, false, std::vector<uint8_t>(kScreenBytes, 0));
  EXPECT_EQ(FirstDifference(VideoMemory(), expected.data(), kScreenBytes), -1);
}

// A one-block-wide movie: block j lies at j x 0x5000, so block 3 (0xF000)
// crosses the end of bank 0 and block 6 (0x1E000) the end of bank 1.
TEST_F(BankWindowDouble, CrossingBlocksAreFinishedAfterTheWindowMovesOn) {
  struct Case {
    const char* name;
    int32_t height;
    int32_t y;
    int32_t clip_y, clip_h, keep_inside;
    std::vector<int> banks;
  };
  const std::vector<Case> cases = {
      // Block 3 crosses, block 4 lies in bank 1: the replay moves to bank 1
      // and the main pass finds the window already there.
      {"one crossing run", 40, -16, 0, 480, 1, {0, 1}},
      // The last block of the frame crosses: the end of the frame replays it.
      {"last block crosses", 32, -16, 0, 480, 1, {0, 1}},
      // The first block crosses (y = 40 puts it at 0xF000): the checkpoint is
      // the start of the frame.
      {"first block crosses", 16, 40, 0, 480, 1, {0, 1}},
      // Blocks 4 and 5 are not drawn: block 6's crossing comes while block
      // 3's run is pending, so the window goes straight to bank 1; the replay
      // finishes block 3 there and block 6 in bank 2.
      {"second run while the first is pending", 64, -16, 64, 32, 0, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Window w = {false, 64, false};
    SetUpCard(w);
    BlockList list;
    BuildBlockListDouble(8, c.height, 0, c.y, 0, c.clip_y, 640, c.clip_h, c.keep_inside, &list);
    const MoviePicture picture = MakeTwoColourPicture(8, c.height, 31);
    MovieCodebooks books;
    MovieEncoder encoder(8, c.height, MovieEncoderOptions{});
    DecodeDouble(false, encoder.EncodeFrame(picture), nullptr, &books, list);
    EXPECT_EQ(CardMoves(), BankSequence(w, c.banks));
    const std::vector<uint8_t> expected =
        ExpectedDoubleScreen(picture, list, false, std::vector<uint8_t>(kScreenBytes, 0));
    EXPECT_EQ(FirstDifference(VideoMemory(), expected.data(), kScreenBytes), -1);
  }
}

TEST_F(BankWindowDouble, WindowAndLinearScreenAgreeForEveryPlacement) {
  struct Case {
    int32_t width, height, x, y, clip_x, clip_y, clip_w, clip_h, keep_inside;
  };
  const Case cases[] = {
      {320, 160, 0, 80, 0, 0, 640, 480, 1},
      {320, 240, 0, 0, 0, 0, 640, 480, 1},
      {200, 120, 36, 52, 0, 0, 640, 480, 1},
      {320, 240, 0, -16, 80, 64, 160, 96, 0},
      {320, 240, 0, -16, 96, 40, 320, 300, 1},
      {64, 400, 300, -16, 0, 0, 640, 480, 1},
      {400, 200, 200, 300, 0, 0, 640, 480, 1},
      {256, 256, 112, 16, 0, 152, 640, 96, 0},
      // Rows at 0xF000 and 0x1E000 cross, the two between are not drawn: one
      // run of 80 crossing blocks, more than the first pass keeps.
      {320, 32, 0, 32, 0, 64, 640, 32, 0},
  };
  for (const Window& w : {Window{false, 64, false}, Window{true, 4, true}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y);
      BlockList list;
      BuildBlockListDouble(c.width, c.height, c.x, c.y, c.clip_x, c.clip_y, c.clip_w, c.clip_h, c.keep_inside, &list);
      ExpectWindowMatchesLinear(kDoubleKit, w, c.width, c.height, list);
    }
  }
}

TEST_F(BankWindowDouble, WindowFlagAndGranularityGiveTheVesaPosition) {
  struct Case {
    int32_t flag;
    uint32_t granularity;
    int window;
    int position_of_bank_3;
  };
  const Case cases[] = {{1, 65536, 0, 3}, {0, 65536, 1, 3},   {-1, 4096, 0, 48}, {1, 1024, 0, 192},
                        {1, 0, 0, 3},     {1, 0x20000, 0, 3}, {1, 6000, 0, 48}};
  for (const Case& c : cases) {
    SetUpCard({false, 1, c.window == 1});
    SetBankWindowDouble(c.flag, c.granularity);
    SwitchBankDouble(3);
    ASSERT_EQ(Moves().size(), 1u) << c.granularity;
    EXPECT_EQ(Moves()[0].window, c.window) << c.granularity;
    EXPECT_EQ(Moves()[0].position, c.position_of_bank_3) << c.granularity;
  }
}

}   // namespace
