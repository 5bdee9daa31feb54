// Stands in for blocks, pickups and switches until they are built: every routine does nothing.
#include "objects/movable_blocks.h"
#include "objects/pickups.h"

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
