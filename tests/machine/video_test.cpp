#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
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

// Every 16-bit value of both direct-colour layouts, each channel widened to
// 8 bits with rounding: what the monitor shows of a movie's screen.
TEST_F(VideoTest, EveryDirectColourValueScansOutAsItsChannelsRounded) {
  auto widen = [](uint32_t v, uint32_t bits) {
    const uint32_t max = (1u << bits) - 1u;
    return ((v & max) * 255u + max / 2) / max;
  };
  struct Case {
    uint16_t mode;
    uint32_t red_pos, green_bits;
  } cases[] = {{0x110, 10, 5}, {0x111, 11, 6}};
  for (const Case& c : cases) {
    ASSERT_EQ(VesaSetMode(c.mode), kVesaOk);
    uint8_t* mem = VideoMemory();
    for (uint32_t v = 0; v < 65536; ++v) {
      mem[2 * v] = uint8_t(v);
      mem[2 * v + 1] = uint8_t(v >> 8);
    }
    ScanOut out;
    ASSERT_TRUE(VideoScanOut(&out));
    int wrong = 0;
    for (uint32_t v = 0; v < 65536; ++v) {
      const uint32_t want =
          0xFF000000u | (widen(v >> c.red_pos, 5) << 16) | (widen(v >> 5, c.green_bits) << 8) | widen(v, 5);
      wrong += out.pixels[v] != want;
    }
    EXPECT_EQ(wrong, 0) << std::hex << c.mode;
  }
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

// Rows 0-15 of every character slot of the font plane.
std::vector<uint8_t> font_rows() {
  std::vector<uint8_t> rows;
  for (uint32_t c = 0; c < 256; ++c)
    for (uint32_t r = 0; r < 16; ++r) rows.push_back(VgaFontPlane()[c * kVgaFontSlotBytes + r]);
  return rows;
}

void write_register(uint16_t index_port, uint8_t index, uint8_t value) {
  PortOut8(index_port, index);
  PortOut8(uint16_t(index_port + 1), value);
}

uint8_t read_register(uint16_t index_port, uint8_t index) {
  PortOut8(index_port, index);
  return PortIn8(uint16_t(index_port + 1));
}

TEST_F(VideoTest, TheTextModeCarriesAFontOfItsOwnInPlaneTwo) {
  ASSERT_EQ(BiosGetVideoMode(), 3);
  const std::vector<uint8_t> font = font_rows();
  std::set<std::vector<uint8_t>> shapes;
  for (uint32_t c = 0; c < 256; ++c) {
    const std::vector<uint8_t> glyph(font.begin() + c * 16, font.begin() + c * 16 + 16);
    EXPECT_NE(std::count(glyph.begin(), glyph.end(), 0), 16) << "character " << c << " has no ink";
    shapes.insert(glyph);
    for (uint32_t r = 16; r < kVgaFontSlotBytes; ++r) EXPECT_EQ(VgaFontPlane()[c * kVgaFontSlotBytes + r], 0);
  }
  EXPECT_EQ(shapes.size(), 256u) << "every character looks different";
  // Graphics modes leave the font alone; a text-mode set loads it again,
  // whether it clears the screen or not.
  for (const uint8_t text_mode : {uint8_t(3), uint8_t(0x83)}) {
    std::memset(VgaFontPlane(), 0x5A, kVgaPlaneSize);
    BiosSetVideoMode(0x13);
    ASSERT_EQ(VesaSetMode(0x101), kVesaOk);
    EXPECT_EQ(VgaFontPlane()[0], 0x5A);
    BiosSetVideoMode(text_mode);
    EXPECT_EQ(font_rows(), font) << int(text_mode);
  }
}

TEST_F(VideoTest, ModeSetsLoadTheirRegistersAndPortsReadThemBack) {
  struct Case {
    const char* what;
    bool monochrome;
    uint16_t mode;   // >= 0x100: VESA
    uint8_t map_mask, memory_mode, graphics_mode, misc;
  } cases[] = {
      {"text", false, 3, 0x03, 0x02, 0x10, 0x0E},
      {"text, monochrome", true, 3, 0x03, 0x02, 0x10, 0x0A},
      {"mode 0x13", false, 0x13, 0x0F, 0x0E, 0x40, 0x05},
      {"VESA 0x101", false, 0x101, 0x0F, 0x0E, 0x40, 0x05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VideoCardConfig config;
    config.monochrome_monitor = c.monochrome;
    VideoConfigure(config);
    EXPECT_EQ(BiosVideoControlByte() & 0x02, c.monochrome ? 0x02 : 0);
    write_register(0x3C4, 2, 0x77);   // what a program left behind
    write_register(0x3CE, 6, 0x77);
    if (c.mode >= 0x100) ASSERT_EQ(VesaSetMode(c.mode), kVesaOk);
    else BiosSetVideoMode(uint8_t(c.mode));
    EXPECT_EQ(read_register(0x3C4, 2), c.map_mask);
    EXPECT_EQ(read_register(0x3C4, 4), c.memory_mode);
    EXPECT_EQ(read_register(0x3CE, 5), c.graphics_mode);
    EXPECT_EQ(read_register(0x3CE, 6), c.misc);
    EXPECT_EQ(read_register(0x3CE, 8), 0xFF);
    EXPECT_EQ(PortIn8(0x3CE), 8) << "the index port reads back";
  }
  EXPECT_EQ(read_register(0x3C4, 5), 0xFF) << "no sequencer register 5";
  EXPECT_EQ(read_register(0x3CE, 9), 0xFF) << "no graphics register 9";
  write_register(0x3CE, 9, 0x12);   // ignored
  EXPECT_EQ(read_register(0x3CE, 9), 0xFF);
}

// What the CPU reaches at 0xA0000 under each register setting: plane 2 only
// with planar access, else the linear memory the graphics modes show.
TEST_F(VideoTest, PlaneTwoIsReachedOnlyThroughPlanarAccess) {
  struct Case {
    const char* what;
    uint8_t memory_mode, map_mask, read_map, graphics_mode, misc;
    bool planar;
    int reads;   // -1: the plane 2 byte, -2: the linear byte, else this value
    bool writes_plane;
  } cases[] = {
      {"plane 2 for reading and writing", 0x06, 0x04, 2, 0x00, 0x05, true, -1, true},
      {"128 KB map from 0xA0000", 0x06, 0x04, 2, 0x00, 0x01, true, -1, true},
      {"map mask without plane 2", 0x06, 0x03, 2, 0x00, 0x05, true, -1, false},
      {"read map on plane 0", 0x06, 0x04, 0, 0x00, 0x05, true, 0xFF, true},
      {"text access", 0x02, 0x03, 0, 0x10, 0x0E, false, -2, false},
      {"chain-4", 0x0E, 0x0F, 2, 0x00, 0x05, false, -2, false},
      {"host odd/even", 0x06, 0x04, 2, 0x10, 0x05, false, -2, false},
      {"chained odd/even", 0x06, 0x04, 2, 0x00, 0x07, false, -2, false},
      {"memory at 0xB8000", 0x06, 0x04, 2, 0x00, 0x0D, false, -2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BiosSetVideoMode(3);
    VgaFontPlane()[0x1234] = 0x3C;
    VideoMemory()[0x1234] = 0xC3;
    write_register(0x3C4, 4, c.memory_mode);
    write_register(0x3C4, 2, c.map_mask);
    write_register(0x3CE, 4, c.read_map);
    write_register(0x3CE, 5, c.graphics_mode);
    write_register(0x3CE, 6, c.misc);
    const int expected_read = c.reads == -1 ? 0x3C : c.reads == -2 ? 0xC3 : c.reads;
    EXPECT_EQ(VgaCpuRead8(0x1234), expected_read);
    VgaCpuWrite8(0x1234, 0x81);
    EXPECT_EQ(VgaFontPlane()[0x1234], c.writes_plane ? 0x81 : 0x3C);
    EXPECT_EQ(VideoMemory()[0x1234], c.planar ? 0xC3 : 0x81);
  }
}

TEST_F(VideoTest, ThePlanarBitMaskKeepsThePlanesOwnBits) {
  write_register(0x3C4, 4, 0x06);
  write_register(0x3C4, 2, 0x04);
  write_register(0x3CE, 5, 0x00);
  write_register(0x3CE, 6, 0x05);
  write_register(0x3CE, 8, 0x0F);
  VgaFontPlane()[7] = 0xA5;
  VgaCpuWrite8(7, 0x3C);
  EXPECT_EQ(VgaFontPlane()[7], 0xAC);
  VgaCpuWrite8(0x10007, 0xFF);   // the window is 64 KB: the same byte
  EXPECT_EQ(VgaFontPlane()[7], 0xAF);
}

// Graphics modes: the CPU's bytes are the ones the copy routines write
// through their pointers, and the font plane never sees them.
TEST_F(VideoTest, GraphicsModesReachTheLinearMemoryAsBefore) {
  const std::vector<uint8_t> font = font_rows();
  BiosSetVideoMode(0x13);
  for (uint32_t i = 0; i < kVgaPlaneSize; ++i) VgaCpuWrite8(i, uint8_t(i * 13));
  for (uint32_t i = 0; i < kVgaPlaneSize; i += 257) EXPECT_EQ(VideoMemory()[i], uint8_t(i * 13)) << i;
  ASSERT_EQ(VesaSetMode(0x101), kVesaOk);
  ASSERT_EQ(VesaSetBank(0, 2), kVesaOk);
  VesaWindow(0)[5] = 0x42;
  EXPECT_EQ(VgaCpuRead8(5), 0x42);
  EXPECT_EQ(VideoMemory()[2 * kVesaWindowSize + 5], 0x42);
  VgaCpuWrite8(6, 0x43);
  EXPECT_EQ(VideoMemory()[2 * kVesaWindowSize + 6], 0x43);
  EXPECT_EQ(font_rows(), font);
}

}   // namespace
