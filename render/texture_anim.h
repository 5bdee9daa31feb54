// Animated textures: every range of object textures turns by one place each
// 10 ticks (texture_anim_ranges: range count; per range m, then m + 1 numbers).
#pragma once
#include <cstdint>

extern int32_t texture_anim_timer;

// Adds `ticks` and rotates every range once per 10 ticks past the first 10.
void S_CycleAnimatedTextures(int32_t ticks);
void TextureAnimToProgramStart();
