#include "accel/accel.h"

// The accelerator layer is not built; without a board there is nothing to switch.
void AccelShowVga() {}
