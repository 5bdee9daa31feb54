/*
 * Tests the normal-size direct decoder drawing onto a linear screen. Encoder-made frames over many
 * sizes, placements and codings must reproduce their pictures. Each of the sixteen two-colour
 * patterns must expand by this decoder's rule, and RGB565 entries must widen green. Frames the
 * decoder skips or stops must leave the screen and codebooks as they were, and a damaged block
 * list must never write past the screen. Before each test the fixture resets the decoder's output
 * state and picks the linear path for both layouts. Each screen starts filled with kUntouched, so
 * any byte the decoder writes shows.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "movie-decoders/decode_normal.h"
#include "movie/decode_double.h"
#include "tests/movie/direct_decode_checks.h"
#include "tests/movie/normal_decode_util.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/movie_normal_screen.h"
#include "tests/support/movie_writer.h"

namespace {

constexpr uint8_t kUntouched = 0xA5;   // what the screen holds before a test draws

class DecodeNormalLinear : public ::testing::Test {
 protected:
  // Resets the normal decoder's output state to its start, then selects linear output for both
  // RGB555 and RGB565, so each test may decode either layout straight into screen_.
  void SetUp() override {
    NormalOutputToProgramStart();
    SetLinearOutputNormal();
    SetLinearOutputNormal565();
  }
  // One whole screen, kScreenBytes long. FirstDifference against an all-kUntouched buffer then
  // finds the first byte the decoder wrote.
  std::vector<uint8_t> screen_ = std::vector<uint8_t>(kScreenBytes, kUntouched);
};

// Where a movie goes and its clip window, in the order NormalList takes them. Going by the case
// names below, keep_inside 1 keeps blocks inside the clip window and 0 keeps those outside it.
struct Placement {
  int32_t x, y, clip_x, clip_y, clip_w, clip_h, keep_inside;
};
// An all-zero clip window is the default one that covers the screen, as the list test further down
// notes. With keep_inside 1, every block at the top-left corner is kept.
constexpr Placement kTopLeft = {0, 0, 0, 0, 0, 0, 1};

// Unpacks a Placement into NormalList's argument order, so that placements can be written as table
// rows.
BlockList ListFor(int32_t w, int32_t h, const Placement& p) {
  return NormalList(w, h, p.x, p.y, p.clip_x, p.clip_y, p.clip_w, p.clip_h, p.keep_inside);
}

// One round-trip case. The layout, size and placement build the block list, while the coding,
// codebook use and positioned flag become the encoder's options.
struct RoundTrip {
  const char* name;
  bool rgb565;
  int32_t width, height;
  Placement placement;
  BlockCoding coding;
  CodebookUse books;
  bool positioned_flag;
};

// The cases cover full-screen and quarter-screen movies in both layouts and every block coding,
// with codebook 2 used alone or with the others. They also cover a centred movie, an odd position
// (37, 53), clip windows kept inside and outside, and movies running off each screen edge,
// including one 1200 pixels wide at x = -300.
const RoundTrip kRoundTrips[] = {
    {"full screen 555", false, 640, 480, kTopLeft, BlockCoding::kCycle, CodebookUse::kAllThree, true},
    {"full screen 565", true, 640, 480, kTopLeft, BlockCoding::kCycle, CodebookUse::kAllThree, true},
    {"every cell, codebook 2 only", false, 320, 240, kTopLeft, BlockCoding::kEveryCell, CodebookUse::kCodebook2Only,
     false},
    {"fill stage, no positioned flag", true, 320, 240, kTopLeft, BlockCoding::kFill, CodebookUse::kAllThree, false},
    {"positioned lists", false, 320, 240, kTopLeft, BlockCoding::kPositioned, CodebookUse::kAllThree, true},
    {"mixed stages", true, 320, 240, kTopLeft, BlockCoding::kMixed, CodebookUse::kCodebook2Only, true},
    {"centred", false, 320, 240, {160, 120, 0, 0, 0, 0, 1}, BlockCoding::kCycle, CodebookUse::kAllThree, true},
    {"odd placement rounds down to a block",
     true,
     200,
     120,
     {37, 53, 0, 0, 640, 480, 1},
     BlockCoding::kMixed,
     CodebookUse::kAllThree,
     true},
    {"keep inside a clip window",
     false,
     320,
     240,
     {0, 0, 84, 60, 100, 96, 1},
     BlockCoding::kCycle,
     CodebookUse::kAllThree,
     true},
    {"keep outside a clip window",
     true,
     320,
     240,
     {0, 0, 80, 64, 160, 96, 0},
     BlockCoding::kCycle,
     CodebookUse::kAllThree,
     true},
    {"clipped at the right and the bottom",
     false,
     400,
     200,
     {400, 360, 0, 0, 0, 0, 1},
     BlockCoding::kCycle,
     CodebookUse::kAllThree,
     true},
    {"left of and above the screen",
     true,
     160,
     96,
     {-44, -20, 0, 0, 0, 0, 1},
     BlockCoding::kCycle,
     CodebookUse::kCodebook2Only,
     true},
    {"wider than the screen",
     false,
     1200,
     64,
     {-300, 8, 0, 0, 0, 0, 1},
     BlockCoding::kCycle,
     CodebookUse::kCodebook2Only,
     true},
};

TEST_F(DecodeNormalLinear, EncoderMadeFramesDecodeToTheirPictures) {
  for (const RoundTrip& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    // Refilled for each case because ExpectRoundTrip builds its expected screen from whatever
    // screen_ holds on entry. Without the refill, the previous case's picture would carry over.
    std::fill(screen_.begin(), screen_.end(), kUntouched);
    MovieEncoderOptions options;
    options.coding = c.coding;
    options.books = c.books;
    options.positioned_flag = c.positioned_flag;
    // ExpectRoundTrip sets the pattern rule and skip_unchanged itself, so only the row's own
    // fields are filled in here.
    ExpectRoundTrip(kNormalKit, c.rgb565, c.width, c.height, ListFor(c.width, c.height, c.placement), options,
                    &screen_);
  }
}

// The sixteen patterns of each direct decoder, on colours A = 0x1111 (first
// in the stream) and B = 0x2222: pixels TL, TR, BL, BR. The normal-size
// decoder takes B for every set bit; the double-size one turns 0 and 15 round.
TEST_F(DecodeNormalLinear, EachDecoderExpandsTheSixteenPatternsByItsOwnRule) {
  constexpr uint16_t A = 0x1111, B = 0x2222;
  struct Row {
    uint8_t pattern;
    std::array<uint16_t, 4> normal, double_size;
  };
  const Row rows[] = {
      {0, {A, A, A, A}, {B, B, B, B}},  {1, {B, A, A, A}, {B, A, A, A}},  {2, {A, B, A, A}, {A, B, A, A}},
      {3, {B, B, A, A}, {B, B, A, A}},  {4, {A, A, B, A}, {A, A, B, A}},  {5, {B, A, B, A}, {B, A, B, A}},
      {6, {A, B, B, A}, {A, B, B, A}},  {7, {B, B, B, A}, {B, B, B, A}},  {8, {A, A, A, B}, {A, A, A, B}},
      {9, {B, A, A, B}, {B, A, A, B}},  {10, {A, B, A, B}, {A, B, A, B}}, {11, {B, B, A, B}, {B, B, A, B}},
      {12, {A, A, B, B}, {A, A, B, B}}, {13, {B, A, B, B}, {B, A, B, B}}, {14, {A, B, B, B}, {A, B, B, B}},
      {15, {B, B, B, B}, {A, A, A, A}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.pattern));
    // A goes in bits 0-14 and B in bits 15-29 of the pair argument. The top row holds TL in its
    // low 16 bits and TR in its high 16, and the bottom row holds BL and BR the same way.
    const NormalEntryRows e = MakeCodebookEntryNormal(r.pattern, NormalLayout::kRgb555, A | uint32_t(B) << 15);
    EXPECT_EQ(e.top, uint32_t(r.normal[0]) | uint32_t(r.normal[1]) << 16);
    EXPECT_EQ(e.bottom, uint32_t(r.normal[2]) | uint32_t(r.normal[3]) << 16);
    // Here the two colours are passed separately, and the pixels come back in TL, TR, BL, BR
    // order.
    const CodebookEntry d = ExpandPatternDouble(r.pattern, A, B);
    EXPECT_EQ((std::array<uint16_t, 4>{d.pixel[0], d.pixel[1], d.pixel[2], d.pixel[3]}), r.double_size);
    // And through a whole frame: the entry drawn on sub-block 0.
    std::fill(screen_.begin(), screen_.end(), kUntouched);
    MovieCodebooks books;
    Format124FrameWriter w(0x800010 | kFrameUpdateCodebook0);
    // One entry at depth 0, so a reference to it carries no index bits.
    w.UpdateCodebook0(0, {{r.pattern, A, B}});
    // Skip 0 on the frame's first block, whose advance base is 0, lands on block 0.
    w.Advance(0);
    // One stage-1 pair holding choice 1 (codebook 0), index 0, with only mask bit 0 set, which is
    // raster cell 0, the top-left sub-block.
    w.Stage1({{{1, 0}, 0x0001}});
    w.Stage2None();
    // An 8 x 8 movie at the origin is one block, so only its top-left cell is drawn.
    DecodeNormal(false, w.Finish(), screen_.data(), &books, NormalList(8, 8, 0, 0));
    // Reads a little-endian 16-bit pixel at a byte offset.
    const auto px = [&](size_t at) { return uint16_t(screen_[at] | screen_[at + 1] << 8); };
    // A cell is 2 x 2 pixels: TL at byte 0, TR at byte 2, and BL and BR one screen line below
    // them.
    EXPECT_EQ((std::array<uint16_t, 4>{px(0), px(2), px(kScreenLineBytes), px(kScreenLineBytes + 2)}), r.normal);
  }
}

TEST(NormalEntries, Rgb565WidensGreenWithAZeroLowestBitAndBit15StaysClearIn555) {
  struct Case {
    uint16_t colour, as565;
  };
  // The red and blue fields keep their 5 bits, and green moves up one bit with a zero below it.
  // For example, 0x7FFF becomes 0xF800 | 0x07C0 | 0x001F = 0xFFDF, 0x0020 (lowest green bit)
  // becomes 0x0040, and 0x7C00 (red) becomes 0xF800.
  const Case cases[] = {{0x7FFF, 0xFFDF}, {0x001F, 0x001F}, {0x0010, 0x0010}, {0x0020, 0x0040}, {0x7C00, 0xF800}};
  for (const Case& c : cases) {
    // Pattern 6: A, B, B, A with A = the colour and B = 0: both halves change alike.
    const NormalEntryRows e565 = MakeCodebookEntryNormal(6, NormalLayout::kRgb565, c.colour);
    EXPECT_EQ(e565.top, c.as565) << std::hex << c.colour;
    EXPECT_EQ(e565.bottom, uint32_t(c.as565) << 16) << std::hex << c.colour;
    // The colour now sits in the B slot. Pattern 9 sets bits 0 and 3, so TL and BR take it, and
    // the top row's low half is the converted colour.
    const NormalEntryRows b565 = MakeCodebookEntryNormal(9, NormalLayout::kRgb565, uint32_t(c.colour) << 15);
    EXPECT_EQ(b565.top, c.as565) << std::hex << c.colour;
    // 0x3FFFFFFF sets all 30 colour bits of both A and B. Each pixel comes out 0x7FFF, so no
    // colour bit reaches bit 15 of either half.
    const NormalEntryRows e555 = MakeCodebookEntryNormal(15, NormalLayout::kRgb555, 0x3FFFFFFFu);
    EXPECT_EQ(e555.top, 0x7FFF7FFFu);
  }
  // A pair with A equal to B is flat whatever the pattern.
  for (uint32_t p = 0; p < 16; ++p) {
    // Both colours are 0x1234, so every pattern picks the same colour for all four pixels.
    const NormalEntryRows e = MakeCodebookEntryNormal(p, NormalLayout::kRgb565, 0x1234 | 0x1234u << 15);
    EXPECT_EQ(e.top, e.bottom);
    EXPECT_EQ(e.top >> 16, e.top & 0xFFFF);
  }
}

TEST_F(DecodeNormalLinear, FrameWithoutDrawBitsLeavesScreenAndCodebooks) {
  MovieCodebooks books;
  // This flag value is expected to give a frame with no drawing. Despite two codebook updates and
  // a full stage-1 mask, the decoder must skip the frame.
  Format124FrameWriter w(0x114 | kFrameUpdateCodebook0 | kFrameUpdateCodebook2);
  w.UpdateCodebook0(0, {{1, 0x1234, 0x4321}});
  w.UpdateCodebook2({{1, 0x1234, 0x4321}});
  w.Advance(0);
  w.Stage1({{{1, 0}, 0xFFFF}});
  w.Stage2None();
  DecodeNormal(false, w.Finish(), screen_.data(), &books, NormalList(64, 64, 0, 0));
  // kSkipped rather than kFinished or kStopped: the stream is not read, so neither update reaches
  // the codebooks.
  EXPECT_EQ(LastNormalFrameEnd(false), DirectFrameEnd::kSkipped);
  EXPECT_EQ(FirstDifference(screen_.data(), std::vector<uint8_t>(kScreenBytes, kUntouched).data(), kScreenBytes), -1);
  // 0xFFFF is what an entry of a fresh MovieCodebooks holds. It stays because the update was never
  // applied.
  EXPECT_EQ(books.books[0][0].pixel[0], 0xFFFF);
  EXPECT_EQ(books.set.depth[2], 0);
}

TEST_F(DecodeNormalLinear, ListStartingWithItsEndReadsTheUpdatesAndDrawsNothing) {
  // keep_inside 0 with the default clip window: every block is inside it.
  const BlockList list = NormalList(640, 480, 0, 0, 0, 0, 0, 0, 0);
  // The list's first block slot, index 2, already holds the end marker, so no block is to be
  // drawn.
  ASSERT_EQ(list.words[2], kBlockListEnd);
  ASSERT_EQ(list.words.back(), kBlockListEnd);
  MovieCodebooks books;
  MovieEncoder encoder(640, 480, NormalOptions());
  // The encoder still writes a whole frame with codebook updates, and the decoder must read them
  // even with no block to draw.
  DecodeNormal(true, encoder.EncodeFrame(MakeTwoColourPicture(640, 480, 2)), screen_.data(), &books, list);
  // kFinished: the frame ended by reaching the list's end, not by a stream fault.
  EXPECT_EQ(LastNormalFrameEnd(true), DirectFrameEnd::kFinished);
  // Depths stored for codebooks 0 and 1 show that the updates were read even though nothing was
  // drawn.
  EXPECT_EQ(books.set.depth[0], 4);
  EXPECT_EQ(books.set.depth[1], 1);
  EXPECT_EQ(FirstDifference(screen_.data(), std::vector<uint8_t>(kScreenBytes, kUntouched).data(), kScreenBytes), -1);
}

TEST_F(DecodeNormalLinear, StreamCutShortStopsTheFrameKeepingWhatWasDrawn) {
  // A 64 x 64 movie placed at (8, 8), away from the origin, so cut-short cells are checked at
  // offset screen places.
  ExpectCutShortKeepsWhatWasDrawn(kNormalKit, NormalList(64, 64, 8, 8));
}

TEST_F(DecodeNormalLinear, UpdateTooLargeForItsCodebookIsRefusedBeforeAnyWrite) {
  struct Case {
    const char* what;
    uint32_t flags;
    std::function<void(Format124FrameWriter*)> write;
  };
  // 16384 entries are written in every case. The decoder must refuse on the depth or count alone,
  // before storing any entry.
  const std::vector<MovieEntry> many(16384, MovieEntry{1, 2, 3});
  const Case cases[] = {
      {"codebook 0 of 2^14", kFrameUpdateCodebook0, [&](Format124FrameWriter* w) { w->UpdateCodebook0(14, many); }},
      // 4800 blocks x 2^4 entries do not fit codebook 1's 38,400.
      {"codebook 1 of 16 a block", kFrameUpdateCodebook1,
       [&](Format124FrameWriter* w) { w->UpdateCodebook1(4, many); }},
      {"codebook 2 of 2^20 - 1", kFrameUpdateCodebook2,
       [&](Format124FrameWriter* w) { w->UpdateCodebook2Count(0xFFFFF, many); }},
  };
  for (const Case& c : cases) {
    MovieCodebooks books;
    Format124FrameWriter w(0x800010 | c.flags);
    c.write(&w);
    // 640 x 480 is 4800 blocks, the figure that codebook 1's need is measured against.
    DecodeNormal(true, w.Finish(), screen_.data(), &books, NormalList(640, 480, 0, 0));
    EXPECT_EQ(LastNormalFrameEnd(true), DirectFrameEnd::kStopped) << c.what;
    // All three depths stay 0, including those of codebooks the frame did not update.
    EXPECT_EQ(books.set.depth[0] | books.set.depth[1] | books.set.depth[2], 0) << c.what;
    // Every codebook keeps its start value 0xFFFF in entry 0.
    for (int b = 0; b < 3; ++b) EXPECT_EQ(books.books[b][0].pixel[0], 0xFFFF) << c.what;
    EXPECT_EQ(FirstDifference(screen_.data(), std::vector<uint8_t>(kScreenBytes, kUntouched).data(), kScreenBytes), -1);
  }
}

TEST_F(DecodeNormalLinear, ADamagedListNeverDrawsPastTheScreen) {
  // Places the builder never makes: a block reaching past the last line, and
  // negative marks other than -1 and -2. They are decoded without drawing.
  std::vector<uint8_t> larger(kScreenBytes + kNormalBlockReach, kUntouched);
  BlockList list;
  // From index 2 the places are byte offsets. kScreenBytes - kNormalBlockReach reaches exactly the
  // screen's end and is drawn. The place 16 bytes later would run past the end, -7 is a bad mark,
  // and kScreenBytes lies at the end itself.
  list.words = {4,
                1,
                int32_t(kScreenBytes - kNormalBlockReach),
                int32_t(kScreenBytes - kNormalBlockReach + 16),
                -7,
                int32_t(kScreenBytes)};
  // 32 x 8 is four blocks, one for each place from index 2.
  const MoviePicture picture = MakeTwoColourPicture(32, 8, 4);
  MovieCodebooks books;
  MovieEncoder encoder(32, 8, NormalOptions());
  DecodeNormal(false, encoder.EncodeFrame(picture), larger.data(), &books, list);
  // kFinished: the bad places are passed over without stopping the frame.
  EXPECT_EQ(LastNormalFrameEnd(false), DirectFrameEnd::kFinished);
  BlockList drawn = list;
  // The expected screen draws only the first place and marks the other three as not drawn.
  drawn.words[3] = drawn.words[5] = kBlockNotDrawn;
  drawn.words[4] = kBlockNotDrawn;
  const std::vector<uint8_t> expected =
      ExpectedNormalScreen(picture, drawn, false, std::vector<uint8_t>(kScreenBytes + kNormalBlockReach, kUntouched));
  // Comparing the whole larger buffer also checks that the slack past the screen stays kUntouched.
  EXPECT_EQ(FirstDifference(larger.data(), expected.data(), larger.size()), -1);
}

}   // namespace
