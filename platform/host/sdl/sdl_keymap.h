// Host keys to PC set-1 scan codes (E0 keys as code + 0x80, Pause as kKbcPause).
#pragma once
#include <SDL.h>
#include <cstdint>

uint16_t SdlScancodeToSet1(SDL_Scancode sc);
