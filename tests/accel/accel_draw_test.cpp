// The accelerator's drawing rules, each shown on the board's front buffer:
// near-plane handling of flat and textured faces, cutting at the screen
// edges whatever the room's clip rectangle, point-sampled sprites, the water
// tint, the dark box, lines and the depth bias.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "accel/accel_clip.h"
#include "accel/accel_textures.h"
#include "kernel/world/level.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "render/draw_list.h"
#include "render/geometry/projection.h"
#include "render/geometry/view_window.h"
#include "render/geometry/water.h"
#include "render/insert.h"
#include "tests/accel/accel_support.h"
#include "tests/support/render_fixture.h"

namespace {

constexpr uint8_t kRed = 1, kGreen = 2, kBlue = 3, kWhite = 4;

class AccelDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AccelToProgramStart();
    ResetRendererForTest();
    UseScreen(screen_);
    const uint8_t colours[5][3] = {{0, 0, 0}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 63}};
    for (int i = 0; i < 5; ++i)
      for (int c = 0; c < 3; ++c) level_palette[i * 3 + c] = colours[i][c];
    // Page 0: left half green, right half blue, and a one-texel red frame
    // around the 4x4 sprite at (64, 64) whose inside is white.
    InstallTexturePage(0, [](int32_t u, int32_t v) {
      if (u >= 64 && u < 68 && v >= 64 && v < 68) return (u == 64 || u == 67 || v == 64 || v == 67) ? kRed : kWhite;
      return u < 128 ? kGreen : kBlue;
    });
    SetObjectTexture(0, 0, 0, {0, 255, 255, 0}, {0, 0, 255, 255});
    SetSpriteTexture(0, 0, 64, 64, 4, 4, 0, 0, 0, 0);
    open_ = OpenBoardForTest() != 0;
    if (!open_) return;
    AccelLoadPalette();
    AccelLoadLevelTextures(1);
    AccelClear();
  }
  void TearDown() override {
    CloseBoardForTest();
    ResetRendererForTest();
  }

  // A vertex at view position (x, y, z) in world units, projected as the
  // renderer would.
  ProjectedVertex At(double x, double y, double z, int16_t shade = 0) const {
    ProjectedVertex p{};
    p.view_x = int32_t(x * 16384);
    p.view_y = int32_t(y * 16384);
    p.view_z = int32_t(z * 16384);
    p.shade = shade;
    if (p.view_z < near_z) {
      p.clip = kClipNear;
      return p;
    }
    p.screen_x = int32_t(window_centre_x + x * focal_length / z);
    p.screen_y = int32_t(window_centre_y + y * focal_length / z);
    p.clip = int16_t((p.screen_x < 0 ? kClipLeft : 0) | (p.screen_x > window_max_x ? kClipRight : 0) |
                     (p.screen_y < 0 ? kClipTop : 0) | (p.screen_y > window_max_y ? kClipBottom : 0));
    return p;
  }
  // A vertex at a screen pixel, at depth 2000, with its clip codes.
  static ProjectedVertex OnScreen(int32_t x, int32_t y) {
    ProjectedVertex p{};
    p.view_z = 2000 * 16384;
    p.screen_x = x;
    p.screen_y = y;
    p.clip = int16_t((x < 0 ? kClipLeft : 0) | (x > window_max_x ? kClipRight : 0) | (y < 0 ? kClipTop : 0) |
                     (y > window_max_y ? kClipBottom : 0));
    return p;
  }
  std::vector<uint32_t> Show() {
    BoardSwap(1);
    return ReadFront();
  }
  // The pixels a red flat quad over projected vertices 0 to 3 paints through
  // the software renderer (its draw list and rasteriser into the screen).
  std::vector<bool> SoftwareQuad() {
    const int32_t enabled = accel_enabled;
    accel_enabled = 0;
    InstallIdentityShades();
    polygon_clip_left = 0.0f;
    polygon_clip_top = 0.0f;
    polygon_clip_right = float(window_max_x);
    polygon_clip_bottom = float(window_max_y);
    screen_.Fill(0);
    S_ResetDrawList();
    const int16_t face[] = {0, 1, 2, 3, kRed};
    InsertFlatQuads(face, 1);
    S_FlushDrawList();
    accel_enabled = enabled;
    std::vector<bool> painted(screen_.pixels.size());
    for (size_t i = 0; i < painted.size(); ++i) painted[i] = screen_.pixels[i] != 0;
    return painted;
  }
  // ... and through the board.
  std::vector<bool> BoardQuad() {
    AccelClear();
    const int16_t face[] = {0, 1, 2, 3, kRed};
    InsertFlatQuads(face, 1);
    const std::vector<uint32_t> front = Show();
    std::vector<bool> painted(front.size());
    for (size_t i = 0; i < painted.size(); ++i) painted[i] = (front[i] & 0xFFFFFF) != 0;
    return painted;
  }
  static uint32_t Rgb(uint8_t colour) { return accel_palette[colour]; }

  TestScreen screen_{640, 480, 0};
  bool open_ = false;
};

#define SKIP_WITHOUT_BOARD() \
  if (!open_) GTEST_SKIP() << "no OpenGL 3.3 context on this machine: accelerator absent"

TEST_F(AccelDrawTest, NearPlaneDropsAFlatFaceAndCutsATexturedOne) {
  SKIP_WITHOUT_BOARD();
  // A floor-like triangle whose third corner is behind the camera.
  const ProjectedVertex p[3] = {At(-800, 300, 2000), At(800, 300, 2000), At(0, 300, -500)};
  ASSERT_EQ(p[2].clip, kClipNear);
  ASSERT_TRUE(TripleProduct(p[0], p[1], p[2]));
  const uint32_t before = BoardCountersNow().polygons;
  AccelDrawFlatTriangle(p[0], p[1], p[2], kRed);
  EXPECT_EQ(BoardCountersNow().polygons, before);
  BoardColourCombine(kBoardCombineTextureIterated);
  AccelDrawTexturedTriangle(p[0], p[1], p[2], 0, {0, 0}, {0xFF00, 0}, {0x8000, 0xFF00});
  EXPECT_EQ(BoardCountersNow().polygons, before + 1);
  const std::vector<uint32_t> front = Show();
  // Cut at the near plane, the face reaches the bottom of the screen.
  EXPECT_NE(FrontAt(front, 320, 470) & 0xFFFFFF, 0u);
  EXPECT_NE(FrontAt(front, 320, 380) & 0xFFFFFF, 0u);
}

TEST_F(AccelDrawTest, FacesAreCutAtTheScreenEdgesNotTheRoomClip) {
  SKIP_WITHOUT_BOARD();
  clip_left = 200;
  clip_right = 400;   // a room's narrow portal bounds: the board ignores them
  BoardVertex v[kAccelClipVertices] = {{-100, 100, 255, 0, 0, 1, 0, 0},
                                       {700, 100, 255, 0, 0, 1, 0, 0},
                                       {700, 300, 255, 0, 0, 1, 0, 0},
                                       {-100, 300, 255, 0, 0, 1, 0, 0}};
  const int32_t n = AccelClipPolygon(4, v);
  ASSERT_EQ(n, 4);
  for (int32_t i = 0; i < n; ++i) {
    EXPECT_GE(v[i].x, 0.0f);
    EXPECT_LE(v[i].x, 640.0f);   // the far side of the last column
  }
  const ProjectedVertex p[3] = {At(-3000, -300, 2000), At(3000, -300, 2000), At(0, 600, 2000)};
  ASSERT_NE(p[0].clip | p[1].clip, 0);
  AccelDrawFlatTriangle(p[0], p[1], p[2], kRed);
  const std::vector<uint32_t> front = Show();
  EXPECT_EQ(FrontAt(front, 5, window_centre_y - 50), Rgb(kRed));
  EXPECT_EQ(FrontAt(front, 634, window_centre_y - 50), Rgb(kRed));
  EXPECT_EQ(FrontAt(front, 639, window_centre_y - 50), Rgb(kRed));
  // Wholly off one side: nothing is left to draw.
  BoardVertex off[kAccelClipVertices] = {
      {-50, 0, 0, 0, 0, 1, 0, 0}, {-10, 0, 0, 0, 0, 1, 0, 0}, {-10, 50, 0, 0, 0, 1, 0, 0}};
  EXPECT_EQ(AccelClipPolygon(3, off), 0);
}

// Whatever covers the screen paints every pixel of it on the board: the
// screen edges are the clip window's, and the first line and the last
// column are as much the screen as any other. Every pixel the software
// renderer paints of the same face, the board paints too.
TEST_F(AccelDrawTest, AFaceOverTheWholeScreenPaintsEveryPixel) {
  SKIP_WITHOUT_BOARD();
  const ProjectedVertex corners[4] = {OnScreen(-300, -200), OnScreen(900, -200), OnScreen(900, 700),
                                      OnScreen(-300, 700)};
  projected_vertex_count = 4;
  for (int i = 0; i < 4; ++i) projected_vertices[i] = corners[i];
  const std::vector<bool> software = SoftwareQuad();
  const std::vector<bool> board = BoardQuad();
  int64_t unpainted = 0, only_software = 0;
  for (size_t i = 0; i < board.size(); ++i) {
    unpainted += !board[i];
    only_software += software[i] && !board[i];
  }
  EXPECT_EQ(unpainted, 0);
  EXPECT_EQ(only_software, 0);

  // A textured face and a sprite, each cut by the textured clipper.
  struct Case {
    const char* what;
    void (*draw)();
  };
  const Case cases[] = {
      {"textured quad",
       [] {
         const int16_t face[] = {0, 1, 2, 3, 0};
         AccelDrawTexturedQuads(face, 1);
       }},
      {"sprite", [] { AccelDrawSprite(-40, -30, 700, 520, 200, 0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AccelClear();
    c.draw();
    const std::vector<uint32_t> front = Show();
    EXPECT_EQ(std::count_if(front.begin(), front.end(), [](uint32_t p) { return (p & 0xFFFFFF) == 0; }), 0);
  }
}

// Inside the screen a face lands where the software renderer puts it: a
// rectangle from (x0, y0) to (x1, y1) paints columns x0 to x1 - 1 and lines
// y0 to y1 - 1 on both paths, at the screen's edges too.
TEST_F(AccelDrawTest, ARectangleCoversThePixelsTheSoftwarePaints) {
  SKIP_WITHOUT_BOARD();
  struct Rect {
    int32_t x0, y0, x1, y1;
  };
  const Rect rects[] = {{10, 20, 30, 40}, {0, 0, 6, 9}, {600, 440, 639, 479}, {0, 470, 639, 479}, {633, 0, 639, 13}};
  for (const Rect& r : rects) {
    SCOPED_TRACE(std::to_string(r.x0) + "," + std::to_string(r.y0) + " to " + std::to_string(r.x1) + "," +
                 std::to_string(r.y1));
    const ProjectedVertex corners[4] = {OnScreen(r.x0, r.y0), OnScreen(r.x1, r.y0), OnScreen(r.x1, r.y1),
                                        OnScreen(r.x0, r.y1)};
    projected_vertex_count = 4;
    for (int i = 0; i < 4; ++i) projected_vertices[i] = corners[i];
    const std::vector<bool> software = SoftwareQuad();
    const std::vector<bool> board = BoardQuad();
    int64_t wrong_software = 0, differ = 0;
    for (int32_t y = 0; y < 480; ++y)
      for (int32_t x = 0; x < 640; ++x) {
        const size_t i = size_t(y) * 640 + size_t(x);
        const bool inside = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
        wrong_software += software[i] != inside;
        differ += board[i] != software[i];
      }
    EXPECT_EQ(wrong_software, 0);
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(AccelDrawTest, SpriteTexelsArePointSampledAtTheirCentres) {
  SKIP_WITHOUT_BOARD();
  // Four texels over 40 pixels: the first texel's centre at the sprite's
  // edge, so texel k from pixel 10 k - 5 on (the last from 125 to the end,
  // never the texel beyond it), its red frame crisp (no filtered mix with
  // the white inside).
  AccelDrawSprite(100, 100, 140, 140, 200, 0, 0);
  const std::vector<uint32_t> front = Show();
  for (int32_t x = 100; x < 140; ++x) {
    const bool frame = x < 105 || x >= 125;
    EXPECT_EQ(FrontAt(front, x, 122), frame ? Rgb(kRed) : Rgb(kWhite)) << x;
  }
  EXPECT_EQ(FrontAt(front, 120, 100), Rgb(kRed));
  EXPECT_EQ(FrontAt(front, 120, 139), Rgb(kRed));
  EXPECT_EQ(FrontAt(front, 140, 120) & 0xFFFFFF, 0u);
}

// Pixel x1 + k of a sprite drawn over n pixels shows texel
// floor(0.5 + k x width / n) of it, and likewise down: the first pixel
// takes its first texel at the centre, the board reads each pixel at its
// upper-left corner. Where that would pass the sprite's last texel (its last
// pixels from twice its size up) the last texel shows instead of its
// neighbour on the page. A sprite cut at a screen edge shows on the pixels
// left what the whole sprite shows there. A mipmapped page changes none of
// it.
TEST_F(AccelDrawTest, SpritePixelsShowTheTexelsOfTheirPlaceAtEveryScale) {
  SKIP_WITHOUT_BOARD();
  // Page 1: texel (224 + c, 224 + r) has colour 1 + c + 16 r, in a palette
  // of 255 distinct colours, so a pixel tells the texel it shows; the
  // texels beyond each sprite's edge are coded too. (Far into the page,
  // where the float texel places round most coarsely.)
  constexpr int32_t kCorner = 224, kCoded = 15;
  InstallTexturePage(1, [](int32_t u, int32_t v) {
    const int32_t c = u - kCorner, r = v - kCorner;
    return uint8_t(c >= 0 && c < kCoded && r >= 0 && r < kCoded ? 1 + c + 16 * r : 0);
  });
  for (int32_t i = 0; i < 256; ++i) {
    level_palette[i * 3 + 0] = uint8_t(i & 63);
    level_palette[i * 3 + 1] = uint8_t(i >> 6);
    level_palette[i * 3 + 2] = 0;
  }
  AccelLoadPalette();
  AccelLoadLevelTextures(2);
  std::map<uint32_t, int32_t> colour_of;
  for (int32_t i = 1; i < 256; ++i) colour_of[accel_palette[i] & 0xFFFFFF] = i;

  struct Case {
    const char* what;
    int32_t across, down;   // texels
    int32_t x1, y1, x2, y2;
  };
  const Case cases[] = {
      {"9 in 4", 9, 12, 100, 100, 104, 112},
      {"9 in 5", 9, 12, 100, 100, 105, 112},
      {"13 in 6", 13, 12, 100, 100, 106, 112},
      {"11 in 5, 12 in 6", 11, 12, 100, 100, 105, 106},
      {"5 in 2, 7 in 3", 5, 7, 100, 100, 102, 103},
      {"9 in 14, 7 in 11", 9, 7, 100, 100, 114, 111},
      {"9 in 27 (3x)", 9, 9, 100, 100, 127, 127},
      {"1:1", 9, 12, 100, 100, 109, 112},
      {"2x", 9, 12, 100, 100, 118, 124},
      {"4x, 5x", 5, 3, 100, 100, 120, 115},
      {"13 in 29, 11 in 17", 13, 11, 300, 200, 329, 217},
      {"4 in 40", 4, 4, 100, 100, 140, 140},
      {"cut at the left", 9, 9, -7, 100, 20, 127},
      {"cut at the top", 9, 12, 100, -5, 104, 7},
      {"cut at the right", 13, 9, 630, 100, 645, 110},
      {"cut at the bottom", 9, 12, 100, 470, 127, 490},
      {"cut at every edge", 13, 13, -20, -30, 700, 520},
  };
  // The texel of pixel k of n over `texels`, in whole numbers.
  const auto texel = [](int32_t k, int32_t n, int32_t texels) {
    return std::min(texels - 1, (n + 2 * k * texels) / (2 * n));
  };
  // The same on the page's mipmapped form (the detail level's choice),
  // whose smaller levels hold a colour of no texel: a sprite shows its own
  // texels at every scale, never a smaller level's mix of them and their
  // neighbours.
  std::vector<uint8_t> smaller(128 * 128, 250);
  const int32_t mipmapped = BoardTextureAlloc(kBoardTexturePalettised, 256, 256, true);
  ASSERT_GE(mipmapped, 0);
  BoardTextureDownload(mipmapped, 0, texture_pages[1]);
  for (int32_t level = 1; level < 9; ++level) BoardTextureDownload(mipmapped, level, smaller.data());
  for (const int32_t handle : {accel_texture_handles[1], mipmapped})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (handle == mipmapped ? ", mipmapped" : ""));
      accel_texture_handles[1] = handle;
      accel_current_texture = -1;
      SetSpriteTexture(1, 1, kCorner, kCorner, c.across, c.down, 0, 0, 0, 0);
      AccelClear();
      AccelDrawSprite(c.x1, c.y1, c.x2, c.y2, 200, 1, 0);
      const std::vector<uint32_t> front = Show();
      const int32_t left = std::max(c.x1, 0), right = std::min(c.x2, 640);
      const int32_t top = std::max(c.y1, 0), bottom = std::min(c.y2, 480);
      // Columns along the sprite's first whole line, lines down its first
      // whole column, as lists ("0 2 5 7"), then every pixel.
      std::string columns, want_columns, lines, want_lines;
      int32_t wrong = 0;
      for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) {
          const auto found = colour_of.find(FrontAt(front, x, y) & 0xFFFFFF);
          const int32_t code = found == colour_of.end() ? -1 : found->second - 1;
          const int32_t col = code < 0 ? -1 : code % 16, line = code < 0 ? -1 : code / 16;
          const int32_t want_col = texel(x - c.x1, c.x2 - c.x1, c.across);
          const int32_t want_line = texel(y - c.y1, c.y2 - c.y1, c.down);
          if (y == top) {
            columns += std::to_string(col) + " ";
            want_columns += std::to_string(want_col) + " ";
          }
          if (x == left) {
            lines += std::to_string(line) + " ";
            want_lines += std::to_string(want_line) + " ";
          }
          wrong += col != want_col || line != want_line;
        }
      EXPECT_EQ(columns, want_columns);
      EXPECT_EQ(lines, want_lines);
      EXPECT_EQ(wrong, 0);
      // Nothing around it.
      const auto painted = [&](int32_t x, int32_t y) {
        return x >= 0 && x < 640 && y >= 0 && y < 480 && (FrontAt(front, x, y) & 0xFFFFFF) != 0;
      };
      int32_t around = 0;
      for (int32_t x = left - 1; x <= right; ++x) around += painted(x, top - 1) + painted(x, bottom);
      for (int32_t y = top; y < bottom; ++y) around += painted(left - 1, y) + painted(right, y);
      EXPECT_EQ(around, 0);
    }
  // The hold on the sprite's texels goes with it: a face drawn
  // point-sampled afterwards reaches both halves of its page.
  const ProjectedVertex corners[4] = {OnScreen(0, 0), OnScreen(639, 0), OnScreen(639, 479), OnScreen(0, 479)};
  projected_vertex_count = 4;
  for (int i = 0; i < 4; ++i) projected_vertices[i] = corners[i];
  AccelClear();
  BoardTextureFilter(false);
  const int16_t face[] = {0, 1, 2, 3, 0};
  AccelDrawTexturedQuads(face, 1);
  BoardTextureFilter(true);
  const std::vector<uint32_t> front = Show();
  EXPECT_EQ(FrontAt(front, 100, 240), Rgb(kGreen));
  EXPECT_EQ(FrontAt(front, 540, 240), Rgb(kBlue));
}

TEST_F(AccelDrawTest, WaterTintsFacesButNotSpritesOrBoxes) {
  SKIP_WITHOUT_BOARD();
  water_tint = 1;
  const ProjectedVertex p[3] = {At(-1000, -1000, 2000), At(1000, -1000, 2000), At(0, 1000, 2000)};
  AccelDrawFlatTriangle(p[0], p[1], p[2], kWhite);
  AccelDrawSprite(10, 10, 50, 50, 200, 0, 0);
  const std::vector<uint32_t> front = Show();
  const uint32_t face = FrontAt(front, 320, 240);
  EXPECT_NEAR(Channel(face, 16), 252 * 0.6, 2);
  EXPECT_NEAR(Channel(face, 8), 252 * 0.7, 2);
  EXPECT_NEAR(Channel(face, 0), 252, 1);
  EXPECT_EQ(FrontAt(front, 30, 30), Rgb(kWhite));   // the sprite keeps its colours
}

TEST_F(AccelDrawTest, DarkBoxHalvesWhatIsUnderItAndLinesDrawBothEnds) {
  SKIP_WITHOUT_BOARD();
  const ProjectedVertex p[3] = {At(-3000, -3000, 2000), At(3000, -3000, 2000), At(0, 3000, 2000)};
  AccelDrawFlatTriangle(p[0], p[1], p[2], kWhite);   // the scene behind the overlay
  AccelDrawDarkRect(300, 200, 340, 240, 250);
  AccelDrawLine(400, 300, 420, 300, 210, kBlue);
  AccelDrawSprite(100, 100, 140, 140, 200, 0, 0);
  AccelDrawDarkRect(90, 90, 150, 150, 250);   // behind the sprite: the sprite stays
  const std::vector<uint32_t> front = Show();
  EXPECT_NEAR(Channel(FrontAt(front, 320, 220), 16), 252 / 2, 2);
  EXPECT_EQ(FrontAt(front, 299, 220), Rgb(kWhite));
  EXPECT_EQ(FrontAt(front, 400, 300), Rgb(kBlue));
  EXPECT_EQ(FrontAt(front, 420, 300), Rgb(kBlue));
  EXPECT_EQ(FrontAt(front, 421, 300), Rgb(kWhite));
  EXPECT_EQ(FrontAt(front, 120, 122), Rgb(kWhite));
  EXPECT_NEAR(Channel(FrontAt(front, 95, 95), 16), 252 / 2, 2);
}

TEST_F(AccelDrawTest, DepthBiasLetsAnItemWinOverACoplanarFace) {
  SKIP_WITHOUT_BOARD();
  const ProjectedVertex p[3] = {At(-1000, -1000, 2000), At(1000, -1000, 2000), At(0, 1000, 2000)};
  BoardColourCombine(kBoardCombineIterated);
  AccelDrawFlatTriangle(p[0], p[1], p[2], kRed);
  AccelDrawFlatTriangle(p[0], p[1], p[2], kGreen);   // same depth, no bias: the first stays
  AccelSetDepthBias(-16);
  AccelDrawFlatTriangle(p[0], p[1], p[2], kBlue);   // biased toward the eye: wins
  AccelSetDepthBias(0);
  const std::vector<uint32_t> front = Show();
  EXPECT_EQ(FrontAt(front, 320, 240), Rgb(kBlue));
}

TEST_F(AccelDrawTest, ShadowDarkensTheFloorItLiesOn) {
  SKIP_WITHOUT_BOARD();
  // A floor face and an octagon on the same plane: the shadow's bias wins.
  const ProjectedVertex floor[4] = {At(-2000, 500, 1500), At(2000, 500, 1500), At(2000, 500, 800), At(-2000, 500, 800)};
  BoardColourCombine(kBoardCombineIterated);
  AccelDrawFlatTriangle(floor[2], floor[3], floor[0], kWhite);
  AccelDrawFlatTriangle(floor[0], floor[1], floor[2], kWhite);
  ProjectedVertex octagon[8];
  for (int i = 0; i < 8; ++i) {
    const double a = (i + 0.5) * 3.14159265 / 4;
    octagon[i] = At(300 * std::cos(a), 500, 1100 + 200 * std::sin(a));
  }
  AccelDrawShadow(octagon, 0);
  const std::vector<uint32_t> front = Show();
  const int32_t cy = (octagon[1].screen_y + octagon[5].screen_y) / 2;
  EXPECT_NEAR(Channel(FrontAt(front, window_centre_x, cy), 16), 252 / 2, 2);
  EXPECT_EQ(FrontAt(front, 20, cy), Rgb(kWhite));
}

TEST_F(AccelDrawTest, BoltIsWhiteInTheMiddleAndBlueAtItsEdges) {
  SKIP_WITHOUT_BOARD();
  AccelDrawBoltSegment(300, 100, 1000 * 16384, 40, 300, 300, 1000 * 16384, 40);
  const std::vector<uint32_t> front = Show();
  const uint32_t middle = FrontAt(front, 320, 200), edge = FrontAt(front, 301, 200);
  // Half transparent over black: white gives half grey, blue half blue.
  EXPECT_NEAR(Channel(middle, 16), 127, 8);
  EXPECT_NEAR(Channel(middle, 0), 127, 8);
  EXPECT_LT(Channel(edge, 16), 20);
  EXPECT_GT(Channel(edge, 0), 100);
}

TEST_F(AccelDrawTest, TheTextureIsSelectedOnlyWhenThePageChanges) {
  SKIP_WITHOUT_BOARD();
  const ProjectedVertex p[4] = {At(-500, -500, 2000), At(500, -500, 2000), At(500, 500, 2000), At(-500, 500, 2000)};
  projected_vertex_count = 4;
  for (int i = 0; i < 4; ++i) projected_vertices[i] = p[i];
  const int16_t faces[] = {0, 1, 2, 3, 0, 0, 1, 2, 3, 0, 0, 1, 2, 0};
  const uint32_t before = BoardCountersNow().texture_sources;
  const int16_t* end = AccelDrawTexturedQuads(faces, 2);
  EXPECT_EQ(end, faces + 10);
  end = AccelDrawTexturedTris(end, 1);
  EXPECT_EQ(end, faces + 14);
  EXPECT_EQ(BoardCountersNow().texture_sources, before + 1);
  last_frame_tick = tick_count - 2;   // the frame took its two ticks: no wait
  AccelSwapBuffers();                 // a swap forgets the selection
  EXPECT_EQ(accel_current_texture, -1);
}

}   // namespace
