#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine/video.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "tests/support/machine_fixture.h"

namespace {

struct Rect {
  int16_t x, y, w, h;
};

// What the display memory must hold after a rectangle copy onto a cleared
// screen: the rectangle clipped to the screen and widened to whole 32-bit
// words on both sides, nothing else.
std::vector<uint8_t> ExpectedAfterRect(const uint8_t* buffer, int width, int height, Rect r) {
  std::vector<uint8_t> out(size_t(width) * height, 0);
  int x0 = std::max<int>(r.x, 0), y0 = std::max<int>(r.y, 0);
  int x1 = std::min(r.x + r.w, width), y1 = std::min(r.y + r.h, height);
  if (r.w <= 0 || r.h <= 0 || x1 <= x0 || y1 <= y0) return out;
  x0 &= ~3;
  x1 = std::min((x1 + 3) & ~3, width);
  for (int y = y0; y < y1; ++y)
    std::memcpy(&out[size_t(y) * width + x0], buffer + size_t(y) * width + x0, size_t(x1 - x0));
  return out;
}

// The first differing byte, as text, or "" when equal.
std::string FirstDifference(const uint8_t* got, const uint8_t* want, size_t n, int width) {
  for (size_t i = 0; i < n; ++i)
    if (got[i] != want[i])
      return "x " + std::to_string(i % width) + " y " + std::to_string(i / width) + ": " + std::to_string(got[i]) +
             " instead of " + std::to_string(want[i]);
  return "";
}

class FrameCopyTest : public MachineTest {
 protected:
  void TearDown() override {
    std::free(surface_.buffer);
    surface_.buffer = nullptr;
    display_surface = nullptr;
    MachineTest::TearDown();
  }
  // Sets a 640x480 banked mode on a card of the given granularity and
  // window, then draws a pattern with no repeat inside a 64 KB bank.
  void BankedScreen(uint16_t granularity_kb, bool window_b) {
    AllModulesToProgramStart();
    VideoCardConfig config;
    config.modes = {VesaStandardMode(0x101, granularity_kb, window_b)};
    VideoConfigure(config);
    display_surface = &surface_;
    platform_flags = kPlatformNoMouse;
    ScanVesaModes();
    std::free(surface_.buffer);
    surface_ = DisplaySurface{};
    surface_.width = 640;
    surface_.height = 480;
    ASSERT_EQ(SetScreenMode(&surface_), 0);
    ASSERT_EQ(surface_.copy_kind, kCopyBanked);
    Pattern();
  }
  void VgaScreen() {
    AllModulesToProgramStart();
    display_surface = &surface_;
    platform_flags = kPlatformNoMouse;
    std::free(surface_.buffer);
    surface_ = DisplaySurface{};
    ASSERT_EQ(SetScreenMode(&surface_), 0);
    Pattern();
  }
  void Pattern() {
    const int n = surface_.width * surface_.height;
    for (int i = 0; i < n; ++i) surface_.buffer[i] = uint8_t(1 + (i * 7 + i / 251) % 255);
  }
  void ClearVideo() { std::memset(VideoMemory(), 0, size_t(surface_.width) * surface_.height); }
  DisplaySurface surface_;
};

const uint16_t kGranularities[] = {1, 2, 4, 8, 16, 32, 64};

const Rect kRects[] = {
    {0, 0, 640, 480},       // the whole screen: four bank boundaries
    {0, 50, 640, 200},      // full width from a row inside a bank
    {1, 1, 318, 10},        // left edge rounds down
    {250, 95, 20, 20},      // rows that straddle the first 64 KB boundary
    {5, 0, 630, 480},       // nearly the whole screen, row by row
    {637, 470, 3, 10},      // the last columns, left edge not on a word
    {3, 300, 2, 5},         // a short rectangle inside one word and the next
    {-10, -10, 50, 50},     // clipped at the top left
    {600, 400, 100, 100},   // clipped at the bottom right
    {10, 10, 0, 5},         // empty
};

TEST_F(FrameCopyTest, BankedWholeFrameEqualsTheLinearCopy) {
  for (uint16_t g : kGranularities) {
    for (bool window_b : {false, true}) {
      BankedScreen(g, window_b);
      VesaClearBankMoves();
      ShowScreen();
      EXPECT_EQ(FirstDifference(VideoMemory(), surface_.buffer, 640 * 480, 640), "")
          << "granularity " << g << (window_b ? " window B" : " window A");
      // 307,200 bytes: four whole banks and the rest in a fifth.
      const auto& moves = VesaBankMoves();
      ASSERT_EQ(moves.size(), 5u);
      for (size_t i = 0; i < moves.size(); ++i) {
        EXPECT_EQ(moves[i].position, i * (64 / g));
        EXPECT_EQ(moves[i].window, window_b ? 1 : 0);
      }
    }
  }
}

TEST_F(FrameCopyTest, BankedRectanglesEqualTheLinearCopy) {
  for (uint16_t g : kGranularities) {
    for (bool window_b : {false, true}) {
      BankedScreen(g, window_b);
      for (const Rect& r : kRects) {
        ClearVideo();
        surface_.rect_x = r.x;
        surface_.rect_y = r.y;
        surface_.rect_w = r.w;
        surface_.rect_h = r.h;
        ShowScreenRect();
        const auto want = ExpectedAfterRect(surface_.buffer, 640, 480, r);
        EXPECT_EQ(FirstDifference(VideoMemory(), want.data(), want.size(), 640), "")
            << "granularity " << g << (window_b ? " window B" : " window A") << " rect " << r.x << "," << r.y << " "
            << r.w << "x" << r.h;
      }
    }
  }
}

TEST_F(FrameCopyTest, VgaFrameAndRectangles) {
  VgaScreen();
  ShowScreen();
  EXPECT_EQ(FirstDifference(VideoMemory(), surface_.buffer, 320 * 200, 320), "");
  const Rect rects[] = {{1, 1, 318, 10}, {0, 0, 320, 200}, {3, 20, 2, 5}, {317, 190, 3, 10}, {-5, 195, 400, 20}};
  for (const Rect& r : rects) {
    ClearVideo();
    surface_.rect_x = r.x;
    surface_.rect_y = r.y;
    surface_.rect_w = r.w;
    surface_.rect_h = r.h;
    ShowScreenRect();
    const auto want = ExpectedAfterRect(surface_.buffer, 320, 200, r);
    EXPECT_EQ(FirstDifference(VideoMemory(), want.data(), want.size(), 320), "")
        << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
}

TEST_F(FrameCopyTest, EveryPixelOfAnUnalignedRectangleArrives) {
  // Pixels 3 and 4 of a row: the left edge rounds down to 0, the right edge
  // up to 8, so pixel 4 (in the second word) is sent too.
  VgaScreen();
  ClearVideo();
  surface_.rect_x = 3;
  surface_.rect_y = 0;
  surface_.rect_w = 2;
  surface_.rect_h = 1;
  ShowScreenRect();
  EXPECT_EQ(VideoMemory()[3], surface_.buffer[3]);
  EXPECT_EQ(VideoMemory()[4], surface_.buffer[4]);
  EXPECT_EQ(VideoMemory()[8], 0);
}

TEST_F(FrameCopyTest, CopyThenClearAndClearingTheRectangle) {
  VgaScreen();
  const std::vector<uint8_t> shown(surface_.buffer, surface_.buffer + 320 * 200);
  ClearVideo();
  CopyClearFrameVga(&surface_);
  EXPECT_EQ(FirstDifference(VideoMemory(), shown.data(), shown.size(), 320), "");
  EXPECT_TRUE(std::all_of(surface_.buffer, surface_.buffer + 320 * 200, [](uint8_t b) { return b == 0; }));

  // The rectangle is cleared exactly (no rounding to words), clipped to the screen.
  const Rect rects[] = {{3, 5, 7, 2}, {-4, -4, 10, 10}, {310, 195, 50, 50}, {20, 20, 0, 9}};
  for (const Rect& r : rects) {
    Pattern();
    const std::vector<uint8_t> before(surface_.buffer, surface_.buffer + 320 * 200);
    surface_.rect_x = r.x;
    surface_.rect_y = r.y;
    surface_.rect_w = r.w;
    surface_.rect_h = r.h;
    ClearScreenRect();
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        const size_t i = size_t(y) * 320 + size_t(x);
        ASSERT_EQ(surface_.buffer[i], inside ? 0 : before[i]) << x << "," << y << " rect " << r.x << "," << r.y;
      }
  }
}

TEST_F(FrameCopyTest, RectangleRowsMoveTheWindowByOneBankStep) {
  BankedScreen(4, false);
  ClearVideo();
  VesaClearBankMoves();
  surface_.rect_x = 250;
  surface_.rect_y = 95;
  surface_.rect_w = 20;
  surface_.rect_h = 20;
  ShowScreenRect();
  // Starts in bank 0; the row at 102 crosses 64 KB and moves on by 16.
  const auto& moves = VesaBankMoves();
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].position, 0);
  EXPECT_EQ(moves[1].position, 16);
}

}   // namespace
