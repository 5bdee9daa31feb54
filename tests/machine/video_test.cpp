#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/machine/ports.h"
#include "platform/machine/video.h"
#include "tests/support/machine_fixture.h"

namespace {

class VideoTest : public MachineTest {};

std::vector<uint8_t> test_frame(size_t size) {
  std::vector<uint8_t> f(size);
  for (size_t i = 0; i < size; ++i) f[i] = uint8_t((i * 7 + i / 640) & 0xFF);
  return f;
}

// Writes `frame` through the banked window the way a copy routine does:
// move the bank whenever the next byte lies outside the window.
void write_banked(const std::vector<uint8_t>& frame, uint8_t window, uint32_t granularity) {
  uint32_t offset = 0;
  while (offset < frame.size()) {
    const uint16_t bank = uint16_t(offset / granularity);
    ASSERT_EQ(VesaSetBank(window, bank), kVesaOk);
    const uint32_t in_window = offset - bank * granularity;
    const uint32_t n = std::min<uint32_t>(kVesaWindowSize - in_window, uint32_t(frame.size()) - offset);
    std::memcpy(VesaWindow(window) + in_window, frame.data() + offset, n);
    offset += n;
  }
}

struct BankCase {
  uint16_t granularity_kb;
  bool window_b;
};

class BankedWindowTest : public VideoTest, public ::testing::WithParamInterface<BankCase> {};

TEST_P(BankedWindowTest, BankedWritesEqualLinearVideoMemory) {
  const BankCase c = GetParam();
  VideoCardConfig config;
  config.modes = {VesaStandardMode(0x101, c.granularity_kb, c.window_b)};
  VideoConfigure(config);
  ASSERT_EQ(VesaSetMode(0x101), kVesaOk);
  const std::vector<uint8_t> frame = test_frame(640 * 480);
  write_banked(frame, c.window_b ? 1 : 0, c.granularity_kb * 1024u);
  EXPECT_EQ(std::memcmp(VideoMemory(), frame.data(), frame.size()), 0);
  // A 300 KB frame spans 5 windows of 64 KB however small the bank step.
  EXPECT_EQ(VesaBankMoves().size(), 5u);
  for (const VesaBankMove& m : VesaBankMoves()) EXPECT_EQ(m.window, c.window_b ? 1 : 0);
  // The other window does not exist on this card.
  EXPECT_EQ(VesaSetBank(c.window_b ? 0 : 1, 0), kVesaFailed);
}

INSTANTIATE_TEST_SUITE_P(Granularities, BankedWindowTest,
                         ::testing::Values(BankCase{64, false}, BankCase{64, true}, BankCase{4, false},
                                           BankCase{4, true}));

TEST_F(VideoTest, ScanOutShowsMode13ThroughTheDac) {
  BiosSetVideoMode(0x13);
  PortOut8(0x3C8, 5);
  PortOut8(0x3C9, 63);
  PortOut8(0x3C9, 0);
  PortOut8(0x3C9, 32);
  VideoMemory()[0] = 5;
  VideoMemory()[320 * 200 - 1] = 5;
  ScanOut out;
  ASSERT_TRUE(VideoScanOut(&out));
  EXPECT_EQ(out.width, 320);
  EXPECT_EQ(out.height, 200);
  EXPECT_EQ(out.pixels[0], 0xFFFF0082u);   // 6-bit 32 widens to 0x82
  EXPECT_EQ(out.pixels[1], 0xFF000000u);
  EXPECT_EQ(out.pixels[320 * 200 - 1], 0xFFFF0082u);
  // Reading the DAC back through its ports gives the 6-bit values.
  PortOut8(0x3C7, 5);
  EXPECT_EQ(PortIn8(0x3C9), 63);
  EXPECT_EQ(PortIn8(0x3C9), 0);
  EXPECT_EQ(PortIn8(0x3C9), 32);
}

// The scan-out into a host's texture memory: every pixel through its DAC
// entry (each of the 256, widened from 6 bits), rows a pitch apart, the
// padding after each row left alone; widths that are not a multiple of the
// four-pixel step included. The plain scan-out gives the same pixels.
TEST_F(VideoTest, ScanOutIntoPitchedMemoryMatchesTheDacPixelByPixel) {
  for (int i = 0; i < 256; ++i) DacSet(uint8_t(i), uint8_t(i & 63), uint8_t((i * 5) & 63), uint8_t(63 - (i & 63)));
  auto expected = [](uint8_t index) {
    auto widen = [](uint32_t v) { return (v << 2) | (v >> 4); };
    return 0xFF000000u | (widen(index & 63u) << 16) | (widen((index * 5u) & 63u) << 8) | widen(63u - (index & 63u));
  };
  VesaModeInfo odd = VesaStandardMode(0x101);
  odd.mode = 0x150;
  odd.width = 318;   // not a multiple of 4
  odd.height = 3;
  odd.bytes_per_line = 320;
  VideoCardConfig config;
  config.modes = {VesaStandardMode(0x101), odd};
  VideoConfigure(config);
  struct Case {
    const char* what;
    uint16_t vesa_mode;   // 0: BIOS mode 0x13
    int width, height, line;
  } cases[] = {{"640x480", 0x101, 640, 480, 640}, {"mode 0x13", 0, 320, 200, 320}, {"318 wide", 0x150, 318, 3, 320}};
  for (const Case& c : cases) {
    if (c.vesa_mode != 0) ASSERT_EQ(VesaSetMode(c.vesa_mode), kVesaOk) << c.what;
    else BiosSetVideoMode(0x13);
    for (int i = 0; i < c.line * c.height; ++i) VideoMemory()[i] = uint8_t(i * 31 + i / c.line);
    int width = 0, height = 0;
    ASSERT_TRUE(VideoScanOutSize(&width, &height)) << c.what;
    ASSERT_EQ(width, c.width) << c.what;
    ASSERT_EQ(height, c.height) << c.what;
    const int pitch = width + 3;
    std::vector<uint32_t> texture(size_t(pitch) * size_t(height), 0x12345678u);
    VideoScanOutInto(texture.data(), pitch);
    ScanOut plain;
    ASSERT_TRUE(VideoScanOut(&plain)) << c.what;
    int wrong = 0, padding_touched = 0, plain_differs = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t got = texture[size_t(y) * pitch + x];
        wrong += got != expected(VideoMemory()[y * c.line + x]);
        plain_differs += got != plain.pixels[size_t(y) * width + x];
      }
      for (int x = width; x < pitch; ++x) padding_touched += texture[size_t(y) * pitch + x] != 0x12345678u;
    }
    EXPECT_EQ(wrong, 0) << c.what;
    EXPECT_EQ(padding_touched, 0) << c.what;
    EXPECT_EQ(plain_differs, 0) << c.what;
  }
  BiosSetVideoMode(3);
  int width = 0, height = 0;
  EXPECT_FALSE(VideoScanOutSize(&width, &height)) << "text mode has no picture";
}

TEST_F(VideoTest, ScanOutOfDirectColourModes) {
  ASSERT_EQ(VesaSetMode(0x111), kVesaOk);
  // Full red in RGB565 at (1, 0): 0xF800.
  VideoMemory()[2] = 0x00;
  VideoMemory()[3] = 0xF8;
  ScanOut out;
  ASSERT_TRUE(VideoScanOut(&out));
  EXPECT_EQ(out.width, 640);
  EXPECT_EQ(out.pixels[1], 0xFFFF0000u);
  ASSERT_EQ(VesaSetMode(0x8110), kVesaOk);   // bit 15: keep memory
  ASSERT_TRUE(VideoScanOut(&out));
  EXPECT_EQ(out.pixels[1], 0xFFF70000u);   // read as 555: red 30 of 31, green 0
}

TEST_F(VideoTest, MissingVesaRefusesEveryCall) {
  VideoCardConfig config;
  config.vesa_present = false;
  VideoConfigure(config);
  VesaModeInfo info;
  EXPECT_EQ(VesaGetModeInfo(0x101, &info), kVesaFailed);
  EXPECT_EQ(VesaSetMode(0x101), kVesaFailed);
  EXPECT_EQ(VesaSetBank(0, 0), kVesaFailed);
}

TEST_F(VideoTest, BankPastVideoMemoryIsRefused) {
  ASSERT_EQ(VesaSetMode(0x101), kVesaOk);
  EXPECT_EQ(VesaSetBank(0, 31), kVesaOk);   // 31 x 64 KB is the last bank of 2 MiB
  EXPECT_EQ(VesaSetBank(0, 32), kVesaFailed);
  EXPECT_EQ(VesaGetBank(0), 31);
}

}   // namespace
