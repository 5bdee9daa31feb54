// Floor data, heights, triggers, the flip map and line of sight.
#pragma once
#include <cstdint>

extern int32_t rooms_flipped;             // 1 while the flipped rooms are swapped in
extern int32_t flip_switches[10];         // code bits 0x3e00 and once bit 0x100
extern int16_t music_trigger_flags[64];   // per track: code bits and played-once bit
