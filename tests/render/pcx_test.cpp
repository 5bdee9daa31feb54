/*
 * These tests run the picture decoder and the screen loader against PCX files made by the test
 * writer. Before each case the fixture sizes the game surface, fills it with 0x77 and fills the
 * level palette with 0x33, so ScreenUntouched can prove that a refused file wrote nothing.
 * DecodePcx returns 1 for an accepted file and 0 for a refused one. S_LoadPcxScreen takes a
 * backslash name without an extension, reads it from the data folder and ends the program through
 * HeadlessExit when the file is missing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "platform/file_io.h"
#include "platform/host/headless/headless.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "render/back_buffer.h"
#include "render/pcx.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/pcx_writer.h"

namespace {

using pcx_writer::PcxPlan;

class PcxTest : public MachineTest {
 protected:
  // A screen of the given size whose buffer and palette hold a marker value,
  // so a refused picture can be seen to change nothing.
  void SetUp() override {
    MachineTest::SetUp();
    UseScreen(640, 480);
  }
  void UseScreen(int16_t width, int16_t height) {
    // The previous buffer is freed, so UseScreen can be called again within one test.
    std::free(game_surface.buffer);
    game_surface.width = width;
    game_surface.height = height;
    game_surface.buffer = static_cast<uint8_t*>(std::malloc(size_t(width) * size_t(height)));
    std::memset(game_surface.buffer, 0x77, size_t(width) * size_t(height));
    std::memset(level_palette, 0x33, sizeof level_palette);
  }
  int32_t Decode(const std::vector<uint8_t>& bytes) { return DecodePcx(bytes.data(), int32_t(bytes.size())); }
  bool ScreenUntouched() const {
    const size_t n = size_t(game_surface.width) * size_t(game_surface.height);
    for (size_t i = 0; i < n; ++i)
      if (game_surface.buffer[i] != 0x77) return false;
    for (uint8_t c : level_palette)
      if (c != 0x33) return false;
    return true;
  }
};

// Palette components go from 8 bits to 6 bits by a shift of two: 255 becomes 63, 3 becomes 0 and
// 130 becomes 32.
TEST_F(PcxTest, FullScreenPictureFillsTheScreenAndThePalette) {
  PcxPlan plan = pcx_writer::Sized(640, 480);
  plan.palette[0] = 255;
  plan.palette[1] = 3;
  plan.palette[767] = 130;
  ASSERT_EQ(Decode(pcx_writer::Encode(plan)), 1);
  EXPECT_EQ(std::memcmp(game_surface.buffer, plan.pixels.data(), plan.pixels.size()), 0);
  EXPECT_EQ(level_palette[0], 63);   // 8-bit components become 6-bit ones
  EXPECT_EQ(level_palette[1], 0);
  EXPECT_EQ(level_palette[2], 0);
  EXPECT_EQ(level_palette[767], 32);
  EXPECT_EQ(level_palette[3 * 200 + 1], (255 - 200) >> 2);
}

// Each case damages one header field of an otherwise valid full-screen plan. Width is x_max -
// x_min + 1, so 5..4 gives 0 and 9..2 is negative. A y_max of 480 means 481 rows on a 480-row
// screen. The 0xFFFF pair gives the largest size the fields can express.
TEST_F(PcxTest, RefusedHeadersChangeNothing) {
  const struct {
    const char* what;
    void (*damage)(PcxPlan&);
  } cases[] = {
      {"manufacturer 9", [](PcxPlan& p) { p.manufacturer = 9; }},
      {"version 4", [](PcxPlan& p) { p.version = 4; }},
      {"encoding 0", [](PcxPlan& p) { p.encoding = 0; }},
      {"4 bits per pixel", [](PcxPlan& p) { p.bits_per_pixel = 4; }},
      {"3 planes", [](PcxPlan& p) { p.planes = 3; }},
      {"width 0",
       [](PcxPlan& p) {
         p.x_min = 5;
         p.x_max = 4;
       }},
      {"height 0",
       [](PcxPlan& p) {
         p.y_min = 7;
         p.y_max = 6;
       }},
      {"negative width",
       [](PcxPlan& p) {
         p.x_min = 9;
         p.x_max = 2;
       }},
      {"larger than the screen", [](PcxPlan& p) { p.y_max = 480; }},
      {"widest possible",
       [](PcxPlan& p) {
         p.x_max = 0xFFFF;
         p.y_max = 0xFFFF;
       }},
  };
  for (const auto& c : cases) {
    UseScreen(640, 480);
    PcxPlan plan = pcx_writer::Sized(640, 480);
    c.damage(plan);
    EXPECT_EQ(Decode(pcx_writer::Encode(plan)), 0) << c.what;
    EXPECT_TRUE(ScreenUntouched()) << c.what;
  }
}

// A byte with both top bits set is a run whose count is its low six bits, followed by the colour
// byte. So 0xC1 9 writes one 9, 0xC0 8 writes nothing, 0xC2 200 writes two pixels, and 5 is a
// single pixel. The palette is appended as the last 768 bytes.
TEST_F(PcxTest, RunBytesOfCountOneAndZero) {
  UseScreen(4, 1);
  PcxPlan plan = pcx_writer::Sized(4, 1);
  std::vector<uint8_t> bytes = pcx_writer::Encode(plan);
  // Replace the codes by: run of one 9, empty run of 8, run of two 200, plain 5.
  bytes.resize(128);
  for (uint8_t b : {0xC1, 9, 0xC0, 8, 0xC2, 200, 5}) bytes.push_back(b);
  bytes.insert(bytes.end(), plan.palette.begin(), plan.palette.end());
  ASSERT_EQ(Decode(bytes), 1);
  EXPECT_EQ(std::vector<uint8_t>(game_surface.buffer, game_surface.buffer + 4), (std::vector<uint8_t>{9, 200, 200, 5}));
}

// The run 0xCA gives a count of 10 in colour 4. Pixels 3 and 4 keep the marker 0x77.
TEST_F(PcxTest, RunPastTheLastPixelIsCutThere) {
  UseScreen(6, 2);
  // The whole 3x1 picture in one run of 10: only three pixels are written.
  PcxPlan plan = pcx_writer::Sized(3, 1);
  std::vector<uint8_t> bytes = pcx_writer::Encode(plan);
  bytes.resize(128);
  bytes.push_back(0xCA);
  bytes.push_back(4);
  bytes.insert(bytes.end(), plan.palette.begin(), plan.palette.end());
  ASSERT_EQ(Decode(bytes), 1);
  EXPECT_EQ(std::vector<uint8_t>(game_surface.buffer, game_surface.buffer + 5),
            (std::vector<uint8_t>{4, 4, 4, 0x77, 0x77}));
}

// Each prefix is copied into a vector of exactly its length, so any read past the kept bytes
// leaves the allocation. An empty file passes nullptr with a size of 0.
TEST_F(PcxTest, DamagedFilesAreRefusedWithoutReadingPastTheirEnd) {
  const std::vector<uint8_t> good = pcx_writer::Encode(pcx_writer::Sized(640, 480));
  const struct {
    const char* what;
    size_t keep;   // bytes of the good file kept, copied into a buffer of exactly that size
  } cases[] = {
      {"empty", 0},
      {"header only", 128},
      {"no room for the palette", 128 + 700},
      {"pixel codes cut short", good.size() - 900},
      {"last code's value byte missing", good.size() - 769 - 1},
  };
  for (const auto& c : cases) {
    UseScreen(640, 480);
    std::vector<uint8_t> bytes(good.begin(), good.begin() + std::ptrdiff_t(c.keep));
    // c.what is a const char*, so it is wrapped in a std::string to compare the text.
    if (c.what == std::string("last code's value byte missing")) {
      // End the codes on a run byte whose colour would be the palette's.
      bytes.resize(128);
      bytes.push_back(0xC5);
      bytes.insert(bytes.end(), 768, 1);
    }
    EXPECT_EQ(DecodePcx(bytes.empty() ? nullptr : bytes.data(), int32_t(bytes.size())), 0) << c.what;
    EXPECT_TRUE(ScreenUntouched()) << c.what;
  }
}

// The file is written as data/titleh.pcx and loaded as data\titleh. last_file_size must equal the
// number of bytes in the file.
TEST_F(PcxTest, LoadsTheNamedPictureFromTheDataFolder) {
  PcxPlan plan = pcx_writer::Sized(640, 480);
  plan.pixels[1000] = 201;
  pcx_writer::WriteFile(dir_.path(), "data/titleh.pcx", plan);
  try {
    ASSERT_EQ(S_LoadPcxScreen("data\\titleh"), 1);
  } catch (const HeadlessExit& e) {
    FAIL() << e.error_text;
  }
  EXPECT_EQ(std::memcmp(game_surface.buffer, plan.pixels.data(), plan.pixels.size()), 0);
  EXPECT_EQ(last_file_size, int32_t(pcx_writer::Encode(plan).size()));
}

TEST_F(PcxTest, MissingPictureEndsTheProgramWithItsName) {
  try {
    S_LoadPcxScreen("data\\cred1");
    ADD_FAILURE() << "a missing picture did not end the program";
  } catch (const HeadlessExit& e) {
    // The exit text must name the file with .pcx appended.
    EXPECT_NE(e.error_text.find("data\\cred1.pcx"), std::string::npos) << e.error_text;
  }
}

TEST_F(PcxTest, FullScreenPictureThatCompressesBadlyLoads) {
  // Every pixel a run of one: the file is larger than the screen.
  PcxPlan plan = pcx_writer::Sized(640, 480);
  // Values 0xC0 and 0xC1 look like run bytes, so each pixel must be stored as a two-byte run of
  // one. That makes the file larger than kBackBufferBytes, and the load must still succeed.
  for (size_t i = 0; i < plan.pixels.size(); ++i) plan.pixels[i] = uint8_t(0xC0 | (i & 1));
  ASSERT_GT(pcx_writer::Encode(plan).size(), size_t(kBackBufferBytes));
  pcx_writer::WriteFile(dir_.path(), "data/cred2.pcx", plan);
  try {
    ASSERT_EQ(S_LoadPcxScreen("data\\cred2"), 1);
  } catch (const HeadlessExit& e) {
    FAIL() << e.error_text;
  }
  EXPECT_EQ(std::memcmp(game_surface.buffer, plan.pixels.data(), plan.pixels.size()), 0);
}

TEST_F(PcxTest, FileLargerThanAnyFullScreenPictureIsRefused) {
  std::vector<uint8_t> bytes = pcx_writer::Encode(pcx_writer::Sized(640, 480));
  // 614400 code bytes inserted after the header make the file larger than a full-screen picture
  // could need. The load returns 0 without ending the program.
  bytes.insert(bytes.begin() + 128, size_t(2 * 640 * 480), uint8_t(7));   // codes past the picture
  std::string text(bytes.begin(), bytes.end());
  dir_.Write("data/cred3.pcx", text);
  EXPECT_EQ(S_LoadPcxScreen("data\\cred3"), 0);
  EXPECT_TRUE(ScreenUntouched());
}

}   // namespace
