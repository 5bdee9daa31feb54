// Movable blocks: the push blocks and the tall block.
#pragma once
#include <cstdint>

struct Item;
struct CollisionProbe;

void InitPushBlock(int16_t item_number);
void PushBlockControl(int16_t item_number);
void PushBlockCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void InitTallBlock(int16_t item_number);
void TallBlockControl(int16_t item_number);

// Changes the floor of the sector under a block by `delta` world units
// (negative raises it) and keeps the navigation box's blocked bit in step.
void ShiftSectorFloor(Item* item, int32_t delta);
