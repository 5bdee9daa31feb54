// Two independent linear-congruential random streams with 15-bit results:
// the logic stream for game decisions, the visual stream for effects, drawing
// and sound variation. The demo reseeds both so recorded input replays exactly.
#pragma once
#include <cstdint>

constexpr int32_t kRandomStartSeed = int32_t(0xD371F947u);

extern int32_t random_seed_logic;
extern int32_t random_seed_visual;

int32_t NextLogicRandom();    // 0..32767
int32_t NextVisualRandom();   // 0..32767
void SeedLogicRandom(int32_t seed);
void SeedVisualRandom(int32_t seed);
// Seeds both from a local time of day (the machine layer supplies it).
void SeedRandomFromClock();
void SeedRandomFromTimeOfDay(int hours, int minutes, int seconds);
void RandomToProgramStart();   // both seeds back to kRandomStartSeed
