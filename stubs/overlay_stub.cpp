// Stands in for the in-game overlay until it is built: nothing is drawn.
#include "frontend/overlay.h"

void DrawOverlay() {}
