// Creature AI: zones, box search, attitude and movement.
#pragma once
#include <cstdint>

struct Item;

void PrepareCreature(int16_t item_number);
