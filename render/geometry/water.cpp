/*
 * Water state for projection; program start clears phase and flags, not the tables.
 */
#include "render/geometry/water.h"

int32_t water_phase;
int32_t water_ripple;
int32_t water_shimmer;
int32_t water_tint;
int32_t ripple_table[32] = {};
int32_t shimmer_table[32] = {};
int32_t shimmer_offsets[32] = {};

void WaterToProgramStart() { water_phase = water_ripple = water_shimmer = water_tint = 0; }
