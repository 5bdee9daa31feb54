// Frame present, shadows, lights, water and texture animation.
#pragma once

// The level's first display: the screen is restored (or faded in) for play.
void S_StartLevelDisplay();

// Shows the finished frame, at least 2 ticks after the previous one.
void S_PresentFrame();
