// PCX picture loader.
#pragma once
#include <cstdint>

// Loads "<name>.pcx" as the screen background and its palette.
int32_t S_LoadPcxScreen(const char* name);
