// The rasteriser on small writer-made pages and brightness tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "kernel/world/level.h"
#include "render/draw_list.h"
#include "render/geometry/view_window.h"
#include "render/raster.h"
#include "tests/support/render_fixture.h"

namespace {

constexpr int16_t kRowKeep = 16 * 256;   // a shade whose row leaves colours as they are

struct Pt {
  int16_t x, y;
};

// Fields after the kind word.
std::vector<int16_t> DarkRecord(int16_t row, const std::vector<Pt>& pts) {
  std::vector<int16_t> r = {row, int16_t(pts.size())};
  for (const Pt& p : pts) r.insert(r.end(), {p.x, p.y});
  return r;
}

struct TexPt {
  int16_t x, y, shade;
  int32_t u, v;
};   // u, v in texels

std::vector<int16_t> AffineRecord(int16_t page, const std::vector<TexPt>& pts) {
  std::vector<int16_t> r = {page, int16_t(pts.size())};
  for (const TexPt& p : pts)
    r.insert(r.end(), {p.x, p.y, p.shade, int16_t(uint16_t(p.u << 8)), int16_t(uint16_t(p.v << 8))});
  return r;
}

struct PerspPt {
  int16_t x, y, shade;
  float q;
  int32_t u, v;
};

std::vector<int16_t> PerspectiveRecord(int16_t page, const std::vector<PerspPt>& pts) {
  std::vector<int16_t> r = {page, int16_t(pts.size())};
  for (const PerspPt& p : pts) {
    const size_t at = r.size();
    r.insert(r.end(), {p.x, p.y, p.shade, 0, 0, 0, 0, 0, 0});
    PutFloat(&r[at + 3], p.q);
    PutFloat(&r[at + 5], float(p.u << 8) * p.q);
    PutFloat(&r[at + 7], float(p.v << 8) * p.q);
  }
  return r;
}

class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRendererForTest();
    UseScreen(screen);
  }
  // Row 24 counts coverage: every darkening adds one to the pixel.
  static void InstallCountingRow() {
    for (int c = 0; c < 256; ++c) brightness_table[24 * 256 + c] = uint8_t(c + 1);
  }
  TestScreen screen{64, 48};
};

// Squares of w x h split on their diagonals, dx per dy a whole number.
void DrawSplitSquares(int32_t w, int32_t h, int32_t cols, int32_t rows) {
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t i = 0; i < cols; ++i) {
      const int16_t x0 = int16_t(i * w), x1 = int16_t((i + 1) * w);
      const int16_t y0 = int16_t(j * h), y1 = int16_t((j + 1) * h);
      RasterDarken(DarkRecord(24, {{x0, y0}, {x1, y0}, {x1, y1}}).data());
      RasterDarken(DarkRecord(24, {{x0, y0}, {x1, y1}, {x0, y1}}).data());
    }
}

TEST_F(RasterTest, TrianglesTilingARectangleCoverEveryPixelOnce) {
  struct Case {
    int32_t w, h, cols, rows;
  };
  const Case cases[] = {{8, 8, 8, 6}, {16, 8, 4, 6}, {32, 16, 2, 3}, {64, 16, 1, 3}, {16, 16, 4, 3}};
  InstallCountingRow();
  for (const Case& c : cases) {
    screen.Fill(0);
    DrawSplitSquares(c.w, c.h, c.cols, c.rows);
    for (int y = 0; y < screen.height; ++y)
      for (int x = 0; x < screen.width; ++x)
        ASSERT_EQ(screen.At(x, y), 1) << c.w << "x" << c.h << " at " << x << "," << y;
  }
}

TEST_F(RasterTest, FanWithSlantedEdgesLeavesNoGapAndNothingOutside) {
  // Edges that cross lines between pixel centres: the span rule gives the
  // pixel on such a shared edge to both triangles, never to neither.
  InstallCountingRow();
  const Pt c = {23, 19};
  const std::vector<Pt> ring = {{3, 2}, {17, 2}, {41, 2}, {41, 17}, {41, 37}, {29, 37}, {3, 37}, {3, 21}};
  for (size_t i = 0; i < ring.size(); ++i)
    RasterDarken(DarkRecord(24, {c, ring[i], ring[(i + 1) % ring.size()]}).data());
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x) {
      const bool inside = x >= 3 && x < 41 && y >= 2 && y < 37;
      if (inside) {
        ASSERT_GE(screen.At(x, y), 1) << x << "," << y;
        // Two triangles at most share a pixel, except where all meet at the centre.
        if (std::abs(x - c.x) > 1 || std::abs(y - c.y) > 1) {
          ASSERT_LE(screen.At(x, y), 2) << x << "," << y;
        }
      } else {
        ASSERT_EQ(screen.At(x, y), 0) << x << "," << y;
      }
    }
}

TEST_F(RasterTest, DegenerateAndEmptySpans) {
  screen.Fill(0);
  RasterFlat(DarkRecord(5, {{1, 1}, {20, 20}, {40, 40}}).data());   // three points on a line
  RasterFlat(DarkRecord(5, {{1, 1}, {20, 1}, {40, 1}}).data());     // flat
  EXPECT_EQ(FrameHash(screen), FrameHash(TestScreen(64, 48)));
  // One line, left and right given directly.
  span_top = 3;
  span_bottom = 4;
  edge_left[3].x = 10 << 16;
  edge_right[3].x = 10 << 16;
  FillFlatSpans(7);
  EXPECT_EQ(FrameHash(screen), FrameHash(TestScreen(64, 48)));
  edge_right[3].x = 11 << 16;
  FillFlatSpans(7);
  EXPECT_EQ(screen.At(10, 3), 7);
  EXPECT_EQ(screen.At(9, 3), 0);
  EXPECT_EQ(screen.At(11, 3), 0);
}

TEST_F(RasterTest, TexturedQuadSamplesOneLineBelowEachEdgeStart) {
  InstallTexturePage(1, [](int32_t u, int32_t v) { return uint8_t((u & 15) | ((v & 15) << 4)); });
  RasterTexturedAffine(
      AffineRecord(1, {{0, 0, kRowKeep, 0, 0}, {8, 0, kRowKeep, 8, 0}, {8, 8, kRowKeep, 8, 8}, {0, 8, kRowKeep, 0, 8}})
          .data());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(screen.At(x, y), x | ((y + 1) << 4)) << x << "," << y;
  EXPECT_EQ(screen.At(8, 0), 0);   // the right and bottom edges are not filled
  EXPECT_EQ(screen.At(0, 8), 0);
}

TEST_F(RasterTest, TexturedQuadMirroredTexture) {
  InstallTexturePage(1, [](int32_t u, int32_t v) { return uint8_t((u & 15) | ((v & 15) << 4)); });
  // Corners map u backwards: the left column shows the texture's right texel.
  RasterTexturedAffine(
      AffineRecord(1, {{0, 0, kRowKeep, 8, 0}, {8, 0, kRowKeep, 0, 0}, {8, 8, kRowKeep, 0, 8}, {0, 8, kRowKeep, 8, 8}})
          .data());
  EXPECT_EQ(screen.At(0, 0) & 15, 8);
  EXPECT_EQ(screen.At(7, 0) & 15, 1);
}

TEST_F(RasterTest, PerspectiveFollowsDepthWhereAffineDoesNot) {
  InstallTexturePage(2, [](int32_t u, int32_t) { return uint8_t(u); });
  // Left side four times nearer than the right; u runs 0..64 texels.
  const std::vector<PerspPt> quad = {{0, 0, kRowKeep, 4.0f, 0, 0},
                                     {64, 0, kRowKeep, 1.0f, 64, 0},
                                     {64, 4, kRowKeep, 1.0f, 64, 0},
                                     {0, 4, kRowKeep, 4.0f, 0, 0}};
  RasterTexturedPerspective(PerspectiveRecord(2, quad).data());
  // Exact at every 16th pixel: u = 64 t / (4 - 3 t) with t = x / 64.
  EXPECT_EQ(screen.At(0, 1), 0);
  EXPECT_EQ(screen.At(16, 1), 4);
  EXPECT_EQ(screen.At(32, 1), 12);
  EXPECT_EQ(screen.At(48, 1), 27);
  TestScreen affine(64, 48);
  UseScreen(affine);
  std::vector<TexPt> flat;
  for (const PerspPt& p : quad) flat.push_back({p.x, p.y, p.shade, p.u, p.v});
  RasterTexturedAffine(AffineRecord(2, flat).data());
  EXPECT_EQ(affine.At(16, 1), 16);
  EXPECT_EQ(affine.At(32, 1), 32);
}

class PerspectiveSpanTest : public RasterTest {
 protected:
  // One line from x 0 to `length`: w from 1 down to 1/4, u exact at the end.
  void Span(int32_t length) {
    InstallTexturePage(2, [](int32_t u, int32_t) { return uint8_t(u); });
    span_top = 0;
    span_bottom = 1;
    edge_left[0] = EdgeRecord{0, kRowKeep * 256, 0, 0, 0.0f, 0.0f, 1.0f};
    edge_right[0] = EdgeRecord{length << 16, kRowKeep * 256, 0, 0, float(length) * 65536.0f * 0.25f, 0.0f, 0.25f};
    FillPerspectiveSpans(texture_pages[2]);
  }
};

TEST_F(PerspectiveSpanTest, SixteenPixelsUseOnlyTheExactEnds) {
  Span(16);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(screen.At(x, 0), x) << x;   // linear all the way
}

TEST_F(PerspectiveSpanTest, FortyPixelsAreExactAtSixteenAndThirtyTwo) {
  Span(40);
  EXPECT_EQ(screen.At(0, 0), 0);
  EXPECT_EQ(screen.At(16, 0), 5);    // 16 x 0.25 / 0.7 of the way: 5.7 texels
  EXPECT_EQ(screen.At(32, 0), 20);   // exactly 20 texels
  EXPECT_EQ(screen.At(39, 0), 37);   // linear from 20 towards the exact 40 at the end
  EXPECT_EQ(screen.At(40, 0), 0);
}

TEST_F(RasterTest, GouraudSpanLeftOfTheWindowStartsWithTheShadeAtZero) {
  InstallRowCodedShades();
  span_top = 0;
  span_bottom = 1;
  edge_left[0] = EdgeRecord{-5 << 16, 0, 0, 0, 0, 0, 0};
  edge_right[0] = EdgeRecord{15 << 16, 20 << 16, 0, 0, 0, 0, 0};
  FillGouraudSpans(1);
  EXPECT_EQ(screen.At(0, 0), (5 << 3) | 1);   // five steps of one row in
  EXPECT_EQ(screen.At(10, 0), (15 << 3) | 1);
  EXPECT_EQ(screen.At(15, 0), 0);
}

TEST_F(RasterTest, TransparentTexelsLeaveTheFrameAsItWas) {
  InstallTexturePage(3, [](int32_t u, int32_t v) { return uint8_t(((u + v) & 1) ? 0 : 50); });
  SetSpriteTexture(4, 3, 0, 0, 16, 16, 0, 0, 0, 0);
  struct Case {
    const char* what;
    void (*draw)();
  };
  const Case cases[] = {
      {"affine masked",
       [] {
         RasterTexturedAffineMasked(AffineRecord(3, {{0, 0, kRowKeep, 0, 0},
                                                     {16, 0, kRowKeep, 16, 0},
                                                     {16, 16, kRowKeep, 16, 16},
                                                     {0, 16, kRowKeep, 0, 16}})
                                        .data());
       }},
      {"perspective masked",
       [] {
         RasterTexturedPerspectiveMasked(PerspectiveRecord(3, {{0, 0, kRowKeep, 2.0f, 0, 0},
                                                               {16, 0, kRowKeep, 1.0f, 16, 0},
                                                               {16, 16, kRowKeep, 1.0f, 16, 16},
                                                               {0, 16, kRowKeep, 2.0f, 0, 16}})
                                             .data());
       }},
      {"sprite",
       [] {
         const int16_t rec[] = {0, 0, 16, 16, 4, kRowKeep};
         RasterSprite(rec);
       }},
  };
  for (const Case& c : cases) {
    screen.Fill(200);
    c.draw();
    int drawn = 0, kept = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint8_t p = screen.At(x, y);
        ASSERT_TRUE(p == 50 || p == 200) << c.what << " " << x << "," << y;
        (p == 50 ? drawn : kept) += 1;
      }
    EXPECT_GT(drawn, 64) << c.what;
    EXPECT_GT(kept, 64) << c.what;
  }
}

TEST_F(RasterTest, SpriteShadesAndEdges) {
  InstallRowCodedShades();
  InstallTexturePage(0, [](int32_t u, int32_t) { return uint8_t(1 + (u & 3)); });
  SetSpriteTexture(0, 0, 0, 0, 8, 8, 0, 0, 0, 0);
  struct Case {
    int16_t shade;
    int16_t x1;
    uint8_t first;
  };
  const Case cases[] = {
      {4096, 0, 1},   // row 16: texels unchanged
      {4351, 0, 1},
      {0, 0, (0 << 3) | 1},   // row 0
      {8191, 0, (31 << 3) | 1},
      {-300, 0, (0 << 3) | 1},   // damaged shades stay within the table
      {30000, 0, (31 << 3) | 1},
      {4096, -4, 3},   // starts two texels in (two pixels a texel)
  };
  for (const Case& c : cases) {
    screen.Fill(0);
    const int16_t rec[] = {c.x1, 0, int16_t(c.x1 + 16), 16, 0, c.shade};
    RasterSprite(rec);
    EXPECT_EQ(screen.At(0, 0), c.first) << c.shade << " at " << c.x1;
  }
  // Two pixels a texel, starting a quarter texel in.
  screen.Fill(0);
  const int16_t rec[] = {0, 0, 16, 16, 0, 4096};
  RasterSprite(rec);
  EXPECT_EQ(screen.At(1, 0), 1);
  EXPECT_EQ(screen.At(2, 0), 2);
  // Ending at the window's width: the last column and line stay untouched.
  screen.Fill(0);
  const int16_t edge[] = {48, 32, 64, 48, 0, 4096};
  RasterSprite(edge);
  EXPECT_NE(screen.At(62, 46), 0);
  for (int y = 0; y < 48; ++y) EXPECT_EQ(screen.At(63, y), 0);
  for (int x = 0; x < 64; ++x) EXPECT_EQ(screen.At(x, 47), 0);
}

TEST_F(RasterTest, DamagedRecordsDrawNothing) {
  InstallTexturePage(0, [](int32_t, int32_t) { return uint8_t(9); });
  SetSpriteTexture(1, 7, 0, 0, 8, 8, 0, 0, 0, 0);   // page 7 is not loaded
  const int16_t sprite_far[] = {0, 0, 8, 8, 600, 4096};
  const int16_t sprite_unloaded[] = {0, 0, 8, 8, 1, 4096};
  const int16_t sprite_negative[] = {0, 0, 8, 8, -3, 4096};
  RasterSprite(sprite_far);
  RasterSprite(sprite_unloaded);
  RasterSprite(sprite_negative);
  const std::vector<TexPt> quad = {{0, 0, 0, 0, 0}, {8, 0, 0, 8, 0}, {8, 8, 0, 8, 8}, {0, 8, 0, 0, 8}};
  RasterTexturedAffine(AffineRecord(99, quad).data());
  RasterTexturedAffine(AffineRecord(-1, quad).data());
  RasterTexturedAffine(AffineRecord(5, quad).data());
  EXPECT_EQ(FrameHash(screen), FrameHash(TestScreen(64, 48)));
  // Shades beyond the table are held to its last row.
  InstallRowCodedShades();
  RasterTexturedAffine(
      AffineRecord(0, {{0, 0, 30000, 0, 0}, {8, 0, 30000, 8, 0}, {8, 8, 30000, 8, 8}, {0, 8, 30000, 0, 8}}).data());
  EXPECT_EQ(screen.At(3, 3), (31 << 3) | 1);
}

TEST_F(RasterTest, DarkBoxesAreClippedOnEveryEdge) {
  // The window sits inside a larger buffer; nothing outside it may change.
  TestScreen big(96, 80, 100);
  SetupViewWindow(16, 16, 64, 48, 10, 20480, 80, 96, big.pixels.data());
  for (int c = 0; c < 256; ++c) brightness_table[24 * 256 + c] = uint8_t(c / 2);
  RasterDarken(DarkRecord(24, {{-50, -60}, {200, -60}, {200, 300}, {-50, 300}}).data());
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x) {
      const bool inside = x >= 16 && x < 80 && y >= 16 && y < 64;
      ASSERT_EQ(big.At(x, y), inside ? 50 : 100) << x << "," << y;
    }
}

TEST_F(RasterTest, GouraudPolygonThroughTheDrawList) {
  InstallRowCodedShades();
  int16_t* rec = ReservePrimitive(3 + 3 * 3);
  const int16_t words[] = {kPrimGouraud, 3, 3, 0, 0, 0, 32, 0, 8191, 0, 32, 0};
  std::copy(std::begin(words), std::end(words), rec);
  CommitPrimitive(rec, 12, 100);
  S_FlushDrawList();
  EXPECT_EQ(screen.At(0, 0), (0 << 3) | 3);
  EXPECT_GT(screen.At(28, 0) >> 3, 20);
}

}   // namespace
