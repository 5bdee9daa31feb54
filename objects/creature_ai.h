// Creature AI: zones, box search, attitude and movement.
#pragma once
#include <cstdint>

struct Item;

void PrepareCreature(int16_t item_number);

struct Vector3;
struct LOT;
// The next point toward the search's target box along its via chain, into
// *goal; 0 when the item has no box or the chain ends before the target.
int32_t PlanStep(Vector3* goal, const Item* item, LOT* search);
