// The settings file.
#pragma once
#include <cstdint>

void S_ReadSettings();
void S_WriteSettings();

// Software renderer: 0 low, 1 medium, 2 high; accelerator: 0 normal, 1 mipmapping.
extern int32_t detail_level;
