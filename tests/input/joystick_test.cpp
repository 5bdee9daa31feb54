#include <gtest/gtest.h>

#include <vector>

#include "kernel/world/system.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/joystick.h"
#include "platform/machine/game_port.h"
#include "platform/platform.h"
#include "tests/support/machine_fixture.h"

namespace {

constexpr int32_t kAbsent = kGamePortAxisAbsent;

GamePortReading Reading(int32_t ax, int32_t ay, int32_t bx = kAbsent, int32_t by = kAbsent, uint8_t buttons = 0) {
  GamePortReading r;
  r.counts[0] = ax;
  r.counts[1] = ay;
  r.counts[2] = bx;
  r.counts[3] = by;
  r.buttons = buttons;
  return r;
}

class JoystickTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    GamePortPlugJoystick();
  }
  // What start-up does: ask each axis, then calibrate.
  static void FindAndCalibrate() {
    joystick_axes = 0;
    for (uint32_t bit : {1u, 2u, 4u, 8u})
      if (ReadJoystickPort(bit)) joystick_axes |= bit;
    joystick_present = (joystick_axes & 3u) == 3u;
    CalibrateJoystick();
  }
};

TEST_F(JoystickTest, PortCountsAreTheLastPollWithTheBitSet) {
  GamePortSetReading(Reading(0, 17, 1998, kAbsent, 0x5));
  EXPECT_EQ(ReadJoystickPort(7), 1);
  EXPECT_EQ(joystick_state[0].raw, 0);
  EXPECT_EQ(joystick_state[1].raw, 17);
  EXPECT_EQ(joystick_state[2].raw, 1998);
  EXPECT_EQ(joystick_buttons, 0x5);
  // An axis that never settles within 2000 polls is a time-out.
  EXPECT_EQ(ReadJoystickPort(8), 0);
  EXPECT_EQ(joystick_state[1].raw, 0);
  EXPECT_EQ(joystick_buttons, 0);
  // The last of the 2000 polls still finding the bit set is a time-out too.
  GamePortSetReading(Reading(1999, 10));
  EXPECT_EQ(ReadJoystickPort(1), 0);
}

TEST_F(JoystickTest, StartUpFindsAxesAndCalibratesFromTheAverage) {
  // 256 calibration readings alternating between two counts: the centre is
  // their average, truncated.
  GamePortSetReading(Reading(400, 380));
  std::vector<GamePortReading> script(4, Reading(400, 380));   // the four axis questions
  for (int i = 0; i < 256; ++i) script.push_back(Reading(300 + (i & 1), 500 + 2 * (i & 1)));
  GamePortScript(script);
  FindAndCalibrate();
  EXPECT_EQ(joystick_axes, 3u);
  EXPECT_EQ(joystick_present, 1);
  EXPECT_EQ(joystick_state[0].centre, 300);
  EXPECT_EQ(joystick_state[1].centre, 501);
  EXPECT_EQ(GamePortTriggers(), 4 + 256);
}

TEST_F(JoystickTest, ReadingsAreScaledByTheRangeSeenAndAveraged) {
  GamePortSetReading(Reading(400, 400));
  FindAndCalibrate();
  const struct {
    int32_t count;
    int32_t output;   // stick_a_x
    int32_t value;
  } steps[] = {
      {400, 0, 0},                     // centred: no range seen yet
      {784, 16, 32},                   // half range 384 -> step 12 -> 32, averaged with 0
      {784, 32, 32},  {592, 24, 16},   // (192 / 12 + 32) / 2
      {16, -8, -32},                   // the low end: half range 384 on that side
      {16, -32, -32}, {410, -16, 0},   // 10 / 12 truncates to 0
      {380, 0, -1},                    // -20 / 12 = -1; (-1 + 0) / 2 truncates toward zero
  };
  for (const auto& s : steps) {
    GamePortSetReading(Reading(s.count, 400));
    ReadJoystick();
    EXPECT_EQ(stick_a_x, s.output) << s.count;
    EXPECT_EQ(joystick_state[0].value, s.value) << s.count;
    EXPECT_EQ(stick_a_y, 0);
  }
}

TEST_F(JoystickTest, SmallRangeGivesZero) {
  GamePortSetReading(Reading(400, 400));
  FindAndCalibrate();
  GamePortSetReading(Reading(431, 369));   // half ranges of 31: below one step of 32
  ReadJoystick();
  ReadJoystick();
  EXPECT_EQ(stick_a_x, 0);
  EXPECT_EQ(stick_a_y, 0);
}

TEST_F(JoystickTest, StickAGivesDirectionsBeyondTheDeadZone) {
  GamePortSetReading(Reading(400, 400));
  FindAndCalibrate();
  const struct {
    int32_t x, y;
    int32_t bits;
  } cases[] = {
      {16, 400, kInputLeft},
      {784, 400, kInputRight},
      {400, 16, kInputForward},
      {400, 784, kInputBack},
      {16, 16, kInputLeft | kInputForward},
  };
  for (const auto& c : cases) {
    GamePortSetReading(Reading(c.x, c.y));
    ReadInput();
    ReadInput();   // twice: the output is averaged with the reading before
    EXPECT_EQ(input_bits, c.bits) << c.x << "," << c.y;
    GamePortSetReading(Reading(400, 400));
    ReadInput();
    ReadInput();
    EXPECT_EQ(input_bits, 0);
  }
}

TEST_F(JoystickTest, AbsentAxesAndNoJoystick) {
  // Stick B is not connected: its axes never answer and stay 0.
  GamePortSetReading(Reading(400, 400, kAbsent, kAbsent, 0x1));
  FindAndCalibrate();
  EXPECT_EQ(joystick_axes, 3u);
  GamePortSetReading(Reading(784, 400, kAbsent, kAbsent, 0x1));
  ReadJoystick();
  EXPECT_EQ(stick_b_x, 0);
  EXPECT_EQ(stick_b_y, 0);
  EXPECT_EQ(joystick_buttons, 1);

  // Nothing plugged in at all: no axis answers, so no code ever fires.
  GamePortUnplugJoystick();
  FindAndCalibrate();
  EXPECT_EQ(joystick_axes, 0u);
  EXPECT_EQ(joystick_present, 0);
  user_keys[kKeyJump] = 0x10F;
  user_keys[kKeyLook] = kJoystickStickBY;
  ReadInput();
  EXPECT_EQ(input_bits, 0);
}

TEST_F(JoystickTest, TimeOutReadsAsCentred) {
  GamePortSetReading(Reading(400, 400));
  FindAndCalibrate();
  GamePortSetReading(Reading(784, 784));
  ReadJoystick();
  ReadJoystick();
  ASSERT_EQ(stick_a_x, 32);
  // The port stops answering for one reading (a stick pulled out mid-game).
  GamePortSetReading(Reading(kAbsent, kAbsent, kAbsent, kAbsent, 0xF));
  ReadInput();
  EXPECT_EQ(stick_a_x, 0);
  EXPECT_EQ(stick_a_y, 0);
  EXPECT_EQ(joystick_buttons, 0);
  EXPECT_EQ(input_bits & (kInputLeft | kInputRight | kInputForward | kInputBack), 0);
  // The ranges seen so far are kept: the next good reading scales as before.
  EXPECT_EQ(joystick_state[0].minimum, 784);   // not pulled down to a count of 0
  EXPECT_EQ(joystick_state[0].maximum, 784);
  GamePortSetReading(Reading(784, 400));
  ReadJoystick();
  EXPECT_EQ(stick_a_x, 16);   // (32 + centred 0) / 2
}

TEST_F(JoystickTest, JoystickCodesInTheUserLayout) {
  GamePortSetReading(Reading(400, 400, 400, 400));
  FindAndCalibrate();
  user_keys[kKeyJump] = 0x102;              // button 2
  user_keys[kKeyAction] = 0x10C;            // button 3 or 4
  user_keys[kKeyLook] = kJoystickStickBY;   // stick B pushed up or down
  user_keys[kKeyDrawWeapon] = kJoystickStickBX;
  const struct {
    GamePortReading reading;
    int32_t bits;
  } cases[] = {
      {Reading(400, 400, 400, 400, 0x2), kInputJump}, {Reading(400, 400, 400, 400, 0x8), kInputAction | kInputSelect},
      {Reading(400, 400, 400, 784, 0), kInputLook},   {Reading(400, 400, 16, 400, 0), kInputDraw},
      {Reading(400, 400, 400, 400, 0x1), 0},
  };
  for (const auto& c : cases) {
    GamePortSetReading(c.reading);
    ReadInput();
    ReadInput();
    EXPECT_EQ(input_bits, c.bits);
  }
}

TEST_F(JoystickTest, SoftwareOnlyProgramReadsButtonsOnlyAndAThrottle) {
  software_only_build = true;
  GamePortSetReading(Reading(400, 400, 400, 400));
  FindAndCalibrate();
  user_keys[kKeyLook] = kJoystickStickBY;   // an axis code: never down here
  user_keys[kKeyJump] = 0x101;
  GamePortSetReading(Reading(400, 400, 784, 100, 0x1));
  ReadInput();
  EXPECT_EQ(input_bits, kInputJump);
  EXPECT_EQ(stick_b_x, 16);
  EXPECT_EQ(stick_b_y, 4);   // one count seen: no range yet

  // Stick B's vertical axis is a throttle over the range seen: 0..4.
  const struct {
    int32_t count;
    int32_t throttle;
  } throttle[] = {{400, 4}, {100, 0}, {250, 2}, {700, 4}, {160, 0}, {250, 1}, {400, 2}};
  for (const auto& t : throttle) {
    GamePortSetReading(Reading(400, 400, 400, t.count));
    ReadJoystick();
    EXPECT_EQ(stick_b_y, t.throttle) << t.count;
  }
}

TEST_F(JoystickTest, SoftwareOnlyAxisKeepsItsValueWhileTheRangeIsSmall) {
  software_only_build = true;
  GamePortSetReading(Reading(400, 400));
  FindAndCalibrate();
  EXPECT_EQ(stick_b_y, 0);
  ReadJoystick();
  EXPECT_EQ(stick_b_y, 4);   // no throttle axis: full
  joystick_state[0].previous = 20;
  GamePortSetReading(Reading(420, 400));   // half range 20: no step yet
  ReadJoystick();
  EXPECT_EQ(stick_a_x, 20);
  EXPECT_EQ(joystick_state[0].previous, 20);
}

TEST_F(JoystickTest, HostAxisPositionsBecomePortCounts) {
  // A scripted host controller, centred at start-up, then pushed fully left
  // and forward on stick A, with button 3 held.
  HeadlessSetJoystick(0, 0, 0, 0, 0);
  FindAndCalibrate();
  EXPECT_EQ(joystick_axes, 15u);
  HeadlessSetJoystick(-32768, -32768, 0, 32767, 0x4);
  ReadInput();
  ReadInput();
  EXPECT_EQ(stick_a_x, -32);
  EXPECT_EQ(stick_a_y, -32);
  EXPECT_GE(stick_b_y, 31);
  EXPECT_EQ(joystick_buttons, 0x4);
  EXPECT_EQ(input_bits, kInputLeft | kInputForward);
  HeadlessUnplugJoystick();
  EXPECT_EQ(ReadJoystickPort(1), 0);
}

TEST_F(JoystickTest, PlatformStartUpUsesTheGamePort) {
  GamePortSetReading(Reading(400, 390, 410, kAbsent));
  DisplaySurface surface;
  InitPlatform(&surface, 5);
  EXPECT_EQ(joystick_axes, 7u);
  EXPECT_EQ(joystick_present, 1);
  EXPECT_EQ(joystick_state[1].centre, 390);
  EXPECT_EQ(joystick_state[2].centre, 410);
  ShutdownPlatform();
  std::free(surface.buffer);

  AllModulesToProgramStart();
  GamePortPlugJoystick();
  GamePortSetReading(Reading(400, 390));
  DisplaySurface quiet;
  InitPlatform(&quiet, 5 | kPlatformNoJoystick);
  EXPECT_EQ(joystick_present, 0);
  EXPECT_EQ(GamePortTriggers(), 0);
  ShutdownPlatform();
  std::free(quiet.buffer);
}

}   // namespace
