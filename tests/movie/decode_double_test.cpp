/*
 * Checks the double-size decoder writing to a linear screen buffer. Most round-trip cases build a
 * block list for a placement, encode a picture with the test encoder and expect the decoded screen
 * to match the expected rendering. Other tests hand-build frames with the frame writer to reach
 * specific rules: frames without draw bits, patterns 0 and 15, one-entry codebooks, the
 * previous-choice reset, the longest advances, oversized updates and the list end. Each test fills
 * the screen with kUntouched first, so bytes the decoder should not reach can be checked.
 */
#include <gtest/gtest.h>

#include "movie/decode_double.h"
#include "tests/movie/direct_decode_checks.h"
#include "tests/movie/double_decode_util.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/movie_writer.h"

namespace {

constexpr uint8_t kUntouched = 0xA5;   // what the screen holds before a test draws

class DecodeDoubleLinear : public ::testing::Test {
 protected:
  // Resets the double-size output state and switches both colour formats to linear output before
  // every test.
  void SetUp() override {
    DoubleOutputToProgramStart();
    SetLinearOutputDouble();
    SetLinearOutputDouble565();
  }
  std::vector<uint8_t> screen_ = std::vector<uint8_t>(kScreenBytes, kUntouched);
};

struct Placement {
  int32_t x, y, clip_x, clip_y, clip_w, clip_h, keep_inside;
};
// With y = -16 the first block row starts at the top of the screen. The y = 0 cases below show
// that a zero y loses the last row.
constexpr Placement kFullScreen = {0, -16, 0, 0, 640, 480, 1};

BlockList ListFor(int32_t w, int32_t h, const Placement& p) {
  BlockList list;
  BuildBlockListDouble(w, h, p.x, p.y, p.clip_x, p.clip_y, p.clip_w, p.clip_h, p.keep_inside, &list);
  return list;
}

// A round-trip case: the colour format, the movie size and placement, and the encoder settings for
// block coding, codebook use and the positioned flag.
struct RoundTrip {
  const char* name;
  bool rgb565;
  int32_t width, height;
  Placement placement;
  BlockCoding coding;
  CodebookUse books;
  bool positioned_flag;
};

const RoundTrip kRoundTrips[] = {
    {"full screen 555", false, 320, 240, kFullScreen, BlockCoding::kCycle, CodebookUse::kAllThree, true},
    {"full screen 565", true, 320, 240, kFullScreen, BlockCoding::kCycle, CodebookUse::kAllThree, true},
    {"every cell, codebook 2 only", false, 320, 240, kFullScreen, BlockCoding::kEveryCell, CodebookUse::kCodebook2Only,
     false},
    {"fill stage, no positioned flag", true, 320, 240, kFullScreen, BlockCoding::kFill, CodebookUse::kAllThree, false},
    {"positioned lists", false, 320, 240, kFullScreen, BlockCoding::kPositioned, CodebookUse::kAllThree, true},
    {"mixed stages", true, 320, 240, kFullScreen, BlockCoding::kMixed, CodebookUse::kCodebook2Only, true},
    {"game placement of a 320x160 movie",
     false,
     320,
     160,
     {0, 80, 0, 0, 640, 480, 1},
     BlockCoding::kCycle,
     CodebookUse::kAllThree,
     true},
    {"y = 0 loses the last row",
     true,
     320,
     240,
     {0, 0, 0, 0, 640, 480, 1},
     BlockCoding::kCycle,
     CodebookUse::kAllThree,
     true},
    {"keep inside a clip window",
     false,
     320,
     240,
     {0, -16, 80, 64, 160, 96, 1},
     BlockCoding::kCycle,
     CodebookUse::kAllThree,
     true},
    {"keep outside a clip window",
     true,
     320,
     240,
     {0, -16, 80, 64, 160, 96, 0},
     BlockCoding::kCycle,
     CodebookUse::kAllThree,
     true},
    {"odd placement", false, 200, 120, {36, 52, 0, 0, 640, 480, 1}, BlockCoding::kMixed, CodebookUse::kAllThree, true},
    {"partly off the screen",
     true,
     400,
     200,
     {200, 300, 0, 0, 640, 480, 1},
     BlockCoding::kCycle,
     CodebookUse::kAllThree,
     true},
    {"left of the screen",
     false,
     160,
     96,
     {-40, -16, 0, 0, 640, 480, 1},
     BlockCoding::kCycle,
     CodebookUse::kCodebook2Only,
     true},
};

TEST_F(DecodeDoubleLinear, WriterMadeFramesDecodeToTheirPictures) {
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    // The fixture fills the screen only once per test, so each case refills it to keep one case's
    // drawing out of the next.
    std::fill(screen_.begin(), screen_.end(), kUntouched);
    MovieEncoderOptions options;
    options.coding = c.coding;
    options.books = c.books;
    options.positioned_flag = c.positioned_flag;
    ExpectRoundTrip(kDoubleKit, c.rgb565, c.width, c.height, ListFor(c.width, c.height, c.placement), options,
                    &screen_);
  }
}

TEST_F(DecodeDoubleLinear, FrameWithoutDrawBitsLeavesScreenAndCodebooks) {
  MovieCodebooks books;
  const BlockList list = ListFor(64, 64, kFullScreen);
  // The 0x114 header carries codebook updates but no draw bits. The frame must end as kSkipped.
  Format124FrameWriter w(0x114 | kFrameUpdateCodebook0 | kFrameUpdateCodebook2);
  w.UpdateCodebook0(0, {{1, 0x1234, 0x4321}});
  w.UpdateCodebook2({{1, 0x1234, 0x4321}});
  w.Advance(0);
  w.Stage1({{{1, 0}, 0xFFFF}});
  w.Stage2None();
  DecodeDouble(false, w.Finish(), screen_.data(), &books, list);
  EXPECT_EQ(LastFrameEnd(false), DoubleFrameEnd::kSkipped);
  EXPECT_EQ(FirstDifference(screen_.data(), std::vector<uint8_t>(kScreenBytes, kUntouched).data(), kScreenBytes), -1);
  // The update of entry 0 is not applied: pixel 0 keeps 0xFFFF, the same value the
  // oversized-update test expects, and codebook 2's depth stays 0.
  EXPECT_EQ(books.books[0][0].pixel[0], 0xFFFF);
  EXPECT_EQ(books.set.depth[2], 0);
}

// An 8x8 picture with one colour per half.
MoviePicture Halves(uint16_t top, uint16_t bottom) {
  MoviePicture p;
  p.width = p.height = 8;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) p.pixels.push_back(y < 4 ? top : bottom);
  }
  return p;
}

TEST_F(DecodeDoubleLinear, Pattern0IsAllColour2AndPattern15AllColour1) {
  const uint16_t a = 0x7C1F, b = 0x03E0;
  for (bool rgb565 : {false, true}) {
    std::fill(screen_.begin(), screen_.end(), kUntouched);
    MovieCodebooks books;
    const BlockList list = ListFor(8, 8, kFullScreen);
    Format124FrameWriter w(0x800010 | kFrameUpdateCodebook0);
    // Entries 0 and 15 carry the same pair of colours. Only the pattern index decides which colour
    // fills the cell.
    w.UpdateCodebook0(1, {{0, a, b}, {15, a, b}});
    w.Advance(0);
    w.Stage1({{{1, 0}, 0x00FF}, {{1, 1}, 0xFF00}});   // top two quarters, bottom two
    w.Stage2None();
    DecodeDouble(rgb565, w.Finish(), screen_.data(), &books, list);
    const std::vector<uint8_t> expected =
        ExpectedDoubleScreen(Halves(b, a), list, rgb565, std::vector<uint8_t>(kScreenBytes, kUntouched));
    EXPECT_EQ(FirstDifference(screen_.data(), expected.data(), kScreenBytes), -1) << rgb565;
  }
}

TEST_F(DecodeDoubleLinear, PlainRuleStreamsShowTheOtherColourOnFlatCells) {
  // The same picture encoded for the plain pattern rule: its flat cells use
  // patterns 0 and 15 the other way round, so this decoder must not match.
  const MoviePicture picture = MakeTwoColourPicture(64, 64, 5);
  MovieEncoderOptions options;
  options.rule = PatternRule::kPlain;
  MovieEncoder encoder(64, 64, options);
  MovieCodebooks books;
  const BlockList list = ListFor(64, 64, kFullScreen);
  DecodeDouble(false, encoder.EncodeFrame(picture), screen_.data(), &books, list);
  const std::vector<uint8_t> expected =
      ExpectedDoubleScreen(picture, list, false, std::vector<uint8_t>(kScreenBytes, kUntouched));
  // Expects a mismatch. A decode that equals the expected screen would mean this decoder used the
  // plain rule.
  EXPECT_NE(FirstDifference(screen_.data(), expected.data(), kScreenBytes), -1);
}

TEST(Rgb565, GreenWidensWithAZeroLowestBit) {
  struct Case {
    uint16_t in, out;
  };
  const Case cases[] = {{0x7FFF, 0xFFDF}, {0x001F, 0x001F}, {0x0010, 0x0010}, {0x0020, 0x0040},
                        {0x7C00, 0xF800}, {0x03E0, 0x07C0}, {0x0000, 0x0000}, {0x4210, 0x8410}};
  // Red and green move up one bit, and blue stays. For 0x7FFF, red gives 0xF800, green 0x07C0 and
  // blue 0x001F, so the result is 0xFFDF with green's low bit zero.
  for (const Case& c : cases) EXPECT_EQ(Rgb555To565(c.in), c.out) << std::hex << c.in;
}

TEST_F(DecodeDoubleLinear, Codebook2WithOneEntryStillReadsOneIndexBit) {
  // n = 1 gives d2 = 1: each reference into codebook 2 reads a bit although
  // only entry 0 was sent. The second block, from codebook 0, only comes out
  // right when those bits were read.
  const uint16_t c2 = 0x1111, c0a = 0x2222, c0b = 0x3333;
  MovieCodebooks books;
  const BlockList list = ListFor(16, 8, kFullScreen);
  Format124FrameWriter w(0x800010 | kFrameUpdateCodebook0 | kFrameUpdateCodebook2);
  w.UpdateCodebook0(1, {{0, 0, c0a}, {15, c0b, 0}});
  w.UpdateCodebook2({{0, 0, c2}});
  // The writer's own depth for codebook 2 is 1, so it writes the same index bits the decoder must
  // read.
  ASSERT_EQ(w.depths()[2], 1);
  w.Advance(0);
  w.Stage1None();
  // First block: sixteen references to codebook 2 entry 0, each carrying one index bit.
  w.Stage2Mask(15, 0, std::vector<MovieRef>(16, MovieRef{2, 0}));
  w.Advance(0);
  // Second block: taken through stage 1 from the codebook-0 entries, top half c0a and bottom half
  // c0b. It decodes correctly only if the decoder consumed the sixteen bits before it.
  w.Stage1({{{1, 0}, 0x00FF}, {{1, 1}, 0xFF00}});
  w.Stage2Mask(0, 0xFFFF, {});
  DecodeDouble(false, w.Finish(), screen_.data(), &books, list);
  EXPECT_EQ(books.set.depth[2], 1);
  EXPECT_EQ(LastFrameEnd(false), DoubleFrameEnd::kFinished);
  MoviePicture expected_picture;
  expected_picture.width = 16;
  expected_picture.height = 8;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) expected_picture.pixels.push_back(x < 8 ? c2 : (y < 4 ? c0a : c0b));
  }
  const std::vector<uint8_t> expected =
      ExpectedDoubleScreen(expected_picture, list, false, std::vector<uint8_t>(kScreenBytes, kUntouched));
  EXPECT_EQ(FirstDifference(screen_.data(), expected.data(), kScreenBytes), -1);
}

TEST_F(DecodeDoubleLinear, PreviousChoiceStartsAt0InEveryFrame) {
  const uint16_t from_group = 0x0421, from_book2 = 0x7000;
  MovieCodebooks books;
  const BlockList list = ListFor(8, 8, kFullScreen);
  // Frame 1 ends with choice 2.
  Format124FrameWriter first(0x800010 | kFrameUpdateCodebook1 | kFrameUpdateCodebook2);
  first.UpdateCodebook1(0, {{0, 0, from_group}});
  first.UpdateCodebook2({{0, 0, from_book2}});
  first.Advance(0);
  first.Stage1None();
  first.Stage2Mask(15, 0, std::vector<MovieRef>(16, MovieRef{2, 0}));
  // Checks that the writer really ended the first frame on choice 2. Without that, the second
  // frame would not test the reset.
  ASSERT_EQ(first.previous_choice(), 2);
  DecodeDouble(false, first.Finish(), screen_.data(), &books, list);
  // Frame 2 keeps "the previous choice" with a 0 bit: that is choice 0 again.
  Format124FrameWriter second(0x800010, first.depths());
  second.Advance(0);
  second.Stage1None();
  second.Stage2Mask(15, 0, std::vector<MovieRef>(16, MovieRef{0, 0}));
  DecodeDouble(false, second.Finish(), screen_.data(), &books, list);
  // The whole block shows from_group, the colour sent to codebook 1, not from_book2.
  MoviePicture expected_picture = Halves(from_group, from_group);
  const std::vector<uint8_t> expected =
      ExpectedDoubleScreen(expected_picture, list, false, std::vector<uint8_t>(kScreenBytes, kUntouched));
  EXPECT_EQ(FirstDifference(screen_.data(), expected.data(), kScreenBytes), -1);
}

TEST_F(DecodeDoubleLinear, LongestAdvancesReachBlocks4230And4231) {
  // 150 blocks across: block 4230 is row 28, column 30, on the screen.
  const int32_t w = 1200, h = 240;
  const BlockList list = ListFor(w, h, kFullScreen);
  // Block 4231 = 28 * 150 + 31 must be drawable, or the last frame's advance would reach nothing
  // on screen.
  ASSERT_GE(list.words[2 + 4231], 0);
  MovieEncoderOptions options;
  options.skip_unchanged = true;
  MovieEncoder encoder(w, h, options);
  MovieCodebooks books;
  MoviePicture picture = MakeTwoColourPicture(w, h, 3);
  std::vector<uint8_t> expected = screen_;
  // The first frame codes everything. The next frames change only the listed blocks, so their
  // advances run from the frame start to block 4230, and from block 0 to block 4231.
  const std::vector<std::vector<uint32_t>> changes = {{}, {4230}, {0, 4231}};
  for (const auto& change : changes) {
    if (!change.empty()) picture = ChangeBlocks(picture, change, 77);
    const std::vector<uint8_t> frame = encoder.EncodeFrame(picture);
    if (!change.empty()) {
      EXPECT_EQ(encoder.blocks_coded(), change.size());
    }
    DecodeDouble(false, frame, screen_.data(), &books, list);
    // Builds on the previous expected screen, because unchanged blocks keep what earlier frames
    // drew.
    expected = ExpectedDoubleScreen(picture, list, false, expected);
    ASSERT_EQ(FirstDifference(screen_.data(), expected.data(), kScreenBytes), -1);
  }
}

TEST_F(DecodeDoubleLinear, StreamCutShortStopsTheFrameKeepingWhatWasDrawn) {
  ExpectCutShortKeepsWhatWasDrawn(kDoubleKit, ListFor(64, 64, kFullScreen));
}

TEST_F(DecodeDoubleLinear, UpdateTooLargeForItsCodebookDrawsNothing) {
  MovieCodebooks books;
  const BlockList list = ListFor(64, 64, kFullScreen);
  Format124FrameWriter w(0x800010 | kFrameUpdateCodebook0);
  // 16384 entries are sent with a first argument of 14. The decoder must reject the update before
  // it changes codebooks or draws.
  w.UpdateCodebook0(14, std::vector<MovieEntry>(16384, MovieEntry{1, 2, 3}));
  w.Advance(0);
  w.Stage1({{{1, 0}, 0xFFFF}});
  w.Stage2None();
  DecodeDouble(true, w.Finish(), screen_.data(), &books, list);
  EXPECT_EQ(LastFrameEnd(true), DoubleFrameEnd::kStopped);
  // The rejected update leaves codebook 0's depth at 0 and its first pixel at 0xFFFF. The screen
  // stays fully untouched.
  EXPECT_EQ(books.set.depth[0], 0);
  EXPECT_EQ(books.books[0][0].pixel[0], 0xFFFF);
  EXPECT_EQ(FirstDifference(screen_.data(), std::vector<uint8_t>(kScreenBytes, kUntouched).data(), kScreenBytes), -1);
}

TEST_F(DecodeDoubleLinear, ListEndStopsTheFrameBeforeTheRestOfTheStream) {
  // y = 0: the last block row is the list's end; the encoder still codes it,
  // and the decoder must stop there without drawing below line 480.
  MovieCodebooks books;
  const BlockList list = ListFor(320, 240, {0, 0, 0, 0, 640, 480, 1});
  MovieEncoder encoder(320, 240, MovieEncoderOptions{});
  const MoviePicture picture = MakeTwoColourPicture(320, 240, 8);
  DecodeDouble(false, encoder.EncodeFrame(picture), screen_.data(), &books, list);
  EXPECT_EQ(LastFrameEnd(false), DoubleFrameEnd::kFinished);
  // Only the top 16 lines are checked. At y = 0 the list places no block there, so any write in
  // this range would show the frame went past its list.
  for (size_t at = 0; at < 16 * kScreenLineBytes; ++at) ASSERT_EQ(screen_[at], kUntouched);
}

}   // namespace
