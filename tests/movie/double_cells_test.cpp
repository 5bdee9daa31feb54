// The double-size decoder's cell maths on both paths: the SSE2 one the
// decoder uses on this machine and the portable one other machines use. Each
// is compared with the other and with what the cell must be, and whole
// frames are decoded through each, onto a linear screen and through the
// bank window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "movie/decode_double.h"
#include "movie/double_cells.h"
#include "tests/movie/direct_decode_checks.h"
#include "tests/movie/double_decode_util.h"
#include "tests/support/movie_encoder.h"

namespace {

constexpr CellMaths kBothPaths[] = {CellMaths::kPortable, CellMaths::kSse2};

const char* NameOf(CellMaths m) { return m == CellMaths::kSse2 ? "SSE2" : "portable"; }

// Colours from the stream are 15 bits; the public expansion takes any 16.
constexpr uint16_t kColours[] = {0x0000, 0x7FFF, 0xFFFF, 0x8000, 0x001F, 0x03E0, 0x7C00, 0x0020,
                                 0x4210, 0x5555, 0x2AAA, 0x7FE0, 0x0001, 0x1234, 0x6ED3, 0xFFFE};

// Pixel i is colour 2 when bit i of the pattern is set, else colour 1;
// pattern 0 is all colour 2 and pattern 15 all colour 1.
CodebookEntry ExpectedEntry(uint32_t pattern, uint16_t colour1, uint16_t colour2) {
  const uint32_t pick = pattern == 0 ? 15 : pattern == 15 ? 0 : pattern;
  CodebookEntry e;
  for (uint32_t i = 0; i < 4; ++i) e.pixel[i] = (pick >> i) & 1 ? colour2 : colour1;
  return e;
}

bool SameEntry(const CodebookEntry& a, const CodebookEntry& b) {
  for (int i = 0; i < 4; ++i) {
    if (a.pixel[i] != b.pixel[i]) return false;
  }
  return true;
}

template <CellMaths kMaths>
void ExpectEntriesOfEveryPatternAndColourPair() {
  SCOPED_TRACE(NameOf(kMaths));
  for (uint32_t pattern = 0; pattern < 16; ++pattern) {
    for (uint16_t c1 : kColours) {
      for (uint16_t c2 : kColours) {
        const CodebookEntry want = ExpectedEntry(pattern, c1, c2);
        ASSERT_TRUE(SameEntry(double_cells::ExpandPattern<kMaths>(pattern, c1, c2), want))
            << pattern << " " << c1 << " " << c2;
        // The builders see the stream's 15-bit colours.
        const uint16_t s1 = c1 & 0x7FFF, s2 = c2 & 0x7FFF;
        const CodebookEntry e555 = double_cells::BuildEntry555<kMaths>{}(pattern, s1, s2);
        const CodebookEntry e565 = double_cells::BuildEntry565<kMaths>{}(pattern, s1, s2);
        const CodebookEntry want555 = ExpectedEntry(pattern, s1, s2);
        ASSERT_TRUE(SameEntry(e555, want555)) << pattern << " " << s1 << " " << s2;
        for (int i = 0; i < 4; ++i) ASSERT_EQ(e565.pixel[i], Rgb555To565(want555.pixel[i])) << pattern << " " << i;
      }
    }
  }
}

TEST(DoubleCells, BothPathsExpandEveryPatternAndColourPairAlike) {
  ExpectEntriesOfEveryPatternAndColourPair<CellMaths::kPortable>();
  ExpectEntriesOfEveryPatternAndColourPair<CellMaths::kSse2>();
}

// A cell stored through one path into a small field of lines; rows left out
// keep the field's bytes.
template <CellMaths kMaths>
std::vector<uint8_t> StoredCell(const CodebookEntry& e, bool top, bool bottom) {
  std::vector<uint8_t> field(kDoubleSecondLine + 16, 0xA5);
  uint8_t* at = field.data() + 4;   // not aligned to 8
  double_cells::StoreDoubledRows<kMaths>(top ? at : nullptr, bottom ? at + kDoubleSecondLine : nullptr, e);
  return field;
}

TEST(DoubleCells, BothPathsStoreTheSameDoubledRows) {
  const CodebookEntry cells[] = {{{0x1234, 0xABCD, 0x8001, 0x7FFE}}, {{0xFFFF, 0, 0xFFFF, 0}}, {{1, 2, 3, 4}}};
  for (const CodebookEntry& e : cells) {
    for (int rows = 0; rows < 4; ++rows) {
      const bool top = rows & 1, bottom = rows & 2;
      const std::vector<uint8_t> portable = StoredCell<CellMaths::kPortable>(e, top, bottom);
      EXPECT_EQ(portable, (StoredCell<CellMaths::kSse2>(e, top, bottom))) << rows;
      // Each pixel twice, little-endian, at the row's place; nothing else.
      std::vector<uint8_t> want(kDoubleSecondLine + 16, 0xA5);
      for (int row = 0; row < 2; ++row) {
        if (!(row == 0 ? top : bottom)) continue;
        for (int i = 0; i < 4; ++i) {
          const uint16_t px = e.pixel[2 * row + i / 2];
          want[4 + row * kDoubleSecondLine + 2 * i] = uint8_t(px);
          want[4 + row * kDoubleSecondLine + 2 * i + 1] = uint8_t(px >> 8);
        }
      }
      EXPECT_EQ(portable, want) << rows;
    }
  }
}

// The whole decoder through one path, in the shape the shared checks take.
template <CellMaths kMaths, bool kRgb565>
void DecodeOn(const uint8_t* stream, size_t bytes, uint8_t* surface, CodebookSet* books, const BlockList* list) {
  DecodeFrameDoubleWith(kMaths, kRgb565, stream, bytes, surface, books, list);
}

template <CellMaths kMaths>
DirectDecoderKit KitOn() {
  DirectDecoderKit kit = kDoubleKit;
  kit.decode[0] = DecodeOn<kMaths, false>;
  kit.decode[1] = DecodeOn<kMaths, true>;
  return kit;
}

DirectDecoderKit KitOn(CellMaths m) {
  return m == CellMaths::kSse2 ? KitOn<CellMaths::kSse2>() : KitOn<CellMaths::kPortable>();
}

class DoubleCellPaths : public ::testing::TestWithParam<CellMaths> {
 protected:
  void SetUp() override { DoubleOutputToProgramStart(); }
  void TearDown() override {
    VideoToProgramStart();
    DoubleOutputToProgramStart();
  }
};

TEST_P(DoubleCellPaths, WriterMadeFramesDecodeToTheirPictures) {
  SetLinearOutputDouble();
  SetLinearOutputDouble565();
  const BlockCoding codings[] = {BlockCoding::kCycle, BlockCoding::kFill, BlockCoding::kMixed};
  for (bool rgb565 : {false, true}) {
    for (BlockCoding coding : codings) {
      SCOPED_TRACE(::testing::Message() << "565 " << rgb565 << " coding " << int(coding));
      std::vector<uint8_t> screen(kScreenBytes, 0x5A);
      BlockList list;
      BuildBlockListDouble(320, 240, 0, -16, 0, 0, 640, 480, 1, &list);
      MovieEncoderOptions options;
      options.coding = coding;
      ExpectRoundTrip(KitOn(GetParam()), rgb565, 320, 240, list, options, &screen);
    }
  }
}

TEST_P(DoubleCellPaths, StreamCutShortKeepsWhatWasDrawn) {
  SetLinearOutputDouble();
  SetLinearOutputDouble565();
  BlockList list;
  BuildBlockListDouble(64, 64, 0, -16, 0, 0, 640, 480, 1, &list);
  ExpectCutShortKeepsWhatWasDrawn(KitOn(GetParam()), list);
}

TEST_P(DoubleCellPaths, BankWindowMatchesTheLinearScreen) {
  const CardWindow windows[] = {{false, 64, false}, {true, 4, true}};
  for (const CardWindow& w : windows) {
    SCOPED_TRACE(::testing::Message() << "565 " << w.rgb565 << " granularity " << w.granularity_kb);
    BlockList list;
    BuildBlockListDouble(320, 240, 0, -16, 0, 0, 640, 480, 1, &list);
    ExpectWindowMatchesLinear(KitOn(GetParam()), w, 320, 240, list);
  }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, DoubleCellPaths, ::testing::ValuesIn(kBothPaths),
                         [](const ::testing::TestParamInfo<CellMaths>& param) {
                           return std::string(param.param == CellMaths::kSse2 ? "Sse2" : "Portable");
                         });

}   // namespace
