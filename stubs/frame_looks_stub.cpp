// Stands in for the frame present's shadows, water looks and animations until
// they are built: every box is in view, nothing else happens, and a frame
// takes the 2 ticks the present waits at least.
#include "render/frame_present.h"

int32_t frame_ticks = 2;

void S_ClearView() {}
void S_AdvanceAnimations(int32_t) {}
void S_UseWaterRoomLook(int32_t) {}
void S_UseDryRoomLook(int32_t) {}
int32_t S_GetBoundsVisibility(const int16_t*) { return 1; }
void S_DrawObjectShadow(int32_t, const int16_t*, const Item*) {}
