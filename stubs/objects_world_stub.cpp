// Stands in for blocks, pickups, switches, doors, bridges and effect objects until they are built: every routine does nothing.
#include "objects/movable_blocks.h"
#include "objects/pickups.h"
#include "objects/doors.h"
#include "objects/effect_objects.h"

int32_t scripted_effect = -1;

// Each init routine leaves its item just as the item setup left it.
void InitPushBlock(int16_t) {}
void PushBlockControl(int16_t) {}
// Each collision routine ignores its item and probe, so the probe comes back unchanged.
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
void InitDoorway(int16_t) {}
void DoorwayControl(int16_t) {}
// These draw routines emit no primitives for their items.
void DrawWithoutClipping(Item*) {}
void DrawPushBlock(Item*) {}
void TriggeredAnimControl(int16_t) {}
void FlapDoorCollision(int16_t, Item*, CollisionProbe*) {}
// These floor and ceiling routines never write through the int16_t pointer, so the height stays as
// the caller set it.
void FlapDoorFloor(Item*, int32_t, int32_t, int32_t, int16_t*) {}
void FlapDoorCeiling(Item*, int32_t, int32_t, int32_t, int16_t*) {}
void FlatBridgeFloor(Item*, int32_t, int32_t, int32_t, int16_t*) {}
void FlatBridgeCeiling(Item*, int32_t, int32_t, int32_t, int16_t*) {}
void TiltBridgeFloor(Item*, int32_t, int32_t, int32_t, int16_t*) {}
void TiltBridgeCeiling(Item*, int32_t, int32_t, int32_t, int16_t*) {}
void SteepBridgeFloor(Item*, int32_t, int32_t, int32_t, int16_t*) {}
void SteepBridgeCeiling(Item*, int32_t, int32_t, int32_t, int16_t*) {}
// Each control routine leaves its item's state and animation unchanged every frame.
void AnimateControl(int16_t) {}
void OneShotAnimControl(int16_t) {}
void CollapseControl(int16_t) {}
void RumbleControl(int16_t) {}
void BreakableControl(int16_t) {}
// The effect controls neither move an effect nor remove it, so an effect stays where it was made.
void SparkControl(int16_t) {}
void DustCloudControl(int16_t) {}
void UpdateBlood(int16_t) {}
void SmokePuffControl(int16_t) {}
void DripEmitterControl(int16_t) {}
void UpdateBubble(int16_t) {}
void SplashDropControl(int16_t) {}
