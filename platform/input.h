// The per-frame input word from keyboard, mouse and joystick.
#pragma once
#include <cstdint>

constexpr int32_t kInputSelect = 0x100000;   // confirm key or button

extern int32_t input_bits;

void ReadInput();
// Asks a joystick axis (1, 2, 4, 8) whether it answers.
int32_t ReadJoystickPort(uint32_t axis_bit);
void CalibrateJoystick();
