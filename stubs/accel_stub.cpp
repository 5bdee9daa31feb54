// Stand-in for the accelerator layer until it is built: no board is found,
// so the software renderer stays in charge.
#include "accel/accel.h"

int32_t accel_enabled = 0;

int32_t AccelInit() {
  accel_enabled = 0;
  return 0;
}
void AccelShutdown() {}
