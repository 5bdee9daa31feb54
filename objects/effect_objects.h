// Effect objects and scripted effects.
#pragma once
#include <cstdint>

#include "kernel/world/item_animation.h"
#include "render/geometry/maths_types.h"

struct Item;
struct Pose;

void SparkControl(int16_t effect_number);
void DustCloudControl(int16_t effect_number);
void UpdateBlood(int16_t effect_number);
void SmokePuffControl(int16_t effect_number);
void DripEmitterControl(int16_t item_number);
void UpdateBubble(int16_t effect_number);
void SplashDropControl(int16_t effect_number);

// The scripted effects' table, the running one and its timer are the
// world's (kernel/world/item_animation.h); EffectObjectsToProgramStart fills
// the table with the routines below.
// 1 for the scripted effects that act on an item (0-3 and 14): from a
// trigger, which names no item, they are skipped.
int32_t ScriptedEffectNeedsItem(int32_t index);
// One call of the running scripted effect (scripted_effect) without an
// item; an index outside the table, or an effect that needs an item, ends
// it instead.
void RunScriptedEffect();

// The scripted effects by name.
void TurnItemAround(Item* item);
void ShakeCameraByDistance(Item* item);
void ResetPlayerStance(Item* item);
void SpawnBubbles(Item* item);
void RequestLevelEnd(Item* item);
void RumbleSequence(Item* item);
void RisingSoundSequence(Item* item);
void SingleSoundEffect(Item* item);
void SoundAtFifthFrame(Item* item);
void RisingPairSequence(Item* item);
void RisingSoundLong(Item* item);
void SoundWithBounce(Item* item);
void FreePlayerHands(Item* item);
void ScriptedFlipMap(Item* item);
void SwapItemMeshes(Item* item);
void DoubleSoundEffect(Item* item);
void FlickerFlipMap(Item* item);

// A blood splash at (x, y, z) moving at `speed` along `heading` in `room`;
// the effect's number, or -1 when none is free.
int16_t SpawnBlood(int32_t x, int32_t y, int32_t z, int16_t speed, int16_t heading, int16_t room);
// A ricochet's sparks and sound at the point.
void SpawnRicochet(const RoomPoint* point);
// 1 when the player is within `range` of the point across and stands at
// its height (within the player's bounds, or up to 100 below them).
int32_t IsNearPlayer(const Vector3* point, int32_t range);

// Sound source flags: heard while the map is not flipped, or while it is.
constexpr uint16_t kSoundSourceNormal = 0x80;
constexpr uint16_t kSoundSourceFlipped = 0x40;

// The same for an item's or effect's position.
int32_t IsNearPlayer(const Pose* point, int32_t range);

// Once per logic frame: the looped sounds expire, the sources of the map's
// present form play, the scripted effect runs, the slots follow.
void UpdateLevelAmbience();

// The player's splash on entering water: drops and a sound at the surface.
void SpawnSplash(Item* item);
// Sparkles (dust effects) around the meshes of `item` whose bits are set in `mask`.
void SpawnSparkles(Item* item, uint32_t mask);

// Program-start values of the scripted effect state and its routine table.
void EffectObjectsToProgramStart();

// Blood at the bite point, moving with the item.
struct BitePoint;
void SpawnBloodAtAttackPoint(const Item* item, const BitePoint* bite);
