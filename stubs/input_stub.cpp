// Stand-in for the input word until it is built: nothing is ever pressed.
#include "platform/input.h"

int32_t input_bits = 0;

void ReadInput() {}
int32_t ReadJoystickPort(uint32_t) { return 0; }
void CalibrateJoystick() {}
