// The 3D accelerator layer: every drawing path tests accel_enabled.
#pragma once
#include <cstdint>

extern int32_t accel_enabled;

// Opens the board when there is one; leaves accel_enabled clear otherwise.
int32_t AccelInit();
void AccelShutdown();
