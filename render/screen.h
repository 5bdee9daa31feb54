// 2D screen primitives.
#pragma once
#include <cstdint>

void S_FadeScreenOut();

// Level-start hook of the screen code; does nothing and returns `level`.
int32_t S_OnLevelStart(int32_t level, int32_t extra);

// Waits until no key is held, then up to `ticks` ticks, stopping early on a key.
void S_WaitFrames(int32_t ticks);
