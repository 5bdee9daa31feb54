// The accelerator layer on the board: start-up without a board, the palette
// and its key, the mipmap cache files, swap pacing on the virtual clock,
// menu backgrounds, the gamma fade and the pass-through around a movie.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "accel/accel_textures.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/level.h"
#include "kernel/world/settings.h"
#include "kernel/world/system.h"
#include "movie/movie_glue.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/machine/timer_service.h"
#include "platform/machine/video.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "render/display.h"
#include "render/geometry/water.h"
#include "render/screen.h"
#include "tests/accel/accel_support.h"
#include "tests/support/accel_scene.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/movie_encoder.h"
#include "tests/support/movie_file_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/render_fixture.h"

namespace {

class AccelLayerTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    AccelToProgramStart();
    ResetRendererForTest();
    TimerAddEvent(60, TimerTick);
  }
  void TearDown() override {
    CloseBoardForTest();
    ResetRendererForTest();
    MachineTest::TearDown();
  }
  std::string Cache(int32_t level, int32_t page) const {
    return dir_.path() + "/lev" + std::to_string(level) + "_" + std::to_string(page) + ".3df";
  }
};

TEST_F(AccelLayerTest, WithoutABoardNothingOpens) {
  screen_mode_setting = 0;   // the test machine has no board unless one is fitted
  EXPECT_EQ(AccelInit(), 0);
  EXPECT_EQ(accel_enabled, 0);
  EXPECT_EQ(screen_mode_setting, 0);
  EXPECT_FALSE(BoardIsOpen());
}

TEST_F(AccelLayerTest, PaletteTakesEightBitChannelsAndKeepsTheKey) {
  level_palette[0] = level_palette[1] = level_palette[2] = 63;
  level_palette[3] = level_palette[4] = level_palette[5] = 63;
  level_palette[6] = 1;
  level_palette[7] = 2;
  level_palette[8] = 3;
  AccelLoadPalette();
  EXPECT_EQ(accel_palette[0], kAccelChromaKey);
  EXPECT_EQ(accel_palette[1], 0xFCFCFCu);
  EXPECT_EQ(accel_palette[2], 0x04080Cu);
}

// The chain of a page read back from its cache file (level 0 first).
std::vector<uint8_t> ChainOf(const std::string& file) {
  const std::string bytes = [&] {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    std::string out;
    if (f == nullptr) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
    return out;
  }();
  if (bytes.size() < 24) return {};
  return std::vector<uint8_t>(bytes.begin() + 20, bytes.end() - 4);
}

TEST_F(AccelLayerTest, MipmapCacheIsWrittenOnceThenReadAndRebuiltWhenDamaged) {
  KELV_OPEN_BOARD_OR_SKIP();
  for (int32_t i = 1; i < 256; ++i)
    for (int32_t c = 0; c < 3; ++c) level_palette[i * 3 + c] = uint8_t((i * (c + 3)) & 63);
  AccelLoadPalette();
  // Page 0 one colour; page 1 a keyed lattice of 2x2 holes.
  InstallTexturePage(0, [](int32_t, int32_t) { return uint8_t(9); });
  InstallTexturePage(1, [](int32_t u, int32_t v) { return uint8_t(((u >> 1) + (v >> 1)) & 1 ? 0 : 12); });
  active_level = 3;
  detail_level = 1;

  AccelLoadLevelTextures(2);
  ASSERT_TRUE(std::filesystem::exists(Cache(3, 0)));
  ASSERT_TRUE(std::filesystem::exists(Cache(3, 1)));
  EXPECT_EQ(std::filesystem::file_size(Cache(3, 0)), 87405u);
  EXPECT_GE(accel_texture_handles[0], 0);
  EXPECT_GE(accel_texture_handles[1], 0);
  const std::vector<uint8_t> chain0 = ChainOf(Cache(3, 0));
  const std::vector<uint8_t> chain1 = ChainOf(Cache(3, 1));
  ASSERT_EQ(chain0.size(), 87381u);
  // A one-colour page stays that colour at every level (the palette's
  // nearest entry to its own colour is itself).
  EXPECT_TRUE(std::all_of(chain0.begin(), chain0.end(), [](uint8_t t) { return t == 9; }));
  // The lattice: level 1 alternates keyed and coloured texels like level 0's 2x2 blocks.
  EXPECT_EQ(chain1[65536 + 0], 12);
  EXPECT_EQ(chain1[65536 + 1], 0);

  // A second load reads the files: a changed page does not change them.
  InstallTexturePage(0, [](int32_t, int32_t) { return uint8_t(30); });
  AccelLoadLevelTextures(-1);
  EXPECT_EQ(accel_page_count, 2);
  EXPECT_EQ(ChainOf(Cache(3, 0)), chain0);

  // Damage: one cut short, one with a flipped texel; both are rebuilt.
  std::filesystem::resize_file(Cache(3, 1), 100);
  {
    std::FILE* f = std::fopen(Cache(3, 0).c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 1000, SEEK_SET);
    std::fputc(77, f);
    std::fclose(f);
  }
  AccelLoadLevelTextures(-1);
  EXPECT_EQ(std::filesystem::file_size(Cache(3, 1)), 87405u);
  EXPECT_EQ(ChainOf(Cache(3, 1)), chain1);
  const std::vector<uint8_t> rebuilt0 = ChainOf(Cache(3, 0));
  EXPECT_TRUE(std::all_of(rebuilt0.begin(), rebuilt0.begin() + 65536, [](uint8_t t) { return t == 30; }));
}

TEST_F(AccelLayerTest, SwapPacesFramesToTwoTicksAndLeavesTheWaterAlone) {
  KELV_OPEN_BOARD_OR_SKIP();
  water_phase = 7;
  last_frame_tick = tick_count;
  const int32_t start = tick_count;
  accel_current_texture = 2;
  EXPECT_EQ(AccelSwapBuffers(), 2);   // drawn within the same tick: waits for two
  EXPECT_EQ(tick_count - start, 2);
  EXPECT_EQ(accel_current_texture, -1);
  HeadlessAdvance(5 * kNsPerTick + kNsPerTick / 2);
  EXPECT_EQ(AccelSwapBuffers(), 5);   // a slow frame is shown at once
  EXPECT_EQ(tick_count - start, 7);
  EXPECT_EQ(last_frame_tick, tick_count);
  // A frame whose making took three ticks, while nothing was delivered,
  // counts all three and is shown at once.
  HeadlessWork(3 * kNsPerTick);
  const int64_t made = MachineNowNs();
  EXPECT_EQ(AccelSwapBuffers(), 3);
  EXPECT_EQ(MachineNowNs(), made);
  EXPECT_EQ(tick_count - start, 10);
  EXPECT_EQ(water_phase, 7);   // the water moves in S_AdvanceAnimations only
  EXPECT_EQ(BoardCountersNow().last_swap_interval, 1);
}

TEST_F(AccelLayerTest, TitlePictureTilesCoverTheScreen) {
  KELV_OPEN_BOARD_OR_SKIP();
  for (int32_t i = 0; i < 256; ++i)
    for (int32_t c = 0; c < 3; ++c) level_palette[i * 3 + c] = uint8_t((i * (c * 2 + 5)) & 63);
  AccelLoadPalette();
  // Blocks of 80x60, each its own colour, so every tile and its seams show.
  std::vector<uint8_t> picture(640 * 480);
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x) picture[size_t(y) * 640 + size_t(x)] = uint8_t(1 + (y / 60) * 8 + x / 80);
  game_surface.width = 640;
  game_surface.height = 480;
  game_surface.buffer = picture.data();
  AccelUploadPicture();
  EXPECT_EQ(accel_background_kind, 1);
  AccelClear();
  AccelDrawBackground(0);
  BoardSwap(1);
  const std::vector<uint32_t> front = ReadFront();
  game_surface.buffer = nullptr;
  int32_t wrong = 0;
  for (int32_t by = 0; by < 8; ++by)
    for (int32_t bx = 0; bx < 8; ++bx) {
      const int32_t x = bx * 80 + 40, y = by * 60 + 30;
      const uint32_t want = accel_palette[picture[size_t(y) * 640 + size_t(x)]];
      const uint32_t got = FrontAt(front, x, y);
      for (int s = 0; s < 24; s += 8) wrong += std::abs(Channel(want, s) - Channel(got, s)) > 3;
    }
  EXPECT_EQ(wrong, 0);
}

// The title picture through the board shows on every pixel of the screen,
// its first line and last column as much as any other. The tiles' texture
// coordinates run to 255 over 256 pixels (127 over 128, 223 over 224) and
// are filtered, so a pixel shows its own texel or a mix with the texels up
// to two to its left and above: where the picture is one colour over those,
// the board shows exactly that colour, elsewhere a colour between them.
TEST_F(AccelLayerTest, TitlePictureShowsOnEveryPixelOfTheScreen) {
  KELV_OPEN_BOARD_OR_SKIP();
  for (int32_t i = 1; i < 256; ++i) {
    level_palette[i * 3 + 0] = uint8_t(8 + (i * 5) % 56);
    level_palette[i * 3 + 1] = uint8_t(8 + (i * 11) % 56);
    level_palette[i * 3 + 2] = uint8_t(8 + (i * 23) % 56);
  }
  AccelLoadPalette();
  // Blocks of 8x8, each its own colour (never black, the cleared colour).
  std::vector<uint8_t> picture(640 * 480);
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x)
      picture[size_t(y) * 640 + size_t(x)] = uint8_t(1 + ((x / 8) * 7 + (y / 8) * 13) % 255);
  game_surface.width = 640;
  game_surface.height = 480;
  game_surface.buffer = picture.data();
  AccelUploadPicture();
  game_surface.buffer = nullptr;
  AccelClear();
  AccelDrawBackground(0);
  BoardSwap(1);
  const std::vector<uint32_t> front = ReadFront();
  WriteRgbPng(::testing::TempDir() + "accel_title_picture.png", front.data(), 640, 480);

  struct Misses {
    int32_t unpainted = 0, outside = 0, inexact = 0;
  };
  Misses all, top_line, right_column;
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x) {
      const uint32_t got = FrontAt(front, x, y);
      int32_t low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
      for (int32_t ny = std::max(0, y - 2); ny <= y; ++ny)
        for (int32_t nx = std::max(0, x - 2); nx <= x; ++nx) {
          const uint32_t c = accel_palette[picture[size_t(ny) * 640 + size_t(nx)]];
          for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], Channel(c, 8 * k));
            high[k] = std::max(high[k], Channel(c, 8 * k));
          }
        }
      Misses m;
      m.unpainted = (got & 0xFFFFFF) == 0;
      for (int k = 0; k < 3; ++k) {
        m.outside += Channel(got, 8 * k) < low[k] - 1 || Channel(got, 8 * k) > high[k] + 1;
        m.inexact += low[k] == high[k] && Channel(got, 8 * k) != low[k];
      }
      for (Misses* to : {&all, y == 0 ? &top_line : nullptr, x == 639 ? &right_column : nullptr}) {
        if (to == nullptr) continue;
        to->unpainted += m.unpainted;
        to->outside += m.outside != 0;
        to->inexact += m.inexact != 0;
      }
    }
  SCOPED_TRACE("picture in " + ::testing::TempDir() + "accel_title_picture.png");
  EXPECT_EQ(top_line.unpainted, 0);
  EXPECT_EQ(top_line.outside, 0);
  EXPECT_EQ(top_line.inexact, 0);
  EXPECT_EQ(right_column.unpainted, 0);
  EXPECT_EQ(right_column.outside, 0);
  EXPECT_EQ(right_column.inexact, 0);
  EXPECT_EQ(all.unpainted, 0);
  EXPECT_EQ(all.outside, 0);
  EXPECT_EQ(all.inexact, 0);
}

TEST_F(AccelLayerTest, MenusDrawTheGrabbedFrameDarkened) {
  KELV_OPEN_BOARD_OR_SKIP();
  // A frame of two halves: white left, grey right.
  BoardClear(0xFFFFFF, 0, 0xFFFF);
  BoardSwap(1);
  AccelGrabScreen();
  EXPECT_EQ(accel_background_kind, 0);
  AccelClear();
  AccelDrawBackground(4096);   // half brightness
  BoardSwap(1);
  const std::vector<uint32_t> front = ReadFront();
  for (const auto& p : {std::pair{20, 20}, std::pair{320, 240}, std::pair{600, 450}})
    EXPECT_NEAR(Channel(FrontAt(front, p.first, p.second), 8), 128, 3) << p.first << "," << p.second;
}

TEST_F(AccelLayerTest, AMenuOverTheGrabbedScene) {
  KELV_OPEN_BOARD_OR_SKIP();
  TestScreen screen(640, 480, 0);
  UseScreen(screen);
  AccelComparisonScene scene;
  scene.Prepare();
  AccelLoadPalette();
  AccelLoadLevelTextures(1);
  AccelClear();
  scene.Draw();
  BoardSwap(1);
  const std::vector<uint32_t> frame = ReadFront();
  active_level = 1;
  S_SaveBackground();   // not the title level: the frame is grabbed
  EXPECT_EQ(accel_background_kind, 0);
  S_DrawBackground();   // cleared, then the grab at half brightness
  InsertDarkBox(200, 150, 10, 240, 180);
  InsertBevelBox(200, 150, 10, 240, 180);
  BoardSwap(1);
  const std::vector<uint32_t> menu = ReadFront();
  WriteRgbPng(::testing::TempDir() + "accel_menu_over_grab.png", menu.data(), 640, 480);
  // Outside the box the picture is the frame at half brightness (the grab
  // keeps every third column and second row, so compare broad averages).
  double frame_sum = 0, menu_sum = 0;
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x) {
      if (x >= 190 && x < 450 && y >= 140 && y < 340) continue;
      frame_sum += Channel(FrontAt(frame, x, y), 8) + Channel(FrontAt(frame, x, y), 16);
      menu_sum += Channel(FrontAt(menu, x, y), 8) + Channel(FrontAt(menu, x, y), 16);
    }
  EXPECT_NEAR(menu_sum / frame_sum, 0.5, 0.05);
  // Inside the box, half again.
  const uint32_t under = FrontAt(menu, 320, 200), beside = FrontAt(menu, 320, 120);
  EXPECT_LE(Channel(under, 8), Channel(beside, 8));
  EXPECT_EQ(FrontAt(menu, 199, 149), accel_palette[15]);   // the bevel's light line
}

TEST_F(AccelLayerTest, FadeOutTurnsTheGammaDownOverTwentyTicksAndStaysBlack) {
  KELV_OPEN_BOARD_OR_SKIP();
  HeadlessKeepLastPicture(true);
  AccelShowOutput();
  EXPECT_FALSE(BoardPassThroughOn());
  BoardClear(0x808080, 0, 0xFFFF);
  AccelSwapBuffers();
  // Gamma 1.5 on the way to the monitor: 128 shows as 161.
  ASSERT_FALSE(HeadlessLastPicture().empty());
  EXPECT_NEAR(Channel(HeadlessLastPicture()[240 * 640 + 320], 0), 161, 2);
  const int32_t start = tick_count;
  const size_t frames = HeadlessFrames().size();
  AccelFadeOut();
  EXPECT_EQ(tick_count - start >= 20, true);
  EXPECT_GE(HeadlessFrames().size() - frames, 20u);
  EXPECT_NEAR(BoardCountersNow().gamma, 0.075f, 1e-4);
  const std::vector<uint32_t>& shown = HeadlessLastPicture();
  EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](uint32_t p) { return (p & 0xFFFFFF) == 0; }));
  AccelShowOutput();
  EXPECT_NEAR(BoardCountersNow().gamma, 1.5f, 1e-6);
}

TEST_F(AccelLayerTest, AMoviePlaysOnTheVgaCardAndTheBoardComesBackAfter) {
  KELV_OPEN_BOARD_OR_SKIP();
  AccelShowOutput();
  ASSERT_FALSE(BoardPassThroughOn());
  MovieFilePlan plan = DefaultMoviePlan(16, 16, 2);
  MovieEncoder encoder(16, 16, MovieEncoderOptions{});
  for (int32_t c = 0; c < 3; ++c) {
    MovieFileChunk chunk;
    for (int32_t f = 0; f < 2; ++f) {
      const std::vector<uint8_t> frame = encoder.EncodeFrame(MakeTwoColourPicture(16, 16, uint32_t(c * 2 + f)));
      chunk.video.insert(chunk.video.end(), frame.begin(), frame.end());
    }
    plan.chunks.push_back(chunk);
  }
  std::string name = fmv_file_names[0];
  std::replace(name.begin(), name.end(), '\\', '/');
  dir_.Write(name, WriteMovieFile(plan));
  ASSERT_TRUE(game_pool_allocate());
  static bool shown_on_vga = false;
  shown_on_vga = false;
  movie_start_observer = [](int32_t) { shown_on_vga = BoardPassThroughOn(); };
  S_PlayMovieFreeingPool(0, 1);
  movie_start_observer = nullptr;
  EXPECT_TRUE(shown_on_vga);
  ASSERT_FALSE(movie_plays.empty());
  EXPECT_GT(movie_plays.back().frames_decoded, 0) << "error " << int(movie_plays.back().error);
  EXPECT_TRUE(BoardPassThroughOn());
  // The level display that follows gives the board the monitor again.
  AccelShowOutput();
  EXPECT_FALSE(BoardPassThroughOn());
  ScanOut shown;
  ASSERT_TRUE(MonitorScanOut(&shown));
  EXPECT_EQ(shown.width, kBoardWidth);
}

}   // namespace
