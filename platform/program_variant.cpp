/*
 * Holds the two start-up switches that AccelActive combines.
 */
#include "platform/program_variant.h"

bool software_only_build = false;
int32_t accel_enabled = 0;
