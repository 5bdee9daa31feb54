// The accelerator's level textures and palette.
#pragma once
#include <cstdint>

// Turns the level's texture pages into accelerator textures.
void AccelLoadLevelTextures(int32_t page_count);
// Hands the level palette to the board.
void AccelLoadPalette();
