// Stands in for blocks, pickups, switches and effect objects until they are built: every routine does nothing.
#include "objects/movable_blocks.h"
#include "objects/pickups.h"
#include "objects/effect_objects.h"

int32_t scripted_effect = -1;

void InitPushBlock(int16_t) {}
void PushBlockControl(int16_t) {}
void PushBlockCollision(int16_t, Item*, CollisionProbe*) {}
void InitTallBlock(int16_t) {}
void TallBlockControl(int16_t) {}
void CollectibleCollision(int16_t, Item*, CollisionProbe*) {}
void ArtefactPickupCollision(int16_t, Item*, CollisionProbe*) {}
void ArtefactCollision(int16_t, Item*, CollisionProbe*) {}
void InitHiddenItem(int16_t) {}
void LeverControl(int16_t) {}
void LeverCollision(int16_t, Item*, CollisionProbe*) {}
void UnderwaterLeverCollision(int16_t, Item*, CollisionProbe*) {}
void LockCollision(int16_t, Item*, CollisionProbe*) {}
void SocketCollision(int16_t, Item*, CollisionProbe*) {}
void ReceptacleCollision(int16_t, Item*, CollisionProbe*) {}
void SparkControl(int16_t) {}
void DustCloudControl(int16_t) {}
void UpdateBlood(int16_t) {}
void SmokePuffControl(int16_t) {}
void DripEmitterControl(int16_t) {}
void UpdateBubble(int16_t) {}
void SplashDropControl(int16_t) {}
