// The ring items lit by the ring's light on the accelerator path: the title
// menu played through the board, its picture taken as the monitor shows it.
// The items must show in colour, not as black shapes, and their faces
// turned to the light must be lighter than those turned away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "accel/accel.h"
#include "kernel/game/game_flow.h"
#include "platform/host/headless/headless.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/png_writer.h"
#include "tests/support/title_kit.h"

namespace {

namespace tk = title_kit;

class RingLightTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    tk::WriteTitleData(dir_.path());
    HeadlessAllowGl(true);
    HeadlessKeepLastPicture(true);
  }
  void TearDown() override {
    HeadlessKeepLastPicture(false);
    AccelToProgramStart();
    HeadlessAllowGl(false);
    MachineTest::TearDown();
  }
  static tk::KeyScript* script;
  static std::vector<uint32_t> title_picture;
  static bool drawn_by_board;
};
tk::KeyScript* RingLightTest::script = nullptr;
std::vector<uint32_t> RingLightTest::title_picture;
bool RingLightTest::drawn_by_board = false;

int Brightness(uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); }

TEST_F(RingLightTest, TitleRingItemsAreLitOnTheAccelerator) {
  std::vector<tk::KeyStep> steps = {tk::KeyStep{0, 1, 30, [] {
                                                  title_picture = HeadlessLastPicture();
                                                  drawn_by_board = accel_enabled != 0;
                                                }}};
  for (const tk::KeyStep& s : tk::ExitThroughPassport()) steps.push_back(s);
  tk::KeyScript s(std::move(steps));
  script = &s;
  HeadlessOnPresent([] { script->Advance(); });
  try {
    KelvMain(0, nullptr);
  } catch (const HeadlessExit& e) {
    EXPECT_EQ(e.code, 0) << e.error_text;
  }
  HeadlessOnPresent(nullptr);
  script = nullptr;
  if (!drawn_by_board) GTEST_SKIP() << "no OpenGL 3.3 context for the board here";
  ASSERT_EQ(title_picture.size(), size_t(640 * 480));
  const std::string png = ::testing::TempDir() + "title_ring_accelerator.png";
  WriteRgbPng(png, title_picture.data(), 640, 480);

  // The title picture behind the ring is bands of one colour per row: a
  // pixel unlike its row's first is the ring's. The ring items lie in the
  // middle rows.
  int item_pixels = 0, black = 0, darkest = 3 * 255, lightest = 0;
  for (int y = 120; y < 420; ++y) {
    const uint32_t band = title_picture[size_t(y) * 640] & 0xFFFFFF;
    for (int x = 0; x < 640; ++x) {
      const uint32_t p = title_picture[size_t(y) * 640 + x] & 0xFFFFFF;
      if (p == band) continue;
      ++item_pixels;
      const int b = Brightness(p);
      black += b < 3 * 24;
      darkest = std::min(darkest, b);
      lightest = std::max(lightest, b);
    }
  }
  EXPECT_GT(item_pixels, 2000) << "no ring items on the title menu; see " << png;
  EXPECT_LT(black, item_pixels / 20) << "the ring items are black: " << black << " of " << item_pixels
                                     << " pixels; see " << png;
  EXPECT_GT(lightest - darkest, 60) << "the ring's light makes no difference between faces; see " << png;
}

}   // namespace
