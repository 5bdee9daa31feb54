#include "render/geometry/water.h"

int32_t water_phase;
int32_t water_ripple;
int32_t water_shimmer;
int32_t water_tint;

void WaterToProgramStart() { water_phase = water_ripple = water_shimmer = water_tint = 0; }
