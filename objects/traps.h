// Traps.
#pragma once
#include <cstdint>

struct Item;
struct CollisionProbe;

void CrumblingSlabControl(int16_t item_number);
void CrumblingSlabFloor(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void CrumblingSlabCeiling(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void WallBladeControl(int16_t item_number);
void SwingingBladeControl(int16_t item_number);
void DroppingCeilingControl(int16_t item_number);
void InitRollingBallTrap(int16_t item_number);
void RollingBallTrapControl(int16_t item_number);
void RollingBallTrapCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void SpikeBedCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void InitFallingSword(int16_t item_number);
void FallingSwordControl(int16_t item_number);
void FallingSwordCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void SlowPuffControl(int16_t item_number);
void FireSourceControl(int16_t item_number);
void LavaSprayControl(int16_t item_number);
void LavaBlobControl(int16_t item_number);
void CreepingLavaControl(int16_t item_number);
void FlyingDartControl(int16_t item_number);
void DartLauncherControl(int16_t item_number);
void FireEffectControl(int16_t item_number);
void FloorHatchControl(int16_t item_number);
void FloorHatchFloor(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void FloorHatchCeiling(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);

// Sets the player on fire when it stands on the deadly floor it is over.
void BurnPlayer(Item* player_item);
// 1 when sector (x >> 10, z >> 10) is one of the two sectors a floor hatch
// covers (its own and the next one along its heading).
int32_t IsOnItemSector(const Item* item, int32_t x, int32_t z);
