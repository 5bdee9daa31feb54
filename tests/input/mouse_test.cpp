/*
 * Checks that mouse start-up and reading go through whatever driver table is attached, with ranges
 * taken from the display surface. ScriptedMouse plays that driver: tests set its static button and
 * movement fields and read back its reset count and recorded set-ups. The fixture clears those
 * records and points display_surface at its own surface, which InitMouse reads, so surface sizes
 * must be set before each InitMouse call.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/mouse.h"
#include "platform/platform.h"
#include "tests/support/machine_fixture.h"

namespace {

struct ScriptedMouse {
  static int32_t resets;
  static int32_t buttons, dx, dy;
  // The returned 2 becomes mouse_button_count after the first InitMouse; the counter lets a test
  // prove the driver is reset only once across mode sets.
  static int32_t Reset() {
    ++resets;
    return 2;
  }
  static void Read(int32_t* b, int32_t* x, int32_t* y) {
    *b = buttons;
    *x = dx;
    *y = dy;
  }
  struct SetUp {
    int32_t rate, range_x, range_y;
    uint16_t x_speed, y_speed, double_speed;
  };
  static std::vector<SetUp> set_ups;
  static void Configure(int32_t rate, int32_t range_x, int32_t range_y, uint16_t x_speed, uint16_t y_speed,
                        uint16_t double_speed) {
    // Appends in call order, so set_ups[i] holds the arguments of the i-th mode set.
    set_ups.push_back({rate, range_x, range_y, x_speed, y_speed, double_speed});
  }
};
// SetUp clears resets and set_ups but not buttons, dx or dy, so a test that reads must set those
// itself.
std::vector<ScriptedMouse::SetUp> ScriptedMouse::set_ups;
int32_t ScriptedMouse::resets = 0;
int32_t ScriptedMouse::buttons = 0;
int32_t ScriptedMouse::dx = 0;
int32_t ScriptedMouse::dy = 0;
// Members follow the order Reset, Read, Configure; MouseDriverAttach takes its address, so the
// table lives at namespace scope for the whole run.
const MouseDriver kScriptedMouse = {ScriptedMouse::Reset, ScriptedMouse::Read, ScriptedMouse::Configure};

class MouseTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ScriptedMouse::resets = 0;
    ScriptedMouse::set_ups.clear();
    display_surface = &surface_;
  }
  void TearDown() override {
    // Cleared so no later code keeps a pointer to this fixture's destroyed surface.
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
  EXPECT_EQ(mouse_range_x, 638);   // the range 0..319 doubled on a low-resolution screen
  EXPECT_EQ(mouse_range_y, 199);
  ScriptedMouse::dx = 5000;
  ScriptedMouse::dy = -20;
  ScriptedMouse::buttons = 1;
  ReadMouse();
  EXPECT_EQ(mouse_x, 638);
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

TEST_F(MouseTest, EveryModeSetPassesTheRateRangesAndTheSurfacesSensitivities) {
  MouseDriverAttach(&kScriptedMouse);
  surface_.width = 320;
  surface_.height = 200;
  InitMouse();
  surface_.width = 640;
  surface_.height = 480;
  surface_.mouse_x_speed = 12;
  surface_.mouse_y_speed = 40;
  surface_.mouse_double_speed = 99;
  InitMouse();
  ASSERT_EQ(ScriptedMouse::set_ups.size(), 2u);
  const struct {
    int32_t range_x, range_y;
    uint16_t x_speed, y_speed, double_speed;
  } expected[] = {{638, 199, 25, 25, 50}, {639, 479, 12, 40, 99}};
  for (size_t i = 0; i < 2; ++i) {
    const ScriptedMouse::SetUp& got = ScriptedMouse::set_ups[i];
    EXPECT_EQ(got.rate, 2) << i;
    EXPECT_EQ(got.range_x, expected[i].range_x) << i;
    EXPECT_EQ(got.range_y, expected[i].range_y) << i;
    EXPECT_EQ(got.x_speed, expected[i].x_speed) << i;
    EXPECT_EQ(got.y_speed, expected[i].y_speed) << i;
    EXPECT_EQ(got.double_speed, expected[i].double_speed) << i;
  }
}

}   // namespace
