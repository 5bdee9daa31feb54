#include "platform/joystick.h"

#include "platform/machine/ports.h"
#include "platform/platform.h"
#include "platform/program_variant.h"

JoystickAxis joystick_state[4] = {
    {0, 1024, 0, 0, 0, 0}, {0, 1024, 0, 0, 0, 0}, {0, 1024, 0, 0, 0, 0}, {0, 1024, 0, 0, 0, 0}};
int32_t stick_a_x = 0, stick_a_y = 0, stick_b_x = 0, stick_b_y = 0;
int32_t joystick_buttons = 0;

namespace {

constexpr uint16_t kGamePort = 0x201;
constexpr int32_t kCalibrationReadings = 256;
constexpr int32_t kThrottleMissing = 4;   // the software-only program's throttle when it cannot be read

int32_t* const kStickOutputs[4] = {&stick_a_x, &stick_a_y, &stick_b_x, &stick_b_y};

// The software-only program reads stick B's vertical axis as a throttle, 0..4.
int32_t throttle_from(const JoystickAxis& axis) {
  if (axis.maximum == axis.minimum) return kThrottleMissing;
  const int32_t t = ((int32_t(axis.raw) - axis.minimum) * 8 / (axis.maximum - axis.minimum) + 1) >> 1;
  return t > 4 ? 4 : t;
}

}   // namespace

void JoystickToProgramStart() {
  for (auto& axis : joystick_state) axis = JoystickAxis{0, 1024, 0, 0, 0, 0};
  stick_a_x = stick_a_y = stick_b_x = stick_b_y = 0;
  joystick_buttons = 0;
}

int32_t ReadJoystickPort(uint32_t mask) {
  // The one-shots start when the port is written; each axis bit stays 1 for a
  // time that grows with the stick's position, counted here in port reads.
  PortOut8(kGamePort, 0);
  int32_t counts[4] = {0, 0, 0, 0};
  uint8_t value = 0xFF;
  bool settled = false;
  for (int32_t poll = 0; poll < kJoystickPollLimit; ++poll) {
    value = PortIn8(kGamePort);
    for (int axis = 0; axis < 4; ++axis)
      if (value & (1u << axis)) counts[axis] = poll;
    if ((value & mask) == 0) {
      settled = true;
      break;
    }
  }
  if (!settled) {
    for (auto& axis : joystick_state) axis.raw = 0;
    joystick_buttons = 0;
    return 0;
  }
  for (int axis = 0; axis < 4; ++axis) joystick_state[axis].raw = int16_t(counts[axis]);
  joystick_buttons = ((value >> 4) ^ 0xF) & 0xF;
  return 1;
}

void CalibrateJoystick() {
  if (!joystick_present) {
    for (auto& axis : joystick_state) axis.centre = 0;
    return;
  }
  // Readings that timed out say nothing about the centre: they are left out
  // rather than averaged in as zero counts (all 256 good gives sum / 256).
  int32_t sums[4] = {0, 0, 0, 0};
  int32_t good = 0;
  for (int32_t i = 0; i < kCalibrationReadings; ++i) {
    if (!ReadJoystickPort(joystick_axes)) continue;
    ++good;
    for (int axis = 0; axis < 4; ++axis) sums[axis] += joystick_state[axis].raw;
  }
  for (int axis = 0; axis < 4; ++axis) joystick_state[axis].centre = int16_t(good > 0 ? sums[axis] / good : 0);
}

void ReadJoystick() {
  stick_a_x = stick_a_y = stick_b_x = stick_b_y = 0;
  joystick_buttons = 0;
  if (software_only_build && (joystick_axes & kAxisStickBY) == 0) stick_b_y = kThrottleMissing;
  if (joystick_axes == 0) return;
  if (!ReadJoystickPort(joystick_axes)) {
    // A time-out tells nothing about where the sticks are: report them centred
    // (not pushed to one end) and keep the measured ranges as they were.
    for (auto& axis : joystick_state) axis.previous = 0;
    if (software_only_build) stick_b_y = kThrottleMissing;
    return;
  }
  for (int index = 0; index < 4; ++index) {
    const uint32_t bit = 1u << index;
    if ((joystick_axes & bit) == 0) continue;
    JoystickAxis& axis = joystick_state[index];
    const int32_t r = axis.raw;
    if (r < axis.minimum) axis.minimum = int16_t(r);
    if (r > axis.maximum) axis.maximum = int16_t(r);
    if (software_only_build && bit == kAxisStickBY) {
      stick_b_y = throttle_from(axis);
      continue;
    }
    const int32_t half = r > axis.centre ? axis.maximum - axis.centre : axis.centre - axis.minimum;
    const int32_t step = half >> 5;
    int32_t value;
    if (step > 0) value = (r - axis.centre) / step;
    else value = software_only_build ? axis.previous : 0;   // too little range seen to scale yet
    *kStickOutputs[index] = (value + axis.previous) / 2;
    axis.previous = value;
    axis.value = value;
  }
}
