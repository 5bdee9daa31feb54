// Doors, trapdoors, bridges and animating objects.
#pragma once
#include <cstdint>

struct Item;
struct CollisionProbe;

void InitDoorway(int16_t item_number);
void DoorwayControl(int16_t item_number);
void DrawWithoutClipping(Item* item);
void DrawPushBlock(Item* item);
void TriggeredAnimControl(int16_t item_number);
void FlapDoorCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void FlapDoorFloor(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void FlapDoorCeiling(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void FlatBridgeFloor(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void FlatBridgeCeiling(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void TiltBridgeFloor(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void TiltBridgeCeiling(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void SteepBridgeFloor(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void SteepBridgeCeiling(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
void AnimateControl(int16_t item_number);
void OneShotAnimControl(int16_t item_number);
void CollapseControl(int16_t item_number);
void RumbleControl(int16_t item_number);
void BreakableControl(int16_t item_number);
