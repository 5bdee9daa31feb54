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

// 1 when the block's sector floor sits exactly `height` above its base (or
// is open): only such a block moves.
int32_t IsBlockSettled(const Item* block, int32_t height);
// 1 when the block may move a sector along quadrant q (0 +z, 1 +x, 2 -z,
// 3 -x), away from the player or toward her.
int32_t CanPushBlock(const Item* block, int32_t height, int32_t quadrant);
int32_t CanPullBlock(const Item* block, int32_t height, int32_t quadrant);
