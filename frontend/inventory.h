// The inventory rings.
#pragma once
#include <cstdint>

constexpr int32_t kInventoryTitleMode = 1;

int32_t RunInventory(int32_t mode);
// The mode of the running (or last) inventory loop.
extern int32_t inventory_mode;

// Inventory contents: how many of an object the rings hold, and one more.
int32_t CountInventoryItem(int16_t object);
void GiveInventoryItem(int16_t object);
// Removes one unit; 1 when a ring held the object, else 0.
int32_t TakeInventoryItem(int16_t object);
// Empties both rings but the compass.
void ClearInventory();

// Items on the keys ring (keys, puzzle pieces, the artefacts).
extern int16_t keys_ring_count;
