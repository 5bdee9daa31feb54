// Effect objects and scripted effects.
#pragma once
#include <cstdint>

struct Item;
struct Pose;

// The scripted effect a flip trigger started; -1 when none.
extern int32_t scripted_effect;

void SparkControl(int16_t item_number);
void DustCloudControl(int16_t item_number);
void UpdateBlood(int16_t item_number);
void SmokePuffControl(int16_t item_number);
void DripEmitterControl(int16_t item_number);
void UpdateBubble(int16_t item_number);
void SplashDropControl(int16_t item_number);

constexpr int32_t kScriptedEffectCount = 17;
using ScriptedEffectRoutine = void (*)(Item* item);   // item null from a trigger
// The scripted effects, run by animation commands and by flip triggers.
extern ScriptedEffectRoutine scripted_effect_routines[kScriptedEffectCount];
// Calls made by the running scripted effect so far.
extern int32_t scripted_effect_timer;

// A blood splash at (x, y, z) moving at `speed` along `heading` in `room`;
// the effect's number, or -1 when none is free.
int16_t SpawnBlood(int32_t x, int32_t y, int32_t z, int16_t speed, int16_t heading, int16_t room);

// 1 when the player is near `point` (within `range` horizontally and
// between the top of her bounds and 100 below her feet).
int32_t IsNearPlayer(const Pose* point, int32_t range);

// Once per logic frame: the level's sound sources and the running scripted effect.
void UpdateLevelAmbience();

// The player's splash on entering water: drops and a sound at the surface.
void SpawnSplash(Item* item);
// Sparkles (dust effects) around the meshes of `item` whose bits are set in `mask`.
void SpawnSparkles(Item* item, uint32_t mask);
