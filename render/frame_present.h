// Frame present, shadows, lights, water and texture animation.
#pragma once

// The level's first display: the screen is restored (or faded in) for play.
void S_StartLevelDisplay();
