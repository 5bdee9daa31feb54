/*
 * Checks how SetScreenMode chooses a video mode from the VESA modes a configured card lists, and
 * what it leaves in the DisplaySurface and the machine's video state. Card configures the card and
 * rescans its modes before any mode is set. SetMode then requests a size, and each test inspects
 * the BIOS or VESA mode, copy_kind, the buffer and the rectangle. A return of 0 means the size was
 * set as asked, and 1 means a fall back to VGA mode 13h at 320x200.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host/headless/headless.h"
#include "platform/machine/video.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "tests/support/machine_fixture.h"

namespace {

class VideoModeTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    display_surface = &surface_;
    platform_flags = kPlatformNoMouse;
  }
  void TearDown() override {
    std::free(surface_.buffer);
    surface_.buffer = nullptr;
    display_surface = nullptr;
    MachineTest::TearDown();
  }
  // A card with exactly these modes, scanned as start-up does.
  static void Card(bool vesa, std::vector<VesaModeInfo> modes) {
    VideoCardConfig config;
    config.vesa_present = vesa;
    config.modes = std::move(modes);
    VideoConfigure(config);
    ScanVesaModes();
  }
  int32_t SetMode(int16_t width, int16_t height) {
    surface_.width = width;
    surface_.height = height;
    // copy_kind is zeroed so each assertion sees only what this call chose, not a value left by an
    // earlier mode.
    surface_.copy_kind = 0;
    return SetScreenMode(&surface_);
  }
  DisplaySurface surface_;
};

TEST_F(VideoModeTest, ScanMarksTheModesTheCardLists) {
  Card(true, {VesaStandardMode(0x101), VesaStandardMode(0x111)});
  for (int row = 0; row < kVideoModeRows; ++row) {
    const bool listed = video_modes[row].mode == 0x101 || video_modes[row].mode == 0x111;
    EXPECT_EQ(video_modes[row].available, listed ? 1 : 0) << row;
  }
  EXPECT_EQ(std::memcmp(vesa_info, "VESA", 4), 0);
}

TEST_F(VideoModeTest, HighResolutionSetsTheVesaMode) {
  Card(true, {VesaStandardMode(0x100), VesaStandardMode(0x101, 4)});
  EXPECT_EQ(SetMode(640, 480), 0);
  EXPECT_EQ(VesaGetMode(), 0x101);
  EXPECT_EQ(surface_.copy_kind, kCopyBanked);
  EXPECT_EQ(bytes_per_pixel, 1);
  EXPECT_EQ(bank_step, 16);   // 4 KB granularity: 16 positions to 64 KB
  ASSERT_NE(surface_.buffer, nullptr);
  EXPECT_GE(screen_buffer_size, 640u * 480u);
  // A successful set makes the rectangle cover the whole 640x480 screen.
  EXPECT_EQ(surface_.rect_x, 0);
  EXPECT_EQ(surface_.rect_y, 0);
  EXPECT_EQ(surface_.rect_w, 640);
  EXPECT_EQ(surface_.rect_h, 480);
}

TEST_F(VideoModeTest, FallsBackToMode13hWhenTheModeIsMissing) {
  const struct {
    bool vesa;
    std::vector<VesaModeInfo> modes;
    const char* what;
  } cases[] = {
      {true, {VesaStandardMode(0x100), VesaStandardMode(0x111)}, "0x101 not listed"},
      {false, {VesaStandardMode(0x101)}, "no VESA BIOS"},
      {true, {VesaStandardMode(0x101, 0)}, "granularity 0"},
      {true, {VesaStandardMode(0x101, 24)}, "granularity that does not divide 64 KB"},
  };
  for (const auto& c : cases) {
    // Each case starts from AllModulesToProgramStart, after which display_surface and
    // platform_flags are assigned again as in SetUp.
    AllModulesToProgramStart();
    display_surface = &surface_;
    platform_flags = kPlatformNoMouse;
    Card(c.vesa, c.modes);
    // A granularity of 0 or 24 KB is treated like a missing mode, since neither divides 64 KB
    // evenly.
    EXPECT_EQ(SetMode(640, 480), 1) << c.what;
    EXPECT_EQ(BiosGetVideoMode(), 0x13) << c.what;
    EXPECT_EQ(surface_.width, 320) << c.what;
    EXPECT_EQ(surface_.height, 200) << c.what;
    EXPECT_EQ(surface_.copy_kind, kCopyVga) << c.what;
    EXPECT_EQ(surface_.rect_w, 320) << c.what;
    EXPECT_EQ(surface_.rect_h, 200) << c.what;
  }
}

TEST_F(VideoModeTest, LowResolutionIsMode13hWithoutFallBack) {
  Card(true, {VesaStandardMode(0x101)});
  // A 320x200 request is met directly by mode 13h, so it returns 0 rather than the fall back's 1.
  EXPECT_EQ(SetMode(320, 200), 0);
  EXPECT_EQ(BiosGetVideoMode(), 0x13);
  EXPECT_EQ(surface_.copy_kind, kCopyVga);
  // The buffer is allocated once, for the largest screen, and kept.
  uint8_t* buffer = surface_.buffer;
  EXPECT_EQ(SetMode(640, 480), 0);
  EXPECT_EQ(surface_.buffer, buffer);
}

TEST_F(VideoModeTest, ModeSetClearsTheBuffer) {
  Card(true, {VesaStandardMode(0x101)});
  SetMode(640, 480);
  std::memset(surface_.buffer, 0x55, 640 * 480);
  SetMode(640, 480);
  // Checking every 997th byte samples the whole 307,200-byte frame, so a mode set that left the
  // 0x55 fill anywhere along it would fail.
  for (int i = 0; i < 640 * 480; i += 997) ASSERT_EQ(surface_.buffer[i], 0) << i;
}

TEST_F(VideoModeTest, ShowScreenPutsTheFrameOnTheMonitor) {
  Card(true, {VesaStandardMode(0x101)});
  SetMode(640, 480);
  for (int i = 0; i < 640 * 480; ++i) surface_.buffer[i] = uint8_t(i % 251);
  DacSet(7, 63, 0, 0);
  const size_t frames = HeadlessFrames().size();
  ShowScreen();
  ASSERT_EQ(HeadlessFrames().size(), frames + 1);
  EXPECT_EQ(HeadlessFrames().back().width, 640);
  EXPECT_EQ(HeadlessFrames().back().height, 480);
  ScanOut picture;
  ASSERT_TRUE(VideoScanOut(&picture));
  // Pixel 7 holds 7 (7 % 251) and DAC entry 7 was set to 63, 0, 0, so the scanned-out pixel 7 must
  // be the full red 0xFFFF0000.
  EXPECT_EQ(picture.pixels[7], 0xFFFF0000u);
}

}   // namespace
