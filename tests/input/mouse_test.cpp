#include <gtest/gtest.h>

#include "platform/mouse.h"
#include "platform/platform.h"
#include "tests/support/machine_fixture.h"

namespace {

struct ScriptedMouse {
  static int32_t resets;
  static int32_t buttons, dx, dy;
  static int32_t Reset() {
    ++resets;
    return 2;
  }
  static void Read(int32_t* b, int32_t* x, int32_t* y) {
    *b = buttons;
    *x = dx;
    *y = dy;
  }
};
int32_t ScriptedMouse::resets = 0;
int32_t ScriptedMouse::buttons = 0;
int32_t ScriptedMouse::dx = 0;
int32_t ScriptedMouse::dy = 0;
const MouseDriver kScriptedMouse = {ScriptedMouse::Reset, ScriptedMouse::Read};

class MouseTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ScriptedMouse::resets = 0;
    display_surface = &surface_;
  }
  void TearDown() override {
    display_surface = nullptr;
    MachineTest::TearDown();
  }
  DisplaySurface surface_;
};

TEST_F(MouseTest, NoDriverReadsZero) {
  InitMouse();
  ReadMouse();
  EXPECT_EQ(mouse_button_count, 0);
  EXPECT_EQ(mouse_x, 0);
  EXPECT_EQ(mouse_buttons, 0);
}

TEST_F(MouseTest, RangesFollowTheScreenAndThePositionIsClamped) {
  MouseDriverAttach(&kScriptedMouse);
  surface_.width = 320;
  surface_.height = 200;
  InitMouse();
  EXPECT_EQ(mouse_button_count, 2);
  EXPECT_EQ(mouse_range_x, 639);   // twice the steps on a low-resolution screen
  EXPECT_EQ(mouse_range_y, 199);
  ScriptedMouse::dx = 5000;
  ScriptedMouse::dy = -20;
  ScriptedMouse::buttons = 1;
  ReadMouse();
  EXPECT_EQ(mouse_x, 639);
  EXPECT_EQ(mouse_y, 0);
  EXPECT_EQ(mouse_buttons, 1);
  // The next mode set narrows the range; the driver is reset only once.
  surface_.width = 640;
  surface_.height = 480;
  InitMouse();
  EXPECT_EQ(ScriptedMouse::resets, 1);
  EXPECT_EQ(mouse_button_count, 0);
  EXPECT_EQ(mouse_range_x, 639);
  EXPECT_EQ(mouse_range_y, 479);
  ScriptedMouse::dx = -2147483647;   // no overflow on a wild count
  ReadMouse();
  EXPECT_EQ(mouse_x, 0);
}

}  // namespace
