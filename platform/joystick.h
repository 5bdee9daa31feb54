// The game-port joystick: two sticks of two axes and four buttons, timed
// through port 0x201's one-shots, calibrated at start-up and scaled to about
// -32..32 per axis with a running minimum and maximum.
#pragma once
#include <cstdint>

// Axis bits of the game port (and of joystick_axes in platform.h).
constexpr uint32_t kAxisStickAX = 1, kAxisStickAY = 2, kAxisStickBX = 4, kAxisStickBY = 8;

// The longest wait for the one-shots, in port reads.
constexpr int32_t kJoystickPollLimit = 2000;

struct JoystickAxis {
  int16_t raw;        // last port count
  int16_t minimum;    // smallest count seen (starts at 1024)
  int16_t maximum;    // largest count seen (starts at 0)
  int16_t centre;     // from calibration
  int32_t value;      // this reading, scaled
  int32_t previous;   // the reading before, scaled
};
extern JoystickAxis joystick_state[4];   // by axis bit 1, 2, 4, 8

extern int32_t stick_a_x, stick_a_y, stick_b_x, stick_b_y;   // about -32..32, 0 = centre
extern int32_t joystick_buttons;                             // bits 0-3, 1 = pressed

// Times the port for the axes in `mask`: 1 when they all settled in time,
// 0 on a time-out (counts and buttons then read 0).
int32_t ReadJoystickPort(uint32_t mask);
// Centres from 256 readings when a joystick is present, else 0.
void CalibrateJoystick();
// One reading of every answering axis into the stick outputs and buttons.
void ReadJoystick();

void JoystickToProgramStart();   // program-start values of this module
