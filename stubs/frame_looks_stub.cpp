// Stands in for the frame present's visibility test until it is built: every
// box is in view, and a frame takes the 2 ticks the present waits at least.
#include "render/frame_present.h"

int32_t frame_ticks = 2;

int32_t S_GetBoundsVisibility(const int16_t*) { return 1; }
