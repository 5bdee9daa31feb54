// Stands in for the frame present's shadows and visibility test until they
// are built: every box is in view, no shadow is drawn, and a frame takes the
// 2 ticks the present waits at least.
#include "render/frame_present.h"

int32_t frame_ticks = 2;

int32_t S_GetBoundsVisibility(const int16_t*) { return 1; }
void S_DrawObjectShadow(int32_t, const int16_t*, const Item*) {}
