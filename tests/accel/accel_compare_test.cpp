// The same writer-made scene through the software renderer and through the
// accelerator, read back with the front-buffer read: every face covers the
// same pixels, colours agree within a stated tolerance, and the pair of
// faces that pass through each other is resolved per pixel (the software
// painter's sort draws one of them over the other whole). The pictures and
// their difference are written as PNGs for a person to look at.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "accel/accel_textures.h"
#include "kernel/world/level.h"
#include "kernel/world/settings.h"
#include "render/draw_list.h"
#include "render/insert.h"
#include "tests/accel/accel_support.h"
#include "tests/support/accel_scene.h"
#include "tests/support/png_writer.h"
#include "tests/support/render_fixture.h"

namespace {

// Colours: the board filters texels bilinearly where the software renderer
// samples the nearest, so across a checker edge the board shows a mix of the
// face's two colours. Tolerance kNear per channel: 99 % of the pixels where
// both paths show the same face lie within it of the mix of that face's
// colours, and 90 % of the pixels well inside a checker square (kInnerRadius
// around them uniform in the software picture) within it of the software's
// colour. (Near the camera a floor texel spans some 70 pixels, so the
// filtered band along each edge is wider than kInnerRadius there.)
constexpr int32_t kNear = 6;
constexpr double kBlendShare = 0.99;
constexpr double kInnerShare = 0.90;
constexpr int32_t kInnerRadius = 4;
// Coverage of a face may differ along its edges only (edge rules differ).
constexpr double kCoverageSlack = 0.04;

class AccelCompareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AccelToProgramStart();
    ResetRendererForTest();
    detail_level = 0;
  }
  void TearDown() override {
    CloseBoardForTest();
    ResetRendererForTest();
  }
};

int32_t face_at(const std::vector<uint8_t>& indices, size_t i) {
  return AccelComparisonScene::FaceOfColour(indices[i]);
}

// The face whose colours are nearest to a board pixel (-1 for black).
int32_t face_of_rgb(uint32_t rgb) {
  if ((rgb & 0xFFFFFF) == 0) return -1;
  int32_t best = -1, best_d = 1 << 30;
  for (int32_t c = 16; c < 16 + 8 * AccelComparisonScene::kFaceCount; ++c) {
    const uint32_t p = PaletteRgb(uint8_t(c));
    int32_t d = 0;
    for (int s = 0; s < 24; s += 8) d += std::abs(Channel(p, s) - Channel(rgb, s));
    if (d < best_d) {
      best_d = d;
      best = AccelComparisonScene::FaceOfColour(uint8_t(c));
    }
  }
  return best;
}

int32_t ChannelDistance(uint32_t a, uint32_t b) {
  int32_t worst = 0;
  for (int s = 0; s < 24; s += 8) worst = std::max(worst, std::abs(Channel(a, s) - Channel(b, s)));
  return worst;
}

// Distance from a colour to the nearest mix of face f's two colours.
int32_t BlendDistance(uint32_t rgb, int32_t face) {
  const uint32_t a = PaletteRgb(uint8_t(16 + 8 * face)), b = PaletteRgb(uint8_t(20 + 8 * face));
  int32_t best = 1 << 30;
  for (int32_t k = 0; k <= 32; ++k) {
    uint32_t mix = 0;
    for (int s = 0; s < 24; s += 8) mix |= uint32_t((Channel(a, s) * (32 - k) + Channel(b, s) * k) / 32) << s;
    best = std::min(best, ChannelDistance(mix, rgb));
  }
  return best;
}

bool UniformAround(const std::vector<uint8_t>& px, int32_t x, int32_t y, int32_t r) {
  if (x < r || y < r || x >= 640 - r || y >= 480 - r) return false;
  const uint8_t c = px[size_t(y) * 640 + size_t(x)];
  for (int32_t dy = -r; dy <= r; ++dy)
    for (int32_t dx = -r; dx <= r; ++dx)
      if (px[size_t(y + dy) * 640 + size_t(x + dx)] != c) return false;
  return true;
}

TEST_F(AccelCompareTest, SoftwareAndAcceleratorDrawTheSameScene) {
  TestScreen screen(640, 480, 0);
  UseScreen(screen);
  perspective_threshold = INT32_MAX;   // the board is perspective-correct everywhere
  AccelComparisonScene scene;
  scene.Prepare();

  // The software picture.
  S_ResetDrawList();
  scene.Draw();
  S_FlushDrawList();

  // The accelerator's picture of the same scene.
  KELV_OPEN_BOARD_OR_SKIP();
  AccelLoadPalette();
  AccelLoadLevelTextures(1);
  AccelClear();
  S_ResetDrawList();
  scene.Draw();
  EXPECT_EQ(draw_list_count, 0);   // nothing is sorted: it was drawn at once
  BoardSwap(1);
  const std::vector<uint32_t> board = ReadFront();

  std::vector<uint32_t> soft(board.size()), diff(board.size());
  std::array<int64_t, AccelComparisonScene::kFaceCount> soft_cover{}, board_cover{};
  int64_t same_face = 0, on_blend = 0, inner = 0, inner_close = 0;
  for (size_t i = 0; i < board.size(); ++i) {
    const uint8_t index = screen.pixels[i];
    soft[i] = index == 0 ? 0 : PaletteRgb(index);
    const int32_t worst = ChannelDistance(soft[i], board[i]);
    const uint32_t d = uint32_t(std::min(255, worst * 4));
    diff[i] = (d << 16) | (d << 8) | d;
    const int32_t f = face_at(screen.pixels, i);
    if (f >= 0) ++soft_cover[size_t(f)];
    const int32_t g = face_of_rgb(board[i]);
    if (g >= 0) ++board_cover[size_t(g)];
    if (f < 0 || f != g) continue;
    // Where both show the same face: the board's colour is one of the
    // face's two colours or a filtered mix of them.
    ++same_face;
    on_blend += BlendDistance(board[i], f) <= kNear;
    // Well inside a checker square the board shows the software's colour.
    if (UniformAround(screen.pixels, int32_t(i % 640), int32_t(i / 640), kInnerRadius)) {
      ++inner;
      inner_close += worst <= kNear;
    }
  }
  const std::string dir = ::testing::TempDir();
  WriteRgbPng(dir + "accel_compare_software.png", soft.data(), 640, 480);
  WriteRgbPng(dir + "accel_compare_board.png", board.data(), 640, 480);
  WriteRgbPng(dir + "accel_compare_difference.png", diff.data(), 640, 480);
  SCOPED_TRACE("pictures in " + dir + "accel_compare_*.png");

  // Coverage: every face is on screen on both paths, about as large. The
  // crossing pair is left out here: the two paths split it differently.
  for (int32_t f = 0; f < AccelComparisonScene::kFaceCount; ++f) {
    EXPECT_GT(board_cover[size_t(f)], 500) << "face " << f;
    if (f == AccelComparisonScene::kCrossA || f == AccelComparisonScene::kCrossB) continue;
    EXPECT_NEAR(double(board_cover[size_t(f)]), double(soft_cover[size_t(f)]),
                kCoverageSlack * double(soft_cover[size_t(f)]) + 200)
        << "face " << f;
  }
  const int64_t pair_soft = soft_cover[AccelComparisonScene::kCrossA] + soft_cover[AccelComparisonScene::kCrossB];
  const int64_t pair_board = board_cover[AccelComparisonScene::kCrossA] + board_cover[AccelComparisonScene::kCrossB];
  EXPECT_NEAR(double(pair_board), double(pair_soft), kCoverageSlack * double(pair_soft));

  // Colours.
  ASSERT_GT(same_face, 100000);
  EXPECT_GE(double(on_blend) / double(same_face), kBlendShare);
  ASSERT_GT(inner, 50000);
  EXPECT_GE(double(inner_close) / double(inner), kInnerShare);

  // The crossing pair: left of the meeting column B is nearer, right of it A.
  int32_t board_right = 0, board_left = 0, soft_left = 0, soft_right = 0;
  for (int32_t y = AccelComparisonScene::kCrossRowTop; y <= AccelComparisonScene::kCrossRowBottom; y += 10)
    for (int32_t dx = 20; dx <= 80; dx += 20) {
      const int32_t l = AccelComparisonScene::kCrossColumn - dx, r = AccelComparisonScene::kCrossColumn + dx;
      board_left += face_of_rgb(FrontAt(board, l, y)) == AccelComparisonScene::kCrossB;
      board_right += face_of_rgb(FrontAt(board, r, y)) == AccelComparisonScene::kCrossA;
      soft_left += face_at(screen.pixels, size_t(y) * 640 + size_t(l)) == AccelComparisonScene::kCrossB;
      soft_right += face_at(screen.pixels, size_t(y) * 640 + size_t(r)) == AccelComparisonScene::kCrossA;
    }
  const int32_t samples = 9 * 4;
  EXPECT_EQ(board_left, samples);
  EXPECT_EQ(board_right, samples);
  EXPECT_TRUE(soft_left == 0 || soft_right == 0) << "the painter's sort shows one face whole";
}

}   // namespace
