/*
 * Checks the normal-mode decoder's block lists and its banked video output against a linear
 * screen. Block-list cases give a placement and clip, then check the list's header, spot entries
 * and ordering rules. The sub-block cases show how two write passes split a block that crosses a
 * bank end. The bank-window cases set up a card, decode encoder-made or hand-made frames, and
 * compare the window moves and video memory with the expected screen or a linear decode. The
 * fixture resets video and output state after each test, so each test starts from the program's
 * initial state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "movie-decoders/decode_normal.h"
#include "platform/machine/video.h"
#include "tests/movie/direct_decode_checks.h"
#include "tests/movie/normal_decode_util.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/movie_normal_screen.h"
#include "tests/support/movie_writer.h"

namespace {

// ---- Block list ------------------------------------------------------------

TEST(BlockListNormal, PlacementAndClipWindowInBlocks) {
  // One placement: movie size, position, clip rectangle, the keep-inside flag, the expected block
  // counts across and down, and the list entries to check.
  struct Case {
    const char* what;
    int32_t w, h, x, y, clip_x, clip_y, clip_w, clip_h, keep_inside;
    int32_t across, down;
    // Spot checks only. In the full-screen case, block 80 is at 10240 and block 1 at 16, so a
    // block's entry is its row times 10240 plus its column times 16.
    std::vector<std::pair<int, int32_t>> entries;   // (source block, entry)
  };
  const Case cases[] = {
      {"full screen",
       640,
       480,
       0,
       0,
       0,
       0,
       0,
       0,
       1,
       80,
       60,
       {{0, 0}, {1, 16}, {79, 1264}, {80, 10240}, {4799, 59 * 10240 + 79 * 16}}},
      {"full screen kept outside the default window",
       640,
       480,
       0,
       0,
       0,
       0,
       0,
       0,
       0,
       80,
       60,
       {{0, kBlockListEnd}, {2400, kBlockListEnd}, {4799, kBlockListEnd}}},
      {"centred", 320, 240, 160, 120, 0, 0, 0, 0, 1, 40, 30, {{0, 15 * 10240 + 20 * 16}, {1199, 44 * 10240 + 59 * 16}}},
      {"x = 12 is column 1", 16, 8, 12, 0, 0, 0, 0, 0, 1, 2, 1, {{0, 16}, {1, 32}}},
      {"x = -4 is column -1", 16, 8, -4, 0, 0, 0, 0, 0, 1, 2, 1, {{0, kBlockNotDrawn}, {1, 0}}},
      {"x = -4 with nothing after", 8, 16, -4, 0, 0, 0, 0, 0, 1, 1, 2, {{0, kBlockListEnd}, {1, kBlockListEnd}}},
      {"clip of 100 pixels from x = 4: columns 0 to 11",
       104,
       8,
       0,
       0,
       4,
       0,
       100,
       0,
       1,
       13,
       1,
       {{0, 0}, {11, 176}, {12, kBlockListEnd}}},
      {"width 100 is 12 blocks", 100, 8, 0, 0, 0, 0, 0, 0, 1, 12, 1, {{11, 176}}},
      {"narrower than a block", 7, 64, 0, 0, 0, 0, 0, 0, 1, 0, 8, {}},
      {"a negative size has no blocks", -64, 64, 0, 0, 0, 0, 0, 0, 1, 0, 8, {}},
      {"below the screen", 8, 16, 0, 472, 0, 0, 0, 0, 1, 1, 2, {{0, 59 * 10240}, {1, kBlockListEnd}}},
      {"a clip size read unsigned reaches every column right of it",
       32,
       8,
       0,
       0,
       16,
       0,
       -8,
       0,
       1,
       4,
       1,
       {{0, kBlockNotDrawn}, {1, kBlockNotDrawn}, {2, 32}, {3, 48}}},
      {"a placement far off the screen does not come round onto it",
       8,
       8,
       0x80000,
       0,
       0,
       0,
       0,
       0,
       1,
       1,
       1,
       {{0, kBlockListEnd}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BlockList list = NormalList(c.w, c.h, c.x, c.y, c.clip_x, c.clip_y, c.clip_w, c.clip_h, c.keep_inside);
    // The first two words are the header, the block counts across and down. Block entries start at
    // word 2.
    ASSERT_GE(list.words.size(), 2u);
    EXPECT_EQ(list.words[0], c.across);
    EXPECT_EQ(list.words[1], c.down);
    // One word per block even when nothing is drawn. A width of 7 gives 0 across, so the list is
    // the two-word header alone.
    ASSERT_EQ(list.words.size(), size_t(2 + c.across * c.down));
    for (const auto& [block, entry] : c.entries) EXPECT_EQ(list.words[size_t(2 + block)], entry) << block;
    // -1 only before the last drawn block, -2 only after it; places increase.
    size_t last_drawn = 0;
    // Starts at -1 so that an entry of 0 still passes the strictly-increasing check.
    int32_t previous = -1;
    for (size_t k = 2; k < list.words.size(); ++k) {
      if (list.words[k] >= 0) {
        EXPECT_GT(list.words[k], previous);
        previous = list.words[k];
        last_drawn = k;
      }
    }
    // A second pass is needed because the last drawn block is only known after the first pass.
    // kBlockListEnd must fill everything after it and appear nowhere before it.
    for (size_t k = 2; k < list.words.size(); ++k) {
      if (k > last_drawn) {
        EXPECT_EQ(list.words[k], kBlockListEnd) << k;
      } else {
        EXPECT_NE(list.words[k], kBlockListEnd) << k;
      }
    }
  }
  // The full screen has every block drawn in raster order.
  const BlockList full = NormalList(640, 480, 0, 0);
  // Checks every block, not only the spot entries above. Block (79, 59) is at 59 * 10240 + 79 *
  // 16.
  for (int32_t j = 0; j < 60; ++j) {
    for (int32_t i = 0; i < 80; ++i) ASSERT_EQ(full.words[size_t(2 + j * 80 + i)], j * 10240 + i * 16);
  }
}

// ---- Sub-block writers at a bank end ---------------------------------------

TEST(SubBlockWritersNormal, EachRowIsWrittenByExactlyOneOfTheTwoPasses) {
  struct Case {
    // Start of the 8x8 block in the bank. 0xDD00 and above push rows of the high sub-blocks past
    // the bank end.
    uint32_t place;
    // Sub-block index. NormalSubBlockPlace(k) gives its top row's offset from the block.
    uint32_t k;
    bool top_this, bottom_this;   // written by the first pass (else by the second)
  };
  const Case cases[] = {
      {0xDCF0, 15, true, true},                              // the last place that fits: bottom row at 0xFFFC
      {0xDD00, 15, true, false},                             // top row at 0xFB0C, bottom 12 bytes into the next bank
      {0xDD00, 0, true, true},   {0xFFF0, 0, true, false},   // line 0 before the end, line 1 past it
      {0xFFF0, 3, true, false},  {0xFFF0, 4, false, false}, {0xF000, 8, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.place << " k " << std::dec << c.k);
    // Each pass gets its own zeroed bank, so any nonzero byte shows which pass wrote it.
    std::vector<uint8_t> this_bank(kBankBytes, 0), next_bank(kBankBytes, 0);
    // Both passes get the same arguments. Each must write only the rows that fall in its bank: the
    // top row holds 0x11111111 and the bottom row 0x22222222.
    PutSubBlockThisBankNormal(c.k, this_bank.data(), c.place, 0x11111111, 0x22222222);
    PutSubBlockNextBankNormal(c.k, next_bank.data(), c.place, 0x11111111, 0x22222222);
    // Bottom is one screen line below top. For 0xDD00 and k = 15 the top row is at 0xFB0C and the
    // bottom row at 0x1000C, 12 bytes into the next bank.
    const uint32_t top = c.place + NormalSubBlockPlace(c.k), bottom = top + kScreenLineBytes;
    const auto written = [](const std::vector<uint8_t>& bank, uint32_t at) {
      // A row counts as written when its first and fourth bytes are nonzero.
      return bank[at] != 0 && bank[at + 3] != 0;
    };
    size_t bytes = 0;
    for (uint8_t b : this_bank) bytes += b != 0;
    for (uint8_t b : next_bank) bytes += b != 0;
    // Two 4-byte rows in total across both banks. This also proves that neither row was written
    // twice or spilled elsewhere.
    EXPECT_EQ(bytes, 8u);   // the two rows, nothing else
    if (c.top_this) {
      EXPECT_TRUE(written(this_bank, top));
    } else {
      EXPECT_TRUE(written(next_bank, top - kBankBytes));
    }
    if (c.bottom_this) {
      EXPECT_TRUE(written(this_bank, bottom));
    } else {
      EXPECT_TRUE(written(next_bank, bottom - kBankBytes));
    }
  }
  // Sub-block 15 of a block at 0xDD00: the bottom row at window offset 12.
  std::vector<uint8_t> next_bank(kBankBytes, 0);
  PutSubBlockNextBankNormal(15, next_bank.data(), 0xDD00, 0x11111111, 0x22222222);
  // The low byte of the bottom row's value lands at offset 12, the address minus kBankBytes.
  EXPECT_EQ(next_bank[12], 0x22);
}

// ---- The bank window -------------------------------------------------------

using Window = CardWindow;

// Resets the normal output state before the shared card setup. The bank-window setter is chosen to
// match the colour format of the card.
void SetUpCard(const Window& w) {
  NormalOutputToProgramStart();
  ::SetUpCard(w, w.rgb565 ? SetBankWindowNormal565 : SetBankWindowNormal);
}

std::vector<std::pair<int, int>> Moves() { return CardMoves(); }

// Sets both colour formats together, so a later decode in either format writes linearly.
void SetLinear(bool linear) { normal_output_555.linear_screen = normal_output_565.linear_screen = linear; }

class BankWindowNormal : public ::testing::Test {
 protected:
  // Restores video and normal output so that a card set up or linear mode switched on by one test
  // does not leak into the next.
  void TearDown() override {
    VideoToProgramStart();
    NormalOutputToProgramStart();
  }
};

// A 640x480 frame spans ten banks. Every window setup must visit banks 0 to 9 once each, in order,
// and leave the screen as expected.
TEST_F(BankWindowNormal, FullScreenFrameMatchesTheLinearWriteWithOneMovePerBankInOrder) {
  const Window windows[] = {
      {false, 64, false}, {false, 64, true}, {false, 4, false}, {true, 4, true}, {true, 64, false}};
  const MoviePicture picture = MakeTwoColourPicture(640, 480, 1234);
  const BlockList list = NormalList(640, 480, 0, 0);
  MovieEncoder encoder(640, 480, NormalOptions());
  const std::vector<uint8_t> frame = encoder.EncodeFrame(picture);
  for (const Window& w : windows) {
    SCOPED_TRACE(::testing::Message() << "565 " << w.rgb565 << " granularity " << w.granularity_kb << " window B "
                                      << w.window_b);
    SetUpCard(w);
    MovieCodebooks books;
    DecodeNormal(w.rgb565, frame, nullptr, &books, list);
    // kFinished shows the frame was decoded to its end and not stopped early.
    EXPECT_EQ(LastNormalFrameEnd(w.rgb565), DirectFrameEnd::kFinished);
    EXPECT_EQ(Moves(), BankSequence(w, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    const std::vector<uint8_t> expected =
        ExpectedNormalScreen(picture, list, w.rgb565, std::vector<uint8_t>(kScreenBytes, 0));
    EXPECT_EQ(FirstDifference(VideoMemory(), expected.data(), kScreenBytes), -1);
    std::vector<uint8_t> linear(kScreenBytes, 0);
    // Fresh codebooks, because the first decode has already changed books. Decoding the same frame
    // again with them would not reproduce the same state.
    MovieCodebooks linear_books;
    SetLinear(true);
    // The second decode writes into the linear buffer. This compares the banked result with the
    // linear write of the same frame.
    DecodeNormal(w.rgb565, frame, linear.data(), &linear_books, list);
    EXPECT_EQ(FirstDifference(VideoMemory(), linear.data(), kScreenBytes), -1);
  }
}

TEST_F(BankWindowNormal, EveryFrameMovesTheWindowBeforeItsFirstDrawing) {
  const Window w = {false, 64, false};
  // The window starts at the position left after the first frame, bank 9.
  SetUpCard(w);
  const BlockList list = NormalList(640, 480, 0, 0);
  MovieEncoderOptions options = NormalOptions();
  options.skip_unchanged = true;
  MovieEncoder encoder(640, 480, options);
  MovieCodebooks books;
  MoviePicture picture = MakeTwoColourPicture(640, 480, 4);
  DecodeNormal(false, encoder.EncodeFrame(picture), nullptr, &books, list);
  ASSERT_EQ(Moves().back().second, 9);
  // Clears the recorded moves, so the checks below see only the second frame's moves.
  VesaClearBankMoves();
  // Only the last block changes. The encoder bridges the gap to it, longer
  // than the longest advance, by coding block 4230 (bank 8) again; the last
  // block lies in bank 9, where the window stood at the end of the last frame.
  picture = ChangeBlocks(picture, {4799}, 5);
  DecodeNormal(false, encoder.EncodeFrame(picture), nullptr, &books, list);
  EXPECT_EQ(encoder.blocks_coded(), 2u);
  // Block 4230 is at 52 * 10240 + 70 * 16 = 0x82460, in bank 8. Block 4799 is at 0x93CF0, in bank
  // 9. The move to 8 comes first even though the window ended the last frame elsewhere.
  EXPECT_EQ(Moves(), BankSequence(w, {8, 9}));
  const std::vector<uint8_t> expected =
      ExpectedNormalScreen(picture, list, false, std::vector<uint8_t>(kScreenBytes, 0));
  EXPECT_EQ(FirstDifference(VideoMemory(), expected.data(), kScreenBytes), -1);
  // A frame that codes the last block alone still moves the window first.
  VesaClearBankMoves();
  // A one-row movie at y = 472 puts every block in row 59, at 0x93800 onward, all in bank 9.
  BlockList tail = NormalList(640, 8, 0, 472);
  MovieEncoder one_row(640, 8, NormalOptions());
  DecodeNormal(false, one_row.EncodeFrame(MakeTwoColourPicture(640, 8, 6)), nullptr, &books, tail);
  // The window already stands at bank 9 from the frame before, yet the move to 9 is still
  // expected.
  EXPECT_EQ(Moves(), BankSequence(w, {9}));
}

// Hand-made lists of blocks one after the other in a movie one block high,
// at places the list builder cannot make (it has no 0xDD00 or 0xFFF0), to
// reach the bank ends exactly.
TEST_F(BankWindowNormal, BlocksAtTheBankEndsAreFinishedAfterTheWindowMovesOn) {
  struct Case {
    const char* what;
    std::vector<int32_t> entries;
    std::vector<int> banks;
  };
  const std::vector<Case> cases = {
      {"0xDCF0 fits its bank", {0xDCF0}, {0}},
      {"0xDD00 crosses: line 7 in the next bank", {0xDD00}, {0, 1}},
      {"0xFFF0 crosses: lines 1 to 7 in the next bank", {0xFFF0}, {0, 1}},
      {"a block in the next bank runs the second pass first", {0xFFF0, 0x12000}, {0, 1}},
      {"a whole block before, a whole block after", {0x8000, 0xDD00, 0x10020, 0x12000}, {0, 1}},
      {"a -1 between crossing blocks", {0xDD00, kBlockNotDrawn, 0xDD20}, {0, 1}},
      // The second run's crossing comes while the first run's is pending:
      // the window goes straight to bank 1, and the second pass at the end
      // of the frame finishes the first run in bank 1 and the second in 2.
      {"two boundaries pending at once", {0xDD00, kBlockNotDrawn, 0x1DD00}, {0, 1, 2}},
      {"the same with a block of bank 2 after", {0xDD00, kBlockNotDrawn, 0x1DD00, 0x23000}, {0, 1, 2}},
  };
  for (const Window& w : {Window{false, 64, false}, Window{true, 4, true}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      SetUpCard(w);
      BlockList list;
      // A one-row list with one entry per block, written by hand so the places can sit exactly on
      // bank ends.
      list.words = {int32_t(c.entries.size()), 1};
      list.words.insert(list.words.end(), c.entries.begin(), c.entries.end());
      // The picture is as wide as the list, so the encoder codes exactly one block per entry,
      // including the -1 entries.
      const int32_t width = int32_t(c.entries.size()) * 8;
      const MoviePicture picture = MakeTwoColourPicture(width, 8, 31);
      MovieEncoderOptions options = NormalOptions();
      std::vector<uint8_t> frame = MovieEncoder(width, 8, options).EncodeFrame(picture);
      MovieCodebooks books;
      DecodeNormal(w.rgb565, frame, nullptr, &books, list);
      EXPECT_EQ(Moves(), BankSequence(w, c.banks));
      // Compares one bank beyond the screen, so rows written past the screen's end would also show
      // up as differences.
      const size_t seen = kScreenBytes + kBankBytes;   // past the screen too
      const std::vector<uint8_t> expected =
          ExpectedNormalScreen(picture, list, w.rgb565, std::vector<uint8_t>(seen, 0));
      EXPECT_EQ(FirstDifference(VideoMemory(), expected.data(), seen), -1);
    }
  }
}

TEST_F(BankWindowNormal, WindowAndLinearScreenAgreeForEveryPlacement) {
  struct Case {
    int32_t width, height, x, y, clip_x, clip_y, clip_w, clip_h, keep_inside;
  };
  const Case cases[] = {
      {320, 240, 160, 120, 0, 0, 0, 0, 1},
      {200, 120, 36, 52, 0, 0, 640, 480, 1},
      {320, 240, 0, 0, 80, 64, 160, 96, 0},
      {320, 240, 8, 40, 96, 40, 320, 300, 1},
      {8, 480, 312, 0, 0, 0, 0, 0, 1},
      {400, 200, 400, 360, 0, 0, 0, 0, 1},
      {256, 256, 112, 16, 0, 152, 640, 96, 0},
      {640, 480, -12, 20, 0, 0, 0, 0, 1},
      // Every block row that crosses a bank end, and the ones beside them, undrawn.
      {640, 480, 0, 0, 0, 48, 0, 8, 0},
  };
  for (const Window& w : {Window{false, 64, false}, Window{true, 4, true}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y);
      const BlockList list =
          NormalList(c.width, c.height, c.x, c.y, c.clip_x, c.clip_y, c.clip_w, c.clip_h, c.keep_inside);
      // The shared helper decodes the same frames through the window and linearly, and compares
      // the two screens.
      ExpectWindowMatchesLinear(kNormalKit, w, c.width, c.height, list);
    }
  }
}

TEST_F(BankWindowNormal, WindowFlagAndGranularityGiveTheVesaPosition) {
  struct Case {
    int32_t flag;
    uint32_t granularity;
    int window;
    int position_of_bank_3;
  };
  // A zero or nonzero low 16 bits of the flag selects window B or window A. Granularities 0 and
  // 0x20000 move like 65536, and 6000 moves like 4096. Bank 3 at 4 KB granularity is position 3 *
  // 16 = 48.
  const Case cases[] = {{1, 65536, 0, 3},  {0, 65536, 1, 3},       {-1, 4096, 0, 48},
                        {1, 1024, 0, 192}, {0x10000, 4096, 1, 48},   // only the low 16 bits count
                        {1, 0, 0, 3},      {1, 0x20000, 0, 3},     {1, 6000, 0, 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.flag << " " << c.granularity);
    SetUpCard({false, 1, c.window == 1});
    SetBankWindowNormal(c.flag, c.granularity);
    SwitchBankNormal(3);
    // A single bank switch must record exactly one move, on the expected window and at the
    // expected position.
    ASSERT_EQ(Moves().size(), 1u);
    EXPECT_EQ(Moves()[0].first, c.window);
    EXPECT_EQ(Moves()[0].second, c.position_of_bank_3);
  }
}

}   // namespace
